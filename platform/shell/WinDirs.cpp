#include "WinDirs.h"

#include <vcl/SysUtils.h>

#include <cstdlib>
#include <pwd.h>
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
    return vcl::ForceDirectories(dir) ? dir : std::string();
}

} // namespace shell
