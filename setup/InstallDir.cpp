#include "InstallDir.h"

#include <shell/WinDirs.h>
#include <win/Directory.h>
#include <win/FileNames.h>
#include <win/Instance.h>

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
    return win::EntryTypeOf(path) == win::TEntryType::File;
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
        std::string path = Join(names, n);
        if (win::TargetTypeOf(path) == win::TEntryType::Directory) return path;
    }
    return "/";
}

TInstallTarget InstallTargetOf(const std::string& dir) {
    std::string path = WithoutTrailingSlashes(dir);
    win::TEntryType type = win::EntryTypeOf(path);
    if (type == win::TEntryType::Link)
        return win::TargetTypeOf(path) == win::TEntryType::Directory ? itSymbolicLink
                                                                     : itNoDirectory;
    if (type != win::TEntryType::Directory) return itNoDirectory;
    if (IsPlainFile(path + "/daxo.exe") && IsPlainFile(path + "/uninst.exe")) return itInstallation;
    std::optional<win::TDirectoryEntries> entries = win::ListDirectory(path);
    // What cannot be read cannot be shown to be empty.
    return entries && entries->empty() ? itEmpty : itOtherEntries;
}

bool IsRemovableInstallation(const std::string& dir) {
    if (dir.empty() || dir[0] != '/') return false;
    std::string path = WithoutTrailingSlashes(dir);
    if (win::EntryTypeOf(path) != win::TEntryType::Directory) return false;
    std::string real = win::RealPath(path);
    if (real.empty() || real == "/") return false;
    std::string home = win::RealPath(shell::GetTempDrive());
    if (!home.empty() && IsAtOrAbove(real, home)) return false;
    std::optional<std::string> uninstaller = win::FindInDirectory(real, "uninst.exe");
    return uninstaller && IsPlainFile(*uninstaller);
}

bool CaptureProgramRunsFrom(const std::string& dir) {
    HWND owner = win::RunningInstanceWindow("daxo.exe");
    if (!owner) return false;
    uint32_t pid = win::InstanceProcessId(owner);
    std::string real = win::RealPath(WithoutTrailingSlashes(dir));
    if (pid == 0 || real.empty()) return true;
    std::string process = "/proc/" + std::to_string(pid) + "/";
    std::string program = win::LinkTarget(process + "exe");
    std::string current = win::LinkTarget(process + "cwd");
    if (program.empty() || current.empty()) return true;
    return IsAtOrAbove(real, program.substr(0, program.rfind('/'))) || IsAtOrAbove(real, current);
}
