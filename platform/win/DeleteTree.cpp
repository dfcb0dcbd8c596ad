#include "DeleteTree.h"

#include "Directory.h"

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace win {

namespace {
// Which file an entry is, and on which file system.
struct Identity {
    dev_t Device = 0;
    ino_t Inode = 0;
    mode_t Mode = 0;
    std::optional<uint64_t> Mount; // the mount's id, where the kernel tells it
};

// The entry name of dirFd itself, never what a link at it points to; "" is dirFd.
std::optional<Identity> IdentityOf(int dirFd, const std::string& name) {
    struct statx sx;
    int flags = AT_SYMLINK_NOFOLLOW | (name.empty() ? AT_EMPTY_PATH : 0);
    if (::statx(dirFd, name.c_str(), flags, STATX_TYPE | STATX_MODE | STATX_INO | STATX_MNT_ID,
                &sx) != 0)
        return std::nullopt;
    Identity id;
    id.Device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    id.Inode = sx.stx_ino;
    id.Mode = sx.stx_mode;
    if (sx.stx_mask & STATX_MNT_ID) id.Mount = sx.stx_mnt_id;
    return id;
}

bool SameFileSystem(const Identity& a, const Identity& b) {
    if (a.Device != b.Device) return false;
    return !a.Mount || !b.Mount || *a.Mount == *b.Mount;
}

bool SameDirectory(const Identity& a, const Identity& b) {
    return a.Device == b.Device && a.Inode == b.Inode;
}

class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

  private:
    int fd_;
};

void MakeWritable(int dirFd) {
    struct stat st;
    if (::fstat(dirFd, &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0700) != 0700)
        ::fchmod(dirFd, (st.st_mode & 07777) | 0700);
}

// Deletes the files and links of the open directory and returns its subdirectories that lie
// on the file system of the tree; the others stay.
std::vector<std::string> DeleteFilesIn(int dirFd, const Identity& tree) {
    std::vector<std::string> subdirectories;
    // The listing's types are not trusted: each entry is looked at as it is now.
    for (const TDirectoryEntry& entry : ListDirectoryAt(dirFd)) {
        const std::string& name = entry.Name;
        std::optional<Identity> id = IdentityOf(dirFd, name);
        if (!id) continue;
        if (!S_ISDIR(id->Mode))
            ::unlinkat(dirFd, name.c_str(), 0);
        else if (SameFileSystem(*id, tree))
            subdirectories.push_back(name);
    }
    return subdirectories;
}

// Opens the subdirectory name of dirFd when it is a directory of the tree's file system,
// made writable so that its entries can go.
Descriptor OpenSubdirectory(int dirFd, const std::string& name, const Identity& tree,
                            Identity& opened) {
    std::optional<Identity> before = IdentityOf(dirFd, name);
    if (!before || !S_ISDIR(before->Mode) || !SameFileSystem(*before, tree)) return Descriptor();
    // Without read permission it cannot even be opened; a link in its place is never changed.
    if ((before->Mode & 0700) != 0700)
        ::fchmodat(dirFd, name.c_str(), (before->Mode & 07777) | 0700, AT_SYMLINK_NOFOLLOW);
    Descriptor fd(::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) return fd;
    std::optional<Identity> after = IdentityOf(fd.Get(), "");
    // Swapped for another directory between the look and the opening.
    if (!after || !SameDirectory(*before, *after) || !SameFileSystem(*after, tree))
        return Descriptor();
    MakeWritable(fd.Get());
    opened = *after;
    return fd;
}

// A directory on the way down: its name in its parent, who it is, and its subdirectories
// still to go.
struct Level {
    std::string Name;
    Identity Id;
    std::vector<std::string> Subdirectories;
};
bool DeleteFileAt(int dirFd, const std::string& name) {
    std::optional<Identity> id = IdentityOf(dirFd, name);
    if (!id) return true;
    return !S_ISDIR(id->Mode) && ::unlinkat(dirFd, name.c_str(), 0) == 0;
}

bool DeleteTreeAt(int dirFd, const std::string& name) {
    std::optional<Identity> tree = IdentityOf(dirFd, "");
    std::optional<Identity> top = IdentityOf(dirFd, name);
    if (!tree) return false;
    if (!top) return true;
    if (!S_ISDIR(top->Mode)) return DeleteFileAt(dirFd, name);

    bool complete = true;
    Identity id;
    Descriptor current = OpenSubdirectory(dirFd, name, *tree, id);
    if (!current) return false;
    std::vector<Level> path;
    path.push_back({name, id, DeleteFilesIn(current.Get(), *tree)});
    while (!path.empty()) {
        Level& level = path.back();
        if (!level.Subdirectories.empty()) {
            std::string sub = std::move(level.Subdirectories.back());
            level.Subdirectories.pop_back();
            Descriptor next = OpenSubdirectory(current.Get(), sub, *tree, id);
            if (!next) {
                complete = false;
                continue;
            }
            // Only the deepest directory is held open; the way back is checked step by step.
            current = std::move(next);
            path.push_back({sub, id, DeleteFilesIn(current.Get(), *tree)});
            continue;
        }
        std::string done = std::move(level.Name);
        path.pop_back();
        if (path.empty()) {
            current = Descriptor();
            if (::unlinkat(dirFd, done.c_str(), AT_REMOVEDIR) != 0) complete = false;
            break;
        }
        Descriptor parent(
            ::openat(current.Get(), "..", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        std::optional<Identity> parentId =
            parent ? IdentityOf(parent.Get(), "") : std::optional<Identity>();
        // The tree was moved while it was walked: what lies above is no longer known.
        if (!parentId || !SameDirectory(*parentId, path.back().Id)) return false;
        current = std::move(parent);
        if (::unlinkat(current.Get(), done.c_str(), AT_REMOVEDIR) != 0) complete = false;
    }
    return complete;
}
} // namespace

TOpenDirectory::TOpenDirectory(const std::string& path)
    : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {}

TOpenDirectory::~TOpenDirectory() {
    if (fd_ >= 0) ::close(fd_);
}

void TOpenDirectory::MakeWritable() {
    win::MakeWritable(fd_);
}

bool TOpenDirectory::DeleteFile(const std::string& name) {
    return DeleteFileAt(fd_, name);
}

bool TOpenDirectory::DeleteTree(const std::string& name) {
    return DeleteTreeAt(fd_, name);
}

} // namespace win
