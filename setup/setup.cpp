// The program start of setup.exe: it installs as SETUP.EXE and uninstalls as UNINST.EXE.
#include "Install.h"
#include "SetupRole.h"
#include "Uninstal.h"

#include <vcl/Forms.h>
#include <win/FileSizeLimit.h>
#include <win/Instance.h>
#include <win/PrevInst.h>

namespace {
// Both roles are one program: one instance of either runs at a time.
const char* const ModuleName = "setup.exe";
} // namespace

int main(int argc, char** argv) {
    if (win::ClaimInstance(ModuleName)) {
        win::ActivatePrevInstance(ModuleName);
        return 0;
    }
    win::KeepRunningPastFileSizeLimit();
    vcl::TApplication application(argc, argv);
    // The name it was started under: a link named UNINST.EXE uninstalls.
    switch (SetupRoleOf(argc > 0 ? argv[0] : "")) {
    case srInstall:
        application.SetTitle("Zelvane Setup");
        application.SetMainForm(new TInstaller(&application));
        break;
    case srUninstall:
        application.SetTitle("Zelvane Uninstaller");
        application.SetMainForm(new TUninstaller(&application));
        break;
    case srNone:
        return 0;
    }
    application.Run();
    return 0;
}
