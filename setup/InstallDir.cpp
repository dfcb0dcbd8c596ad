#include "InstallDir.h"

#include <shell/WinDirs.h>
#include <win/FileNames.h>
#include <win/Instance.h>

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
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

// A trailing "/" would make the last name's link be followed.
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool IsPlainFile(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string LinkTarget(const std::string& link) {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}
} // namespace

bool IsInstallDirForm(const std::string& dir) {
    if (dir.empty() || dir[0] != '/') return false;
    for (char c : dir)
        if (static_cast<unsigned char>(c) < 32 || c == 127 || c == '"') return false;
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

TInstallTarget InstallTargetOf(const std::string& dir) {
    std::string path = WithoutTrailingSlashes(dir);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return itNoDirectory;
    if (S_ISLNK(st.st_mode))
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? itSymbolicLink
                                                                     : itNoDirectory;
    if (!S_ISDIR(st.st_mode)) return itNoDirectory;
    if (IsPlainFile(path + "/daxo.exe") && IsPlainFile(path + "/uninst.exe")) return itInstallation;
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(path.c_str()), ::closedir);
    // What cannot be read cannot be shown to be empty.
    if (!d) return itOtherEntries;
    while (dirent* e = ::readdir(d.get())) {
        std::string name = e->d_name;
        if (name != "." && name != "..") return itOtherEntries;
    }
    return itEmpty;
}

bool IsRemovableInstallation(const std::string& dir) {
    if (dir.empty() || dir[0] != '/') return false;
    std::string path = WithoutTrailingSlashes(dir);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    std::string real = RealPath(path);
    if (real.empty() || real == "/") return false;
    std::string home = RealPath(shell::GetTempDrive());
    if (!home.empty() && IsAtOrAbove(real, home)) return false;
    std::optional<std::string> uninstaller = win::FindInDirectory(real, "uninst.exe");
    return uninstaller && ::lstat(uninstaller->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CaptureProgramRunsFrom(const std::string& dir) {
    HWND owner = win::RunningInstanceWindow("daxo.exe");
    if (!owner) return false;
    uint32_t pid = win::InstanceProcessId(owner);
    std::string real = RealPath(WithoutTrailingSlashes(dir));
    if (pid == 0 || real.empty()) return true;
    std::string process = "/proc/" + std::to_string(pid) + "/";
    std::string program = LinkTarget(process + "exe");
    std::string current = LinkTarget(process + "cwd");
    if (program.empty() || current.empty()) return true;
    return IsAtOrAbove(real, program.substr(0, program.rfind('/'))) || IsAtOrAbove(real, current);
}
