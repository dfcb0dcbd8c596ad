// The program start of daxo.exe.
#include "Config.h"
#include "Main.h"
#include "PrevInst.h"

#include <shell/HelpViewer.h>
#include <vcl/Dialogs.h>
#include <vcl/Forms.h>
#include <vcl/SysUtils.h>
#include <win/Instance.h>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char* const ModuleName = "daxo.exe";

// Failures before the message loop end the program with the platform's error box.
int Fatal(const std::string& message) {
    std::fprintf(stderr, "daxo.exe: %s\n", message.c_str());
    vcl::MessageDlg(message, vcl::mtError, vcl::mbOK, 0);
    return 1;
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

void EnterImageStore() {
    if (!vcl::DirectoryExists(ImageDir) && ::mkdir(ImageDir.c_str(), 0777) != 0)
        vcl::RaiseLastOSError(errno, "Cannot create " + ImageDir);
    if (::chdir(ImageDir.c_str()) != 0) vcl::RaiseLastOSError(errno, "Cannot enter " + ImageDir);
}
} // namespace

int main(int argc, char** argv) {
    if (win::ClaimInstance(ModuleName)) {
        ActivatePrevInstance(ModuleName);
        return 0;
    }

    vcl::TApplication application(argc, argv);
    application.SetTitle("Zelvane");
    application.HelpFile = "daxo.hlp";
    application.SetHelpHandler(shell::WinHelp);

    std::string parameter = argc > 1 ? vcl::UpperCase(argv[1]) : std::string();
    try {
        ProgramDir = CurrentDirectory();
        if (ProgramDir.empty() || ProgramDir.back() != '/') ProgramDir += '/';
        ConfigurationFile = ProgramDir + "daxocnfg.dat";
        ReadConfiguration();
        if (parameter == "/HIDE")
            Settings.HideOnStartup = true;
        else if (parameter == "/SHOW")
            Settings.HideOnStartup = false;
        ImageDir = ProgramDir + "scrn-pix";
        EnterImageStore();
        Settings.VersionMajor = 2;
        Settings.VersionMinor = 2;

        application.SetMainForm(new TMainForm(&application));
    } catch (const vcl::Exception& e) {
        return Fatal(e.Message());
    } catch (const std::exception& e) {
        return Fatal(e.what());
    }
    application.Run();
    return 0;
}
