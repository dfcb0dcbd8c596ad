#include "Uninstal.h"

#include "InstallDir.h"
#include "SetupForm.h"

#include <shell/Profile.h>
#include <vcl/Dialogs.h>
#include <vcl/SysUtils.h>
#include <vcl/Text.h>

#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace vcl;

std::string UninstallDir;
const char* const NotInstalledMarker = "* DAXO NOT INSTALLED *";
bool AllDeleted = true;

namespace {
const char* const ProductTitle = "Zelvane";
const char* const CancelText =
    "DAXO Uninstallation has been cancelled.  No program files or icons have been removed.";

// A directory whose entries are being deleted, and its subdirectories still to go.
struct PendingDirectory {
    std::string Path; // ends in "/"
    std::vector<std::string> Subdirectories;
    size_t Next = 0;
};

// Entries of a directory without owner write (or search) permission cannot be deleted.
void MakeWritable(const std::string& dir) {
    struct stat st;
    if (::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0700) != 0700)
        ::chmod(dir.c_str(), (st.st_mode & 07777) | 0700);
}

// A file (or a symbolic link, never followed) is deleted; a directory is kept for later.
void DeleteEntry(PendingDirectory& dir, const std::string& Name) {
    std::string path = dir.Path + Name;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        MakeWritable(path);
        dir.Subdirectories.push_back(path + "/");
    } else {
        ::unlink(path.c_str());
    }
}

void DeleteEntries(PendingDirectory& dir) {
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.Path.c_str()), ::closedir);
    if (!d) return;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d.get())) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    d.reset();
    for (const std::string& name : names)
        DeleteEntry(dir, name);
}
} // namespace

void DeleteTree(const std::string& Dir) {
    std::string top = Dir.empty() || Dir.back() == '/' ? Dir : Dir + "/";
    MakeWritable(top);
    std::vector<PendingDirectory> pending;
    pending.push_back({top, {}, 0});
    DeleteEntries(pending.back());
    while (!pending.empty()) {
        PendingDirectory& dir = pending.back();
        if (dir.Next < dir.Subdirectories.size()) {
            std::string sub = dir.Subdirectories[dir.Next++];
            pending.push_back({sub, {}, 0});
            DeleteEntries(pending.back());
            continue;
        }
        if (::rmdir(dir.Path.c_str()) != 0) AllDeleted = false;
        pending.pop_back();
    }
}

TUninstaller::TUninstaller(TComponent* owner) : TForm(owner) {
    setupUi(this);
    PrepareSetupWindow(*this, Label1, Label2, Label3, Image1, Image2);
    SetButtonKinds(BitBtn1, BitBtn2);
    DdeClientConv1 = NewProgManConversation(this);
    OnClick(BitBtn1, this, [this](TObject* s) { BitBtn1Click(s); });
    OnClick(BitBtn2, this, [this](TObject* s) { BitBtn2Click(s); });
    BitBtn2->setFocus();
    setFocusProxy(BitBtn2);
    Application->Dispatch([this] { FormCreate(this); });
}

void TUninstaller::reject() {
    BitBtn2->click();
}

void TUninstaller::FormCreate(TObject*) {
    Label1->setText(FromAnsi(SetupNoticeLine));
    Application->SetShowHint(true);
    Application->SetHintPause(0);
    std::string dir = NotInstalledMarker;
    std::string recorded = shell::GetProfileString(ProductTitle, "Location", NotInstalledMarker);
    if (!recorded.empty()) dir = recorded;
    // The whole tree goes: only a directory that is plainly an installation may be named.
    if (dir != NotInstalledMarker && (dir.size() < 4 || !IsRemovableInstallation(dir)))
        dir = NotInstalledMarker;
    Edit1->setText(FromAnsi(UpperCase(dir)));
    UninstallDir = dir;
    BitBtn1->setEnabled(dir != NotInstalledMarker);
}

void TUninstaller::BitBtn2Click(TObject*) {
    if (Uninstalling) return;
    hide();
    MessageDlg(CancelText, mtInformation, mbOK, 0);
    close();
}

void TUninstaller::BitBtn1Click(TObject*) {
    if (Uninstalling || UninstallDir == NotInstalledMarker) return;
    Uninstalling = true;
    int answer = MessageDlg("Are you sure?  Uninstallation will attempt to delete the DAXO icons, "
                            "directory, ALL subdirectories, and ALL files within the DAXO "
                            "directory/subdirectories.",
                            mtConfirmation, mbYes | mbNo, 0);
    if (answer != mrYes) {
        hide();
        MessageDlg(CancelText, mtInformation, mbOK, 0);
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
            DeleteTree(UninstallDir);
        else
            AllDeleted = false;
        if (!AllDeleted)
            MessageDlg(UpperCase(UninstallDir) + " still contains some files that" +
                           " must be manually deleted.",
                       mtInformation, mbOK, 0);
    }
    Uninstalling = false;
    close();
}
