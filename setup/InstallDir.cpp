#include "InstallDir.h"

#include <shell/WinDirs.h>
#include <win/FileNames.h>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <vector>

namespace {
// The path's names once "." and ".." are taken out; ".." above the root stays at the root.
std::vector<std::string> NormalNames(const std::string& path) {
    std::vector<std::string> names;
    size_t i = 0;
    while (i < path.size()) {
        size_t end = path.find('/', i);
        if (end == std::string::npos) end = path.size();
        std::string name = path.substr(i, end - i);
        if (name == "..") {
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        i = end + 1;
    }
    return names;
}

std::string Join(const std::vector<std::string>& names, size_t count) {
    std::string path;
    for (size_t i = 0; i < count; ++i)
        path += "/" + names[i];
    return path.empty() ? "/" : path;
}

std::string RealPath(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// Whether ancestor is path itself or a directory above it.
bool IsAtOrAbove(const std::string& ancestor, const std::string& path) {
    if (ancestor == "/") return true;
    return path == ancestor || path.rfind(ancestor + "/", 0) == 0;
}
} // namespace

bool IsInstallDirForm(const std::string& dir) {
    if (dir.empty() || dir[0] != '/') return false;
    for (char c : dir)
        if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
    return !NormalNames(dir).empty();
}

std::string ExistingAncestor(const std::string& dir) {
    std::vector<std::string> names = NormalNames(dir);
    for (size_t n = names.size(); n > 0; --n) {
        struct stat st;
        std::string path = Join(names, n);
        if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return path;
    }
    return "/";
}

bool IsRemovableInstallation(const std::string& dir) {
    if (dir.empty() || dir[0] != '/') return false;
    std::string path = dir;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    std::string real = RealPath(path);
    if (real.empty() || real == "/") return false;
    std::string home = RealPath(shell::GetTempDrive());
    if (!home.empty() && IsAtOrAbove(real, home)) return false;
    std::optional<std::string> uninstaller = win::FindInDirectory(real, "uninst.exe");
    return uninstaller && ::lstat(uninstaller->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
