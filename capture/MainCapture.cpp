// The main window's side of the capture road: the capture key, captures on request, storing
// each grab under the next number, and the add-ons that receive it.
#include "Config.h"
#include "ImageStore.h"
#include "Main.h"
#include "Utils.h"

#include <vcl/Dialogs.h>
#include <vcl/SysUtils.h>
#include <vcl/Text.h>
#include <win/Sound.h>
#include <win/Exec.h>
#include <win/FileNames.h>
#include <win/WindowServices.h>

#include <QApplication>

#include <unistd.h>

using namespace vcl;

HMODULE AddonLibraryHandle = nullptr;
bool AddonLoadFailed = false;
bool AddonLoaded = false;
TOnDaxoSave ondaxosave = nullptr;
std::string AddonProgramPath;
bool RunAddonProgram = false;

void TMainForm::WMCaptureKey(WPARAM wParam, LPARAM lParam) {
    image2->WActiveWindow = BitIsSet(lParam, AltHeldBit);
    image2->WClientArea = static_cast<int16_t>(wParam) < 0;
    image2->WindowHandle = 0;
    image2->Capture();
}

void TMainForm::RequestCapture(bool Active, bool Client, HWND Wnd) {
    image2->WActiveWindow = Active;
    image2->WClientArea = Client;
    image2->WindowHandle = Wnd;
    image2->Capture();
}

void TMainForm::image2Capture(TObject*) {
    std::optional<int32_t> number = NextFreeCaptureNumber(Settings.CaptureCounter, ImageDir);
    if (!number) {
        // Every name is taken: nothing may be overwritten.
        MessageBeep(MB_ICONEXCLAMATION);
        MessageDlg(
            Application->Title() +
                ": The image store is full: every number from 00000000 to 99999999 is taken. "
                "Delete or resequence stored images to capture again.",
            mtError, mbOK, 0);
        return;
    }
    Settings.CaptureCounter = *number;
    std::string Name = ImageDir + "/" + CaptureFileName(*number);
    // Another instance sharing the store may take the number between the look and the file
    // put in place: the capture then goes on to the next free number.
    auto nextFree = [&Name](const std::string&) -> std::string {
        std::optional<int32_t> next = NextFreeCaptureNumber(Settings.CaptureCounter, ImageDir);
        if (!next) return {};
        Settings.CaptureCounter = *next;
        return Name = ImageDir + "/" + CaptureFileName(*next);
    };

    if (SaveImageToFile(Name, nextFree) != srWritten) {
        Settings.CaptureCounter = PreviousCaptureNumber(Settings.CaptureCounter);
        return;
    }
    // The add-ons get the file's real path: an upper-cased one names no file here.
    if (AddonLoaded && ondaxosave) {
        if (ondaxosave(Name.c_str()) != 0) ::unlink(Name.c_str());
        ClearPreview();
    }
    if (RunAddonProgram && FileExists(Name))
        RunCommandLine(win::QuoteArgument(AddonProgramPath) + " " + win::QuoteArgument(Name));
}

namespace {
// Makes sure nothing of a closed input box is left on the screen before a grab.
void RepaintNow(QWidget* form) {
    form->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
} // namespace

void TMainForm::byHandleItemClick(TObject*) {
    try {
        std::string Text =
            InputBox("Window/Control Image Capture", "Enter window handle of window/control.", "");
        int32_t H = 0;
        bool valid = ParseInteger(Text, H);
        RepaintNow(this);
        // X window ids are 32 bits wide; a positive value is a handle.
        if (valid && H > 0 && win::IsWindow(static_cast<HWND>(H)))
            RequestCapture(false, false, static_cast<HWND>(H));
    } catch (...) {
        // The special captures end silently.
    }
}

void TMainForm::byTitleItemClick(TObject*) {
    try {
        std::string Text =
            InputBox("Window/Control Image Capture", "Enter window title of window/control.", "");
        RepaintNow(this);
        if (Text.empty()) return;
        HWND H = win::FindWindow(nullptr, FromAnsi(Text).toUtf8().constData());
        if (static_cast<int32_t>(H) > 0 && win::IsWindow(H)) RequestCapture(false, false, H);
    } catch (...) {
    }
}

void TMainForm::LoadAddon(const std::string& Path) {
    AddonLoaded = false;
    ondaxosave = nullptr;
    if (!AddonLibraryHandle && !AddonLoadFailed) {
        AddonLibraryHandle = LoadLibrary(Path);
        AddonLoadFailed = !AddonLibraryHandle;
    }
    if (AddonLibraryHandle) {
        AddonLoaded = true;
        ondaxosave =
            reinterpret_cast<TOnDaxoSave>(GetProcAddress(AddonLibraryHandle, "ondaxosave"));
    }
}

namespace {
std::optional<std::string> AddonFile(const char* name) {
    std::optional<std::string> path = win::FindInDirectory(ProgramDir, name);
    return path && FileExists(*path) ? path : std::nullopt;
}
} // namespace

void TMainForm::CheckAddonProgram() {
    const char* const name = "daxoaexe.exe";
    std::optional<std::string> program = AddonFile(name);
    AddonProgramPath = program.value_or(ProgramDir + name);
    RunAddonProgram = program.has_value();
}

void TMainForm::LoadAddonIfPresent() {
    if (std::optional<std::string> library = AddonFile("daxoadll.dll")) LoadAddon(*library);
}

void TMainForm::UnloadAddon() {
    FreeLibrary(AddonLibraryHandle);
    AddonLibraryHandle = nullptr;
    AddonLoadFailed = false;
    AddonLoaded = false;
    ondaxosave = nullptr;
}

void TMainForm::RunCommandLine(const std::string& CommandLine) {
    if (CommandLine.empty()) return;
    HCURSOR previous = SetCursor(WaitCursor);
    unsigned result = WinExec(CommandLine, SW_SHOWNORMAL);
    SetCursor(previous);
    if (result < 32) {
        std::vector<std::string> words = win::SplitCommandLine(CommandLine);
        StatusLine->SetCaption("Could not start " + (words.empty() ? CommandLine : words[0]));
    }
}
