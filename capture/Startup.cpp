/*
 * Derives the program and image directories, reads the start switch, and enters the image store,
 * raising an error when the system refuses a directory.
 */
#include "Startup.h"

#include <vcl/SysUtils.h>

#include <cerrno>

std::string ProgramDirOf(const std::string& currentDirectory) {
    std::string dir = currentDirectory;
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// Adds no separator, so it relies on the "/" that ProgramDirOf guarantees: "/a" becomes "/a/",
// then "/a/scrn-pix".
std::string ImageDirOf(const std::string& programDir) {
    return programDir + "scrn-pix";
}

TStartSwitch StartSwitchOf(int argc, const char* const* argv) {
    if (argc < 2 || !argv[1]) return swNone;
    std::string parameter = vcl::UpperCase(argv[1]);
    if (parameter == "/HIDE") return swHide;
    if (parameter == "/SHOW") return swShow;
    if (parameter == "/HELP") return swHelp;
    return swNone;
}

// Creation comes first, since a missing directory cannot be entered.
void EnterImageStore(const std::string& imageDir) {
    if (!vcl::ForceDirectories(imageDir)) vcl::RaiseLastOSError(errno, "Cannot create " + imageDir);
    if (!vcl::SetCurrentDir(imageDir)) vcl::RaiseLastOSError(errno, "Cannot enter " + imageDir);
}

std::string CurrentDirectory() {
    std::string dir = vcl::GetCurrentDir();
    if (dir.empty()) vcl::RaiseLastOSError(errno, "Cannot read the current directory");
    return dir;
}
