#include "DirectoryWatch.h"

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace win {

namespace {
// Local file systems, where every change goes through this kernel and so reaches the watch. On
// network and user-space file systems another machine or process may change the directory
// unseen.
bool ChangesAllSeen(const std::string& dir) {
    struct statfs fs;
    if (::statfs(dir.c_str(), &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC: // ext2, ext3 and ext4
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

bool Identify(const std::string& dir, uint64_t& device, uint64_t& inode) {
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}
} // namespace

TDirectoryWatch::~TDirectoryWatch() {
    if (fd_ >= 0) ::close(fd_);
}

void TDirectoryWatch::Watch(const std::string& dir) {
    Stop();
    dir_ = dir;
    if (!ChangesAllSeen(dir) || !Identify(dir, device_, inode_)) return;
    if (fd_ < 0) fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return;
    // A move of the directory itself is followed: the watch is on the directory, not its path.
    const uint32_t events =
        IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR;
    wd_ = ::inotify_add_watch(fd_, dir.c_str(), events);
    // The path looked up by the watch is the directory identified before and after it.
    uint64_t device, inode;
    if (!Identify(dir, device, inode) || device != device_ || inode != inode_) Stop();
}

void TDirectoryWatch::Stop() {
    if (wd_ >= 0) ::inotify_rm_watch(fd_, wd_);
    wd_ = -1;
    if (fd_ >= 0) ReadEvents(nullptr);
}

bool TDirectoryWatch::ReadEvents(std::vector<std::string>* names) {
    // A directory made anew may have the removed one's number: its removal ends the watch.
    constexpr uint32_t Lost = IN_IGNORED | IN_DELETE_SELF;
    bool complete = true;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return complete && (n == 0 || errno == EAGAIN);
        for (char* p = buffer; p < buffer + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            // An overflow is no one watch's; events of a watch stopped before are left out.
            if (e->mask & IN_Q_OVERFLOW || (e->wd == wd_ && e->mask & Lost)) complete = false;
            // The name is padded with zero bytes to the event's length.
            if (names && e->wd == wd_ && e->len) names->emplace_back(e->name);
            p += sizeof(inotify_event) + e->len;
        }
    }
}

std::optional<std::vector<std::string>> TDirectoryWatch::Changes() {
    uint64_t device, inode;
    if (wd_ >= 0 && (!Identify(dir_, device, inode) || device != device_ || inode != inode_))
        Stop();
    if (wd_ < 0) return std::nullopt;
    std::vector<std::string> names;
    if (!ReadEvents(&names)) {
        Stop();
        return std::nullopt;
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

} // namespace win
