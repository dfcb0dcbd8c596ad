// The main window's side of the capture road: the capture key and its choice, captures on
// request, and each grab handed to the image store.
#include "Config.h"
#include "Main.h"
#include "Utils.h"

#include <vcl/Dialogs.h>
#include <vcl/SysUtils.h>
#include <vcl/Text.h>
#include <win/Sound.h>
#include <win/Exec.h>
#include <win/FileNames.h>
#include <win/WindowServices.h>

using namespace vcl;

// The rows hold pointers to members, not to widgets, so the table needs no form to exist; the
// loops below apply them to the actual window with this->*.
const std::array<TCaptureKey, 5> CaptureKeys = {{
    {VK_SNAPSHOT, "Print Screen", &Ui::TMainForm::PrintScreenItem, &TMainForm::PrintScreenItemClick,
     rcKeyPrintScreen},
    {VK_F5, "F5", &Ui::TMainForm::F5Item, &TMainForm::F5ItemClick, rcKeyF5},
    {VK_F6, "F6", &Ui::TMainForm::F6Item, &TMainForm::F6ItemClick, rcKeyF6},
    {VK_F7, "F7", &Ui::TMainForm::F7Item, &TMainForm::F7ItemClick, rcKeyF7},
    {VK_F8, "F8", &Ui::TMainForm::F8Item, &TMainForm::F8ItemClick, rcKeyF8},
}};

namespace {
// The capture key of the virtual key; Print Screen for any other value.
const TCaptureKey& CaptureKeyOf(uint16_t key) {
    for (const TCaptureKey& k : CaptureKeys)
        if (k.Key == key) return k;
    return CaptureKeys[0];
}
} // namespace

void TMainForm::WireCaptureCommands() {
    // Every capture started in this file ends in image2->Capture(), and the grabbed picture comes
    // back through this event to be stored.
    image2->OnCapture = [this](TObject* s) { image2Capture(s); };
    OnClick(byHandleItem, this, &TMainForm::byHandleItemClick);
    OnClick(byTitleItem, this, &TMainForm::byTitleItemClick);
    for (const TCaptureKey& k : CaptureKeys)
        OnClick(this->*k.Item, this, k.Handler);
    captureKeyStateSeparator_ = SetScreenCopyKeyItem->addSeparator();
    CaptureKeyStateItem = SetScreenCopyKeyItem->addAction(QString());
    // The line only informs, so it is disabled and cannot be chosen. It and its separator stay
    // hidden until ShowCaptureKeyState has something to report.
    CaptureKeyStateItem->setEnabled(false);
    for (QAction* a : {captureKeyStateSeparator_, CaptureKeyStateItem})
        a->setVisible(false);
    CaptureKeyTimer = new TTimer(this);
    CaptureKeyTimer->OnTimer = [this](TObject*) { ShowCaptureKeyState(); };
}

void TMainForm::WMCaptureKey(WPARAM wParam, LPARAM lParam) {
    image2->WActiveWindow = BitIsSet(lParam, AltHeldBit);
    // The cast looks at the low 16 bits as a signed number, so the top bit decides: 0x8000 becomes
    // -32768 and selects the client area, 0x7FFF stays positive and does not.
    image2->WClientArea = static_cast<int16_t>(wParam) < 0;
    // Clears the handle that an earlier RequestCapture may have left, which would otherwise still
    // be set for this grab.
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
    // The store is given the writing as a callback with the path and the next free name. Only
    // srWritten counts as success, so running out of memory and a file error are both reported to
    // it as a failure.
    const TImageStore::TStoredCapture stored = ImageStore.StoreCapture(
        [this](const std::string& path, const TNextFreeName& nextFree) {
            return SaveImageToFile(path, nextFree) == srWritten;
        },
        Addons);
    if (stored.StoreFull) {
        // Every name is taken: nothing may be overwritten.
        win::MessageBeep(MB_ICONEXCLAMATION);
        MessageDlg(
            Application->Title() +
                ": The image store is full: every number from 00000000 to 99999999 is taken. "
                "Delete or resequence stored images to capture again.",
            mtError, mbOK, 0);
        return;
    }
    // The list shows what the add-on library left.
    if (stored.LibraryTold) ClearPreview();
    RunCommandLine(stored.AddonCommandLine);
}

