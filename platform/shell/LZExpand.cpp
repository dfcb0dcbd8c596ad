/*
 * Copies one open file to another, expanding it when its first eight bytes mark a compressed file.
 * libmspack does the expansion through a table of callbacks that work on descriptors instead of
 * file names. LZCopy makes one HandleFile per descriptor; the callbacks keep failures, the byte
 * count and waiting output in it, and LZCopy reads these afterwards to choose its result. Output
 * is buffered, so the count holds for the target file only after a successful Flush.
 */
#include "LZExpand.h"

#include <mspack.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace shell {

namespace {
// libmspack names files by text; ours are open descriptors, so the "name" handed to it is the
// address of one of these.
struct HandleFile {
    // Belongs to the caller of LZCopy; Close frees only the OpenFile around it.
    int fd;
    // Counts the bytes taken by Write, including those still pending.
    int64_t written = 0;
    // Stays set once a read or write has failed.
    bool failed = false;
    // The expander hands its output over a few bytes at a time.
    std::vector<char> pending = {};
};

// write() may take only part of the data, so the loop goes on from done. A result of 0 counts as
// failure, or the loop could spin forever. The buffer is emptied even on failure; failed stays set
// and makes later calls return false.
bool Flush(HandleFile& file) {
    size_t done = 0;
    while (done < file.pending.size() && !file.failed) {
        ssize_t n = ::write(file.fd, file.pending.data() + done, file.pending.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            file.failed = true;
        else
            done += static_cast<size_t>(n);
    }
    file.pending.clear();
    return !file.failed;
}

struct OpenFile {
    HandleFile* file;
};

mspack_file* Open(mspack_system*, const char* name, int mode) {
    auto* file = reinterpret_cast<HandleFile*>(const_cast<char*>(name));
    // Only the source is rewound; the target keeps its position, so output starts where the caller
    // left it.
    if (mode == MSPACK_SYS_OPEN_READ && ::lseek(file->fd, 0, SEEK_SET) < 0) return nullptr;
    return reinterpret_cast<mspack_file*>(new OpenFile{file});
}

void Close(mspack_file* f) {
    delete reinterpret_cast<OpenFile*>(f);
}

HandleFile& FileOf(mspack_file* f) {
    return *reinterpret_cast<OpenFile*>(f)->file;
}

int Read(mspack_file* f, void* buffer, int bytes) {
    for (;;) {
        ssize_t n = ::read(FileOf(f).fd, buffer, static_cast<size_t>(bytes));
        if (n >= 0) return static_cast<int>(n);
        if (errno != EINTR) {
            FileOf(f).failed = true;
            return -1;
        }
    }
}

int Write(mspack_file* f, void* buffer, int bytes) {
    HandleFile& file = FileOf(f);
    if (bytes <= 0) return 0;
    const char* p = static_cast<const char*>(buffer);
    file.pending.insert(file.pending.end(), p, p + bytes);
    // Output waits until at least 65536 bytes are pending. Returning something other than bytes
    // tells the expander that the write failed.
    if (file.pending.size() >= 65536 && !Flush(file)) return 0;
    file.written += bytes;
    return bytes;
}

int Seek(mspack_file* f, off_t offset, int mode) {
    int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET
                 : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR
                                               : SEEK_END;
    return ::lseek(FileOf(f).fd, offset, whence) < 0 ? -1 : 0;
}

off_t Tell(mspack_file* f) {
    return ::lseek(FileOf(f).fd, 0, SEEK_CUR);
}

void Message(mspack_file*, const char*, ...) {}

void* Alloc(mspack_system*, size_t bytes) {
    return std::malloc(bytes);
}

void Free(void* p) {
    std::free(p);
}

// libmspack passes the source first, the reverse of memmove.
void Copy(void* src, void* dest, size_t bytes) {
    std::memmove(dest, src, bytes);
}

mspack_system HandleSystem = {Open,    Close, Read, Write, Seek,   Tell,
                              Message, Alloc, Free, Copy,  nullptr};

struct DecompressorDeleter {
    void operator()(msszdd_decompressor* d) const { mspack_destroy_szdd_decompressor(d); }
};

// Wraps both files on the stack to reuse Read and Write; these wrappers must not go to Close,
// which deletes its argument. A 100000-byte file read in full blocks flushes 65536 bytes, leaves
// 34464 pending and writes those at end of file.
int64_t PlainCopy(HandleFile& source, HandleFile& target) {
    if (::lseek(source.fd, 0, SEEK_SET) < 0) return LZERROR_BADINHANDLE;
    OpenFile in{&source}, out{&target};
    char buffer[65536];
    for (;;) {
        int n = Read(reinterpret_cast<mspack_file*>(&in), buffer, sizeof buffer);
        if (n < 0) return LZERROR_READ;
        if (n == 0) return Flush(target) ? target.written : LZERROR_WRITE;
        if (Write(reinterpret_cast<mspack_file*>(&out), buffer, n) != n) return LZERROR_WRITE;
    }
}
// The signatures of the two compressed forms libmspack expands.
bool IsCompressed(const HandleFile& source) {
    static const unsigned char normal[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
    static const unsigned char qbasic[8] = {'S', 'Z', ' ', 0x88, 0xF0, 0x27, 0x33, 0xD1};
    unsigned char head[8];
    // pread leaves the file position alone. A file shorter than eight bytes counts as plain.
    if (::pread(source.fd, head, sizeof head, 0) != sizeof head) return false;
    return std::memcmp(head, normal, 8) == 0 || std::memcmp(head, qbasic, 8) == 0;
}
} // namespace

int64_t LZCopy(int sourceHandle, int targetHandle) {
    if (sourceHandle < 0) return LZERROR_BADINHANDLE;
    if (targetHandle < 0) return LZERROR_BADOUTHANDLE;
    HandleFile source{sourceHandle}, target{targetHandle};
    std::unique_ptr<msszdd_decompressor, DecompressorDeleter> szdd(
        mspack_create_szdd_decompressor(&HandleSystem));
    if (!szdd) return LZERROR_GLOBALLOC;
    const char* sourceName = reinterpret_cast<const char*>(&source);
    const char* targetName = reinterpret_cast<const char*>(&target);
    if (!IsCompressed(source)) return PlainCopy(source, target);
    msszddd_header* header = szdd->open(szdd.get(), sourceName);
    if (!header) return source.failed ? LZERROR_READ : LZERROR_BADVALUE;
    // Read now, because close() frees the header.
    int64_t length = header->length;
    int error = szdd->extract(szdd.get(), header, targetName);
    szdd->close(szdd.get(), header);
    if (!Flush(target)) return LZERROR_WRITE;
    // The expander stops quietly where the data ends; the header tells how much there should be.
    if (error == MSPACK_ERR_OK && target.written == length) return target.written;
    if (error == MSPACK_ERR_OK) return LZERROR_READ;
    if (target.failed) return LZERROR_WRITE;
    if (source.failed) return LZERROR_READ;
    return LZERROR_BADVALUE;
}

} // namespace shell
