#include "Directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace win {

namespace {
using TDir = std::unique_ptr<DIR, int (*)(DIR*)>;

TEntryType TypeOfDirent(unsigned char type) {
    switch (type) {
    case DT_UNKNOWN:
        return TEntryType::Unknown;
    case DT_REG:
        return TEntryType::File;
    case DT_DIR:
        return TEntryType::Directory;
    case DT_LNK:
        return TEntryType::Link;
    default:
        return TEntryType::Other;
    }
}

TEntryType TypeOfMode(mode_t mode) {
    if (S_ISREG(mode)) return TEntryType::File;
    if (S_ISDIR(mode)) return TEntryType::Directory;
    if (S_ISLNK(mode)) return TEntryType::Link;
    return TEntryType::Other;
}

TDirectoryEntries EntriesOf(DIR* dir) {
    TDirectoryEntries entries;
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        entries.push_back({e->d_name, TypeOfDirent(e->d_type)});
    }
    return entries;
}
} // namespace

std::optional<TDirectoryEntries> ListDirectory(const std::string& dir) {
    TDir d(::opendir(dir.c_str()), ::closedir);
    if (!d) return std::nullopt;
    return EntriesOf(d.get());
}

TDirectoryEntries ListDirectoryAt(int dirFd) {
    // A copy of the descriptor: closing the listing must not close the caller's.
    int copy = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return {};
    TDir d(::fdopendir(copy), ::closedir);
    if (!d) {
        ::close(copy);
        return {};
    }
    // The copy shares the reading position with dirFd: a listing before this one left it at
    // the end.
    ::rewinddir(d.get());
    return EntriesOf(d.get());
}

TEntryType EntryTypeOf(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? TypeOfMode(st.st_mode) : TEntryType::Missing;
}

TEntryType TargetTypeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? TypeOfMode(st.st_mode) : TEntryType::Missing;
}

TEntryType TargetTypeOf(const std::string& dir, const TDirectoryEntry& entry) {
    if (entry.Type != TEntryType::Unknown && entry.Type != TEntryType::Link) return entry.Type;
    return TargetTypeOf((dir.empty() || dir.back() == '/' ? dir : dir + "/") + entry.Name);
}

std::string RealPath(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

std::string LinkTarget(const std::string& path) {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

} // namespace win