void TMainForm::byHandleItemClick(TObject*) {
    try {
        std::string Text =
            InputBox("Window/Control Image Capture", "Enter window handle of window/control.", "");
        int32_t H = 0;
        bool valid = ParseInteger(Text, H);
        // Nothing of the closed input box is left on the screen for the grab.
        Update();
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
        Update();
        // InputBox gives back its default, the empty text, on Cancel too, so cancelling and
        // entering nothing both stop here.
        if (Text.empty()) return;
        HWND H = win::FindWindow(nullptr, FromAnsi(Text).toUtf8().constData());
        // The signed comparison turns away a null result and any handle with the top bit set, the
        // same rule that byHandleItemClick and WMRemoteCommand apply.
        if (static_cast<int32_t>(H) > 0 && win::IsWindow(H)) RequestCapture(false, false, H);
    } catch (...) {
    }
}

void TMainForm::RunCommandLine(const std::string& CommandLine) {
    if (CommandLine.empty()) return;
    unsigned result = 0;
    {
        // The inner scope puts the old cursor back before a failure is reported.
        const ScopedCursor SavedCursor(WaitCursor);
        result = win::WinExec(CommandLine, SW_SHOWNORMAL);
    }
    // WinExec returns a value above 31 on success; anything lower is an error code.
    if (result < 32) {
        std::vector<std::string> words = win::SplitCommandLine(CommandLine);
        // Names just the program: for "viewer a.bmp" the line says "Could not start viewer". If
        // splitting yields no word, the whole command line is shown.
        StatusLine->SetCaption("Could not start " + (words.empty() ? CommandLine : words[0]));
    }
}

// Stores the key of the row that was found, not the argument, so an unknown value becomes Print
// Screen in Settings as well. The check marks compare addresses, which works because CaptureKeyOf
// returns a reference into the same table; exactly one item ends up checked.
void TMainForm::SetCaptureKey(uint16_t Key) {
    const TCaptureKey& chosen = CaptureKeyOf(Key);
    Settings.CaptureKey = chosen.Key;
    for (const TCaptureKey& k : CaptureKeys)
        (this->*k.Item)->setChecked(&k == &chosen);
    RegisterCaptureKey();
}

void TMainForm::RegisterCaptureKey() {
    HotKeyLibrary.Register(Handle(), WM_CAPTUREKEY, Settings.CaptureKey);
    ShowCaptureKeyState();
}

void TMainForm::ShowCaptureKeyState() {
    std::string trouble;
    if (!HotKeyLibrary.Bound())
        trouble = "The capture key is off: " + std::string(THotKeyLibrary::HotKeyLibraryName) +
                  " could not be loaded.";
    else if (HotKeyLibrary.KeyTaken())
        trouble = std::string(CaptureKeyOf(Settings.CaptureKey).Name) +
                  " is taken by another program: choose another key.";
    // The library takes the key as soon as it is free; the timer sees when it has.
    CaptureKeyTimer->SetEnabled(HotKeyLibrary.Bound());
    // The timer calls this again and again, so an unchanged state returns before any control is
    // touched.
    if (trouble == keyTrouble_) return;
    // The status line is replaced only while it still shows the previous trouble text, so a hint
    // or another message stays. The test has to come before keyTrouble_ is overwritten. When F5
    // becomes free, for example, the line still reading "F5 is taken..." goes blank.
    if (StatusLine->Caption() == keyTrouble_) StatusLine->SetCaption(trouble);
    keyTrouble_ = trouble;
    CaptureKeyStateItem->setText(vcl::FromAnsi(trouble));
    for (QAction* a : {captureKeyStateSeparator_, CaptureKeyStateItem})
        a->setVisible(!trouble.empty());
}
