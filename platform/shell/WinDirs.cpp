#include "WinDirs.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

namespace {
std::string Home() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* pw = ::getpwuid(::getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "/";
}

std::string XdgDir(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // XDG base directories ignore relative values.
    if (value && value[0] == '/') return value;
    return Home() + fallback;
}
} // namespace

std::string GetTempDrive() {
    std::string home = Home();
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return home;
}

std::string DataHome() {
    return XdgDir("XDG_DATA_HOME", "/.local/share");
}

std::string ConfigHome() {
    return XdgDir("XDG_CONFIG_HOME", "/.config");
}

std::string GetWindowsDirectory() {
    return DataHome() + "/win";
}

std::string GetSystemDirectory() {
    std::string dir = GetWindowsDirectory() + "/system";
    return MakeDirectories(dir) ? dir : std::string();
}

bool MakeDirectories(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
    }
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace shell
