/*
 * Gives streams over file descriptors and memory, and files that appear under their name only once
 * complete. The descriptor streams send reads, writes and seeks through three helpers that turn
 * system errors into exceptions, while the classes manage the descriptor's lifetime. A replacing
 * stream is created, written and then committed; its temporary name also marks that a file is
 * still to be removed, so it is cleared only after the rename. That name carries the process id,
 * by which a later cleanup recognises files whose writer has ended.
 */
#include "Classes.h"

#include "SysUtils.h"

#include <win/Directory.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vcl {

namespace {
// One read may deliver less than was asked, so the loop goes on until count is reached or the data
// ends. A result below count therefore means the end of the data, which ReadBuffer turns into an
// error.
size_t ReadFd(int fd, void* buffer, size_t count) {
    size_t done = 0;
    auto* p = static_cast<uint8_t*>(buffer);
    while (done < count) {
        ssize_t n = ::read(fd, p + done, count - done);
        if (n < 0) {
            // A signal that interrupts the call before any byte moved is no failure; done is
            // unchanged, so the same piece is asked for again.
            if (errno == EINTR) continue;
            throw EReadError("Stream read error");
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

// A partial write is continued where it stopped: when 4 of 10 bytes were taken, the next call
// offers 6 from offset 4.
size_t WriteFd(int fd, const void* buffer, size_t count) {
    size_t done = 0;
    auto* p = static_cast<const uint8_t*>(buffer);
    while (done < count) {
        ssize_t n = ::write(fd, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EWriteError("Stream write error");
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

int64_t SeekFd(int fd, int64_t offset, TSeekOrigin origin) {
    int whence = origin == soFromBeginning ? SEEK_SET
                 : origin == soFromCurrent ? SEEK_CUR
                                           : SEEK_END;
    off_t r = ::lseek(fd, offset, whence);
    if (r < 0) throw EReadError("Stream read error");
    return r;
}
} // namespace

void TStream::ReadBuffer(void* buffer, size_t count) {
    if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, size_t count) {
    if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

// Uses only the virtual Seek, so it serves any seekable stream. The position really moves to the
// end and must be put back before returning.
int64_t TStream::Size() {
    int64_t pos = Seek(0, soFromCurrent);
    int64_t end = Seek(0, soFromEnd);
    Seek(pos, soFromBeginning);
    return end;
}

THandleStream::~THandleStream() {
    CloseHandle();
}

size_t THandleStream::Read(void* buffer, size_t count) {
    return ReadFd(fd_, buffer, count);
}
size_t THandleStream::Write(const void* buffer, size_t count) {
    return WriteFd(fd_, buffer, count);
}
int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin) {
    return SeekFd(fd_, offset, origin);
}

void THandleStream::MarkExecutable() {
    struct stat st;
    // Copies each read bit to the execute bit two places below: 0644 & 0444 is 0444, shifted 0111,
    // giving 0755; 0600 gives 0700. The 07777 mask drops the file type bits that st_mode also
    // holds.
    if (::fstat(fd_, &st) == 0) ::fchmod(fd_, (st.st_mode & 07777) | ((st.st_mode & 0444) >> 2));
}

bool THandleStream::CloseHandle() {
    if (fd_ < 0) return true;
    int fd = fd_;
    // Cleared before closing, so a second call, such as the destructor's after Close(), does
    // nothing and cannot hit a descriptor number that was reused meanwhile.
    fd_ = -1;
    return ::close(fd) == 0;
}

TFileStream::TFileStream(const std::string& fileName, unsigned mode) : fileName_(fileName) {
    // Compared whole before the low bits are looked at: 0xFFFF & 3 is 3, which the other branch
    // would take for read-only.
    if (mode == fmCreate) {
        fd_ = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0) throw EFCreateError("Cannot create file " + fileName);
    } else {
        int flags = (mode & 3) == fmOpenWrite       ? O_WRONLY
                    : (mode & 3) == fmOpenReadWrite ? O_RDWR
                                                    : O_RDONLY;
        // A FIFO or device under the name must not hold the program: only a regular file is
        // opened, and its opening never waits.
        fd_ = ::open(fileName.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        // The check goes through the open descriptor, not the name, so what is checked is what was
        // opened. A rejected file ends in the same exception as a failed open.
        struct stat st;
        if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd_);
            fd_ = -1;
        }
        if (fd_ < 0) throw EFOpenError("Cannot open file " + fileName);
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    }
}

void TFileStream::Close() {
    if (!CloseHandle()) throw EWriteError("Stream write error");
}

size_t TMemoryStream::Read(void* buffer, size_t count) {
    // Seek may leave the position past the end, where the subtraction would wrap around; such a
    // read gives 0. With 10 bytes and position 8, asking for 5 gives 2.
    size_t n = pos_ < data_.size() ? std::min(count, data_.size() - pos_) : 0;
    if (n) std::memcpy(buffer, data_.data() + pos_, n);
    pos_ += n;
    return n;
}

size_t TMemoryStream::Write(const void* buffer, size_t count) {
    // Writing past the end fills the gap with zeros: with 4 bytes held and position 6, writing 2
    // makes the size 8 and bytes 4 and 5 zero.
    if (pos_ + count > data_.size()) data_.resize(pos_ + count);
    if (count) std::memcpy(data_.data() + pos_, buffer, count);
    pos_ += count;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t base = origin == soFromBeginning ? 0
                   : origin == soFromCurrent ? static_cast<int64_t>(pos_)
                                             : static_cast<int64_t>(data_.size());
    int64_t p = base + offset;
    // Only a negative position is refused, and pos_ keeps its value then; one beyond the end is
    // accepted and handled by Read and Write.
    if (p < 0) throw EReadError("Stream read error");
    pos_ = static_cast<size_t>(p);
    return p;
}

TReplacingFileStream::TReplacingFileStream(const std::string& target) : target_(target) {
    // Created with O_EXCL under a fresh name, so the mode follows the umask like any new file.
    static std::atomic<unsigned> serial{0};
    // A name already taken just moves on to the next serial, at most 100 times; another error ends
    // the loop at once, as a new name would not cure it. The serial is shared by the streams of
    // the process and atomic, so threads get different names.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        std::string name =
            target + ".~" + std::to_string(::getpid()) + "." + std::to_string(serial++);
        fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            temp_ = name;
        else if (errno != EEXIST)
            break;
    }
    if (fd_ < 0) throw EFCreateError("Cannot create file " + target);
}

TReplacingFileStream::~TReplacingFileStream() {
    CloseHandle();
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

// The data is forced to disk before the caller renames, so the target name does not come to stand
// for contents still unwritten after a crash. CloseHandle() stands first in the condition so that
// the descriptor is closed even when fsync failed.
void TReplacingFileStream::CloseDurably() {
    bool ok = ::fsync(fd_) == 0;
    ok = CloseHandle() && ok;
    if (!ok) throw EWriteError("Stream write error");
}

// The rename swaps the file in as one step, which needs both names on one file system. If anything
// throws, temp_ is still set and the destructor removes the temporary file.
void TReplacingFileStream::Commit() {
    CloseDurably();
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        RaiseLastOSError(errno, "Cannot replace " + target_);
    temp_.clear();
}

void TReplacingFileStream::CommitNew(const TNextFreeName& nextFree) {
    CloseDurably();
    // The file is synced and closed once; only the name changes between attempts. EEXIST is taken
    // as "name in use" and asks nextFree for another, any other error ends the search, and an
    // empty nextFree counts as giving up.
    while (!RenameFile(temp_, target_)) {
        if (errno != EEXIST) RaiseLastOSError(errno, "Cannot create " + target_);
        std::string next = nextFree ? nextFree(target_) : std::string();
        if (next.empty()) RaiseLastOSError(EEXIST, "Cannot create " + target_);
        target_ = next;
    }
    temp_.clear();
}

namespace {
// The process id in a temporary file's name: NAME.~PID.SERIAL; 0 when the name is no such one.
pid_t TemporaryOwner(const std::string& name) {
    // The last mark is used, since the target's own name may contain ".~" too. For "a.txt.~123.4"
    // mark is 5 and dot is 10, so the digits 123 are the owner.
    size_t mark = name.rfind(".~");
    if (mark == std::string::npos || mark == 0) return 0;
    size_t dot = name.find('.', mark + 2);
    auto digits = [&](size_t from, size_t to) {
        // Nine digits at most keep the number within an int. When only digits follow up to the end
        // of the name, the search gives npos, which is also >= to.
        return to > from && to - from <= 9 && name.find_first_not_of("0123456789", from) >= to;
    };
    if (dot == std::string::npos || !digits(mark + 2, dot) || !digits(dot + 1, name.size()))
        return 0;
    return static_cast<pid_t>(std::stol(name.substr(mark + 2, dot - mark - 2)));
}
} // namespace

void RemoveStaleTemporaries(const std::string& directory) {
    // A directory that cannot be listed counts as empty, so the cleanup then does nothing.
    for (const win::TDirectoryEntry& e :
         win::ListDirectory(directory).value_or(win::TDirectoryEntries())) {
        // Signal 0 delivers nothing and only tests whether the process exists. ESRCH alone proves
        // it gone; EPERM, for instance, means that it runs under another user, so its file stays.
        pid_t owner = TemporaryOwner(e.Name);
        // A process that still runs may be writing it (another instance, on another display).
        if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
        ::unlink((directory + "/" + e.Name).c_str());
    }
}

} // namespace vcl
