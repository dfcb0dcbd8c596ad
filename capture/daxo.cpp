// The program start of daxo.exe.
#include "About.h"
#include "Config.h"
#include "Fullscrn.h"
#include "Crop.h"
#include "Jpegset.h"
#include "Main.h"
#include "Pagsetup.h"
#include "Startup.h"
#include "Viewer.h"

#include <jpegcodec/gxljpeg.h>
#include <shell/HelpViewer.h>
#include <vcl/Classes.h>
#include <vcl/Dialogs.h>
#include <vcl/Forms.h>
#include <vcl/SysUtils.h>
#include <win/FileSizeLimit.h>
#include <win/Instance.h>
#include <win/PrevInst.h>

#include <cstdio>

namespace {
const char* const ModuleName = "daxo.exe";

// Failures before the message loop end the program with the platform's error box.
int Fatal(const std::string& message) {
    std::fprintf(stderr, "daxo.exe: %s\n", message.c_str());
    vcl::MessageDlg(message, vcl::mtError, vcl::mbOK, 0);
    return 1;
}
} // namespace

int main(int argc, char** argv) {
    win::KeepRunningPastFileSizeLimit();
    // From the command line as given: the toolkit takes its own options out of argv.
    TStartSwitch startSwitch = StartSwitchOf(argc, argv);
    // The help window alone, as the platform's help program showed it: whether or not the
    // program itself runs.
    if (startSwitch == swHelp) {
        vcl::TApplication application(argc, argv);
        application.SetTitle("Zelvane");
        return shell::RunWinHelp("daxo.hlp") ? 0 : Fatal("Cannot open the help file daxo.hlp");
    }
    RegisterJPEGFormat();
    if (win::ClaimInstance(ModuleName)) {
        win::ActivatePrevInstance(ModuleName);
        return 0;
    }

    vcl::TApplication application(argc, argv);
    application.WatchEndOfSession();
    application.SetTitle("Zelvane");
    application.HelpFile = "daxo.hlp";
    application.SetHelpHandler(shell::WinHelp);

    try {
        ProgramDir = ProgramDirOf(CurrentDirectory());
        ConfigurationFile = ProgramDir + "daxocnfg.dat";
        ReadConfiguration();
        if (startSwitch == swHide)
            Settings.HideOnStartup = true;
        else if (startSwitch == swShow)
            Settings.HideOnStartup = false;
        const std::string imageDir = ImageDirOf(ProgramDir);
        EnterImageStore(imageDir);
        // What a save cut short by a crash or a kill left behind.
        vcl::RemoveStaleTemporaries(imageDir);
        Settings.VersionMajor = 2;
        Settings.VersionMinor = 2;

        application.SetMainForm(new TMainForm(&application));
        AboutBox = new TAboutBox(&application);
        new TFullScreen(&application);
        new TCropForm(&application);
        new TPageSetupForm(&application);
        new TJPEGSettings(&application);
        new TImageViewer(&application);
    } catch (const vcl::Exception& e) {
        return Fatal(e.Message());
    } catch (const std::exception& e) {
        return Fatal(e.what());
    }
    application.Run();
    return 0;
}
