#include "Startup.h"

#include <vcl/SysUtils.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

std::string ProgramDirOf(const std::string& currentDirectory) {
    std::string dir = currentDirectory;
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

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

void EnterImageStore(const std::string& imageDir) {
    if (!vcl::DirectoryExists(imageDir) && ::mkdir(imageDir.c_str(), 0777) != 0)
        vcl::RaiseLastOSError(errno, "Cannot create " + imageDir);
    if (::chdir(imageDir.c_str()) != 0) vcl::RaiseLastOSError(errno, "Cannot enter " + imageDir);
}

std::string CurrentDirectory() {
    std::string buf(4096, '\0');
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) vcl::RaiseLastOSError(errno, "Cannot read the current directory");
        buf.resize(buf.size() * 2);
    }
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    return buf;
}
