#include "Install.h"

#include "InstallDir.h"
#include "Installation.h"
#include "SetupForm.h"

#include <shell/LZExpand.h>
#include <shell/Profile.h>
#include <shell/WinDirs.h>
#include <vcl/Classes.h>
#include <vcl/Dialogs.h>
#include <vcl/SysUtils.h>
#include <vcl/Text.h>
#include <win/ErrorMode.h>
#include <win/FileNames.h>
#include <win/Sound.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

using namespace vcl;

namespace {
const char* const ProductTitle = "Zelvane";
const char* const BusyText = "Installing...  Please Wait...";

// Blanks (character 32) out, every other character kept; the text is not cut.
std::string RemoveSpaces(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

// Nothing when the path is no plain file.
std::optional<TFileTime> ModificationTime(const std::string& path) {
    std::optional<TFileInfo> info = FileInfo(path);
    if (!info || !info->Regular) return std::nullopt;
    return info->Age;
}

// A program file has no mark of its own on this platform: the name says it is one.
void MarkProgram(THandleStream& file, const std::string& target) {
    if (SameText(ExtractFileExt(target), ".exe")) file.MarkExecutable();
}

// The probe file goes where the directory will be made; a unique name, so nothing there is
// ever truncated.
bool ProbeDirectory(const std::string& dir) {
    try {
        TReplacingFileStream probe((dir == "/" ? dir : dir + "/") + "DAXO$$$$");
        return true;
    } catch (const EFCreateError&) {
        return false;
    }
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string CurrentDirectory() {
    std::string dir = GetCurrentDir();
    return dir.empty() ? std::string("./") : dir + "/";
}
} // namespace

bool ExpandFile(const std::string& Source, const std::string& Target) {
    std::optional<std::string> source =
        win::FindInDirectory(ExtractFilePath(Source), ExtractFileName(Source));
    std::optional<TFileTime> sourceTime = source ? ModificationTime(*source) : std::nullopt;
    if (!sourceTime) return false;
    if (std::optional<TFileTime> targetTime = ModificationTime(Target);
        targetTime && *targetTime >= *sourceTime)
        return false;
    TFileStream in(*source, fmOpenRead);
    TReplacingFileStream out(Target);
    int64_t result = shell::LZCopy(in.Handle(), out.Handle());
    if (result < 0)
        throw EInOutError(result == shell::LZERROR_WRITE
                              ? "Cannot write file " + PathToAnsi(Target)
                              : "Damaged installation file " + PathToAnsi(Source),
                          EIO);
    MarkProgram(out, Target);
    out.Commit();
    in.Close();
    return true;
}

bool InstallCtl3d(const std::string& SetDir) {
    if (std::optional<std::string> library = win::FindInDirectory(SetDir, "CTL3DV2.DLL")) {
        if (std::optional<std::string> old = win::FindInDirectory(SetDir, "CTL3DV2.DL$"))
            DeleteFile(*old);
        std::rename(library->c_str(), (SetDir + "CTL3DV2.DL$").c_str());
    }
    std::string system = shell::GetSystemDirectory();
    if (system.empty()) return false;
    if (system.back() != '/') system += '/';
    return ExpandFile(SetDir + "CTL3DV2.DL_", system + "CTL3DV2.DLL");
}

std::optional<std::string> InstallationSetDirectory() {
    if (win::FindInDirectory("", "daxo.ex_")) return std::string();
    std::string own = win::ProgramDirectory();
    if (win::FindInDirectory(own, "daxo.ex_")) return own;
    return std::nullopt;
}

TInstaller::TInstaller(TComponent* owner) : TSetupWindow(owner) {
    PrepareBusyPanel(Panel1, BusyText);
    Edit1->setFocus();
    setFocusProxy(Edit1);
    Application->Dispatch([this] { FormCreate(this); });
}

void TInstaller::FormCreate(TObject*) {
    Label1->setText(FromAnsi(SetupNoticeLine));
    Application->SetShowHint(true);
    Application->SetHintPause(0);
    std::string home = shell::GetTempDrive();
    Edit1->setText(FromPath(home + (home.back() == '/' ? "" : "/") + "DAXO"));
}

void TInstaller::BitBtn2Click(TObject*) {
    if (Installing) return;
    hide();
    if (FilesWritten)
        MessageDlg("DAXO Installation has been cancelled.  Some program files have already been "
                   "added or replaced; no icons have been added or replaced.",
                   mtInformation, mbOK, 0);
    else
        MessageDlg("DAXO Installation has been cancelled.  No program files or icons have been "
                   "added or replaced.",
                   mtInformation, mbOK, 0);
    Finished = true;
    close();
}

void TInstaller::BitBtn1Click(TObject*) {
    if (Installing) return;
    UINT savedErrorMode = win::SetErrorMode(
        win::SEM_FAILCRITICALERRORS | win::SEM_NOGPFAULTERRORBOX | win::SEM_NOOPENFILEERRORBOX);
    auto fail = [&](const TDialogText& message) {
        win::MessageBeep(0);
        MessageDlg(message, mtError, mbOK, 0);
        win::SetErrorMode(savedErrorMode);
    };
    Edit1->setText(FromPath(RemoveSpaces(ToPath(Edit1->text()))));
    InstallDir = ToPath(Edit1->text());
    const TDialogText shown = TDialogText::Path(InstallDir);
    if (!IsInstallDirForm(InstallDir))
        return fail("Root directory or invalid subdirectory name: " + shown);
    switch (InstallTargetOf(InstallDir)) {
    case itSymbolicLink:
        return fail("Directory " + shown +
                    " is a symbolic link!  Enter the directory it leads to instead.");
    case itOtherEntries:
        if (WithoutTrailingSlash(InstallDir) != Begun)
            return fail("Directory " + shown +
                        " already holds other files!  Enter a new or empty directory, or the "
                        "directory of an earlier DAXO installation.");
        break;
    default:
        break;
    }
    std::string drive = ExistingAncestor(InstallDir);
    if (!ProbeDirectory(drive))
        return fail("Drive: " + TDialogText::Path(drive) + " is invalid, locked, or not ready!");
    std::optional<std::string> set = InstallationSetDirectory();
    if (!set)
        return fail("The DAXO installation files (daxo.ex_ and the others) are neither in " +
                    TDialogText::Path(CurrentDirectory()) + " nor in " +
                    TDialogText::Path(win::ProgramDirectory()) + "!");
    for (const TSetFile& file : ProgramFiles)
        if (file.Required && !win::FindInDirectory(*set, file.Source))
            return fail("The DAXO installation file " + std::string(file.Source) +
                        " is missing from " +
                        TDialogText::Path(set->empty() ? CurrentDirectory() : *set) + "!");
    if (!DirectoryExists(InstallDir) && !ForceDirectories(InstallDir))
        return fail("Invalid directory name or directory is locked!");

    const std::vector<QWidget*> windowed = {Edit1, BitBtn1, BitBtn2, Panel1};
    Installing = true;
    Begun = WithoutTrailingSlash(InstallDir);
    Panel1->show();
    Application->ProcessMessages();
    SetBusyCursor(*this, windowed, true);
    Application->ProcessMessages();
    std::string recorded = InstallDir;
    if (InstallDir.back() != '/') InstallDir += '/';
    Application->ProcessMessages();
    try {
        FilesWritten = InstallCtl3d(*set) || FilesWritten;
        for (const TSetFile& file : ProgramFiles)
            FilesWritten = ExpandFile(*set + file.Source, InstallDir + file.Target) || FilesWritten;
    } catch (...) {
        // The window goes back to taking another try or Cancel.
        SetBusyCursor(*this, windowed, false);
        Panel1->hide();
        Installing = false;
        win::SetErrorMode(savedErrorMode);
        throw;
    }
    Application->ProcessMessages();
    shell::WriteProfileString(ProductTitle, std::string("Location"), recorded);
    Application->ProcessMessages();
    DdeClientConv1->OpenLink();
    Application->ProcessMessages();
    DdeClientConv1->ExecuteMacro("[CreateGroup(\"Zelvane\",\"DAXODAXO.GRP\")]\r\n", false);
    Application->ProcessMessages();
    AddOrReplaceItem("Zelvane", InstallDir + "daxo.exe", InstallDir + "daxo.exe");
    // The help opens in the program's own help window, as the help program opened it.
    AddOrReplaceItem("DAXO Help", InstallDir + "daxo.hlp", InstallDir + "daxo.exe /HELP");
    AddOrReplaceItem("DAXO ReadMe", InstallDir + "readme.txt", InstallDir + "readme.txt");
    AddOrReplaceItem("DAXO Uninstaller", InstallDir + "uninst.exe", InstallDir + "uninst.exe");
    DdeClientConv1->CloseLink();
    Application->ProcessMessages();
    SetBusyCursor(*this, windowed, false);
    Application->ProcessMessages();
    Panel1->hide();
    hide();
    MessageDlg("DAXO Installation is finished.", mtInformation, mbOK, 0);
    Installing = false;
    win::SetErrorMode(savedErrorMode);
    Finished = true;
    close();
}

// The path keeps its case: it is the program's real name.
void TInstaller::AddOrReplaceItem(const std::string& Caption, const std::string& Path,
                                  const std::string& CommandLine) {
    if (!FileExists(Path) || Caption.empty()) return;
    std::string replace = "[ReplaceItem(\"" + Caption + "\")]\r\n";
    DdeClientConv1->ExecuteMacro(replace.c_str(), false);
    Application->ProcessMessages();
    std::string add = "[AddItem(\"" + CommandLine + "\",\"" + Caption + "\")]\r\n";
    DdeClientConv1->ExecuteMacro(add.c_str(), false);
    Application->ProcessMessages();
}
