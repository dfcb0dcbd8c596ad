#include "Uninstal.h"

#include "InstallDir.h"
#include "Installation.h"
#include "SetupForm.h"

#include <shell/Profile.h>
#include <vcl/Dialogs.h>
#include <vcl/SysUtils.h>
#include <vcl/Text.h>
#include <win/DeleteTree.h>

using namespace vcl;

std::string UninstallDir;
const char* const NotInstalledMarker = "* DAXO NOT INSTALLED *";
bool AllDeleted = true;

namespace {
const char* const ProductTitle = "Zelvane";
const char* const CancelText =
    "DAXO Uninstallation has been cancelled.  No program files or icons have been removed.";
} // namespace

void DeleteInstallation(const std::string& Dir) {
    std::string path = Dir;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    {
        win::TOpenDirectory dir(path);
        if (!dir.IsOpen()) {
            AllDeleted = false;
            return;
        }
        dir.MakeWritable();
        for (const TSetFile& file : ProgramFiles)
            dir.DeleteFile(file.Target);
        for (const char* name : ProgramDataFiles)
            dir.DeleteFile(name);
        dir.DeleteTree(ImageStoreName);
    }
    // Anything else in it keeps it.
    if (!RemoveDir(path)) AllDeleted = false;
}

TUninstaller::TUninstaller(TComponent* owner) : TSetupWindow(owner) {
    BitBtn2->setFocus();
    setFocusProxy(BitBtn2);
    Application->Dispatch([this] { FormCreate(this); });
}

void TUninstaller::FormCreate(TObject*) {
    Label1->setText(FromAnsi(SetupNoticeLine));
    Application->SetShowHint(true);
    Application->SetHintPause(0);
    AllDeleted = true;
    std::string dir = NotInstalledMarker;
    std::string recorded = shell::GetProfileString(ProductTitle, "Location", NotInstalledMarker);
    if (!recorded.empty()) dir = recorded;
    // Only a directory that is plainly an installation may be named.
    if (dir != NotInstalledMarker && (dir.size() < 4 || !IsRemovableInstallation(dir)))
        dir = NotInstalledMarker;
    Edit1->setText(dir == NotInstalledMarker ? FromAnsi(dir) : FromPath(dir).toUpper());
    UninstallDir = dir;
    BitBtn1->setEnabled(dir != NotInstalledMarker);
}

void TUninstaller::BitBtn2Click(TObject*) {
    if (Uninstalling) return;
    hide();
    MessageDlg(CancelText, mtInformation, mbOK, 0);
    Finished = true;
    close();
}

void TUninstaller::BitBtn1Click(TObject*) {
    if (Uninstalling || UninstallDir == NotInstalledMarker) return;
    Uninstalling = true;
    int answer = MessageDlg("Are you sure?  Uninstallation will attempt to delete the DAXO icons "
                            "and, in " +
                                TDialogText::Path(UninstallDir) +
                                ", the DAXO program files, its settings, notes and report, and "
                                "the image store scrn-pix with ALL files and subdirectories "
                                "within it.  Any other files there are left where they are.",
                            mtConfirmation, mbYes | mbNo, 0);
    if (answer != mrYes) {
        hide();
        MessageDlg(CancelText, mtInformation, mbOK, 0);
    } else if (CaptureProgramRunsFrom(UninstallDir)) {
        // Its files must not go from under it: its next capture would be lost.
        MessageDlg("DAXO is running from " + TDialogText::Path(UninstallDir) +
                       ".  Close it first, then select Uninstall again.",
                   mtWarning, mbOK, 0);
        Uninstalling = false;
        return;
    } else {
        DdeClientConv1->OpenLink();
        Application->ProcessMessages();
        DdeClientConv1->ExecuteMacro("[DeleteGroup(\"Zelvane\")]\r\n", false);
        Application->ProcessMessages();
        DdeClientConv1->CloseLink();
        Application->ProcessMessages();
        shell::WriteProfileString(ProductTitle, std::nullopt, std::nullopt);
        hide();
        // Checked again just before: the directory may have changed while the question was up.
        if (IsRemovableInstallation(UninstallDir))
            DeleteInstallation(UninstallDir);
        else
            AllDeleted = false;
        if (!AllDeleted)
            MessageDlg(ToAnsi(FromPath(UninstallDir).toUpper()) +
                           " still contains some files that" + " must be manually deleted.",
                       mtInformation, mbOK, 0);
    }
    Uninstalling = false;
    Finished = true;
    close();
}
