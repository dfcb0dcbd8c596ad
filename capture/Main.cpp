#include "Main.h"

#include "Config.h"
#include "Jpegset.h"
#include "SpeedGlyphs.h"

#include <hotkey/KBStatus.h>
#include <vcl/Align.h>
#include <vcl/Dialogs.h>
#include <vcl/SysUtils.h>
#include <vcl/Text.h>
#include <win/DeviceCaps.h>
#include <win/Messages.h>
#include <win/Sound.h>
#include <win/WindowServices.h>

#include <QGuiApplication>
#include <unistd.h>
#include <QScreen>

std::string ProgramDir;
std::string ImageDir;
vcl::HCURSOR WaitCursor = vcl::crDefault;
int16_t PreviewBoxWidth = 126, PreviewBoxHeight = 126;
int16_t PreviewPanelWidth = 130, PreviewPanelHeight = 130;
int16_t RestoreLeft = 0, RestoreTop = 0;

HMODULE HotKeyLibraryHandle = nullptr;
TKBRegister KBRegister = nullptr;
TKBUnRegister KBUnRegister = nullptr;
const char* const HotKeyLibraryName = "DAXOSPRT.DLL";
namespace {
KBREGISTRATIONSTATUS_PROC KBRegistrationStatus = nullptr;
}

TMainForm* MainForm = nullptr;

using namespace vcl;

namespace {
const char* KeyName(uint16_t key) {
    switch (key) {
    case VK_F5:
        return "F5";
    case VK_F6:
        return "F6";
    case VK_F7:
        return "F7";
    case VK_F8:
        return "F8";
    default:
        return "Print Screen";
    }
}
} // namespace

TMainForm::TMainForm(TComponent* owner) : TMainWindowForm(owner) {
    MainForm = this;
    setupUi(this);
    // The form gives the window's outer size.
    SetSize(geometry().width(), geometry().height());
    QFont formFont("MS Sans Serif");
    formFont.setPixelSize(11);
    formFont.setBold(true);
    setFont(formFont);
    KeyPreview = true;

    SetAlign(SpeedBar, alTop);
    SetAlign(StatusLine, alBottom);
    // The preview's frame is set before the preview fills what it leaves.
    Panel1->SetBevelInner(bvLowered);
    SetAlign(image2, alClient);
    StatusLine->SetAlignment(taLeftJustify);
    StatusLine->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    image2->SetStretch(true);
    abortprinting->SetBevelInner(bvLowered);
    abortprinting->SetCaption("Click here to abort printing...");
    vcl::SetColor(abortprinting, clAqua);
    FileListBox1->setIconSize(QSize(16, 16));
    FileListBox1->SetShowGlyphs(true);
    FileListBox1->SetMask("*.bmp;*.jpg");
    for (QLabel* label : {Label1, Label2, Label3}) {
        label->setFont(formFont);
        SetFontColor(label, clNavy);
    }
    // The store's path is the file system's text, not markup.
    Label1->setTextFormat(Qt::PlainText);
    SetFontColor(StatusLine, clNavy);

    QAbstractButton* speedButtons[SpeedGlyphCount] = {
        SpeedButton1,  SpeedButton2,  SpeedButton3,  SpeedButton4,  SpeedButton5,  SpeedButton6,
        SpeedButton7,  SpeedButton8,  SpeedButton9,  SpeedButton10, SpeedButton11, SpeedButton12,
        SpeedButton13, SpeedButton14, SpeedButton15, SpeedButton16, SpeedButton17, SpeedButton18};
    for (int i = 0; i < SpeedGlyphCount; ++i)
        SetGlyph(speedButtons[i], SpeedGlyphs[i]);

    // The codec components bind the JPEG library as they are made; a failure ends the start.
    JPEGFileCompressor1 = new TJPEGFileCompressor(this);
    JPEGFileDecompressor1 = new TJPEGFileDecompressor(this);
    JPEGFileDecompressor1->OnJPEGComment = [this](TJPEGBase* s, const char* c) {
        JPEGFileDecompressor1JPEGComment(s, c);
    };
    ColorDialog1 = new TColorDialog(this);
    FontDialog1 = new TFontDialog(this);
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->Title = "Save Image As";
    SaveDialog1->DefaultExt = "bmp";
    SaveDialog1->Filter =
        "BMP/JPG (*.bmp, *.jpg)|*.bmp;*.jpg|Bitmap (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg";
    SaveDialog1->Options =
        ofOverwritePrompt | ofHideReadOnly | ofPathMustExist | ofNoReadOnlyReturn;

    Application->RegisterMessageHandler(
        Handle(), [this](UINT m, WPARAM w, LPARAM l) { DispatchMessage(m, w, l); });
    WireHandlers();

    captureKeyStateSeparator_ = SetScreenCopyKeyItem->addSeparator();
    CaptureKeyStateItem = SetScreenCopyKeyItem->addAction(QString());
    CaptureKeyStateItem->setEnabled(false);
    for (QAction* a : {captureKeyStateSeparator_, CaptureKeyStateItem})
        a->setVisible(false);
    CaptureKeyTimer = new TTimer(this);
    CaptureKeyTimer->OnTimer = [this](TObject*) { ShowCaptureKeyState(); };
    // The form's first focus: keys typed before a click select no file.
    StatusLine->setFocus();

    // An exception escaping the creation handler is shown in the standard box; the start goes on.
    try {
        FormCreate(this);
    } catch (const std::exception& e) {
        Application->ShowException(Exception(e.what()));
    }
}

TMainForm::~TMainForm() {
    // The menu item puts the window's message handler back as it goes.
    delete ControlMenuItem1;
    if (Application) Application->UnregisterMessageHandler(Handle());
    if (MainForm == this) MainForm = nullptr;
}

void TMainForm::WireHandlers() {
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };

    auto menu = [this](QAction* item, void (TMainForm::*handler)(TObject*)) {
        OnClick(item, this, [this, handler](TObject* s) { (this->*handler)(s); });
    };
    menu(FileExitItem, &TMainForm::FileExit);
    menu(HelpContentsItem, &TMainForm::HelpContents);
    menu(HelpSearchItem, &TMainForm::HelpSearch);
    menu(HelpHowToUseItem, &TMainForm::HelpHowToUse);
    menu(ResetConfigurationItem, &TMainForm::ResetConfigurationItemClick);
    menu(DefaultsItem, &TMainForm::DefaultsItemClick);
    menu(PrintScreenItem, &TMainForm::PrintScreenItemClick);
    menu(F5Item, &TMainForm::F5ItemClick);
    menu(F6Item, &TMainForm::F6ItemClick);
    menu(F7Item, &TMainForm::F7ItemClick);
    menu(F8Item, &TMainForm::F8ItemClick);
    menu(RefreshItem, &TMainForm::RefreshItemClick);
    menu(SaveModsItem, &TMainForm::SaveButtonClick);
    menu(SaveToItem, &TMainForm::SaveToFileButtonClick);
    menu(CompactmemoryItem, &TMainForm::CompactmemoryItemClick);
    menu(byHandleItem, &TMainForm::byHandleItemClick);
    menu(byTitleItem, &TMainForm::byTitleItemClick);
    menu(JPEGSettingsItem, &TMainForm::JPEGSettingsItemClick);
    menu(SetJPGCopyrightItem, &TMainForm::SetJPGCopyrightItemClick);

    auto speed = [this](QAbstractButton* button, void (TMainForm::*handler)(TObject*)) {
        OnClick(button, this, [this, handler](TObject* s) { (this->*handler)(s); });
    };
    speed(SpeedButton4, &TMainForm::FileExit);
    speed(SpeedButton5, &TMainForm::DefaultsItemClick);
    speed(SpeedButton6, &TMainForm::ResetConfigurationItemClick);
    speed(SpeedButton13, &TMainForm::HelpContents);
    speed(SpeedButton14, &TMainForm::HelpSearch);
    speed(SpeedButton15, &TMainForm::HelpHowToUse);
    speed(SaveButton, &TMainForm::SaveButtonClick);
    speed(BMPJPGButton, &TMainForm::BMPJPGButtonClick);
    speed(SaveToFileButton, &TMainForm::SaveToFileButtonClick);

    FileListBox1->OnClick = [this](TObject* s) { FileListBox1Click(s); };
    image2->OnCapture = [this](TObject* s) { image2Capture(s); };

    WireFileCommands();
    WireViewCommands();
    WireEditCommands();
    WireInterfaceCommands();
    WirePrintCommands();
}

void TMainForm::DispatchMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CAPTUREKEY:
        WMCaptureKey(wParam, lParam);
        break;
    case WM_RESTOREPOSITION:
        WMRestorePosition();
        break;
    case WM_REMOTECOMMAND:
        WMRemoteCommand(wParam);
        break;
    default:
        break;
    }
}

void TMainForm::BindHotKeyLibrary() {
    HotKeyLibraryHandle = LoadLibrary(HotKeyLibraryName);
    KBRegister = reinterpret_cast<TKBRegister>(GetProcAddress(HotKeyLibraryHandle, "KBRegister"));
    KBUnRegister =
        reinterpret_cast<TKBUnRegister>(GetProcAddress(HotKeyLibraryHandle, "KBUnRegister"));
    KBRegistrationStatus = reinterpret_cast<KBREGISTRATIONSTATUS_PROC>(
        GetProcAddress(HotKeyLibraryHandle, "KBREGISTRATIONSTATUS"));
}

void TMainForm::FreeHotKeyLibrary() {
    CaptureKeyTimer->SetEnabled(false);
    FreeLibrary(HotKeyLibraryHandle);
    HotKeyLibraryHandle = nullptr;
    KBRegister = nullptr;
    KBUnRegister = nullptr;
    KBRegistrationStatus = nullptr;
}

void TMainForm::FormCreate(TObject*) {
    BindHotKeyLibrary();
    Label1->setText(vcl::FromPath(vcl::UpperCasePath(ImageDir)));
    Label1->adjustSize();

    auto guarded = [this](const std::function<void()>& block) {
        try {
            block();
        } catch (const std::exception&) {
            ResetConfigurationItemClick(nullptr);
        }
    };

    guarded([this] {
        HideWindowScreenCopyingItem->setChecked(Settings.HideOnStartup);
        FitFullViewtoScreenItem->setChecked(Settings.FitFullView);
        ShowReminderItem->setChecked(Settings.ShowSaveReminder);
        FontDialog1->Font = {Settings.CaptionFontName, Settings.CaptionFontSize,
                             Settings.CaptionFontStyle, Settings.CaptionFontColor};
        SetColor(Settings.MainWindowColor);
        vcl::SetColor(StatusLine, Settings.MainWindowColor);
        vcl::SetColor(SpeedBar, Settings.MainWindowColor);
        vcl::SetColor(Panel1, Settings.MainWindowColor);
        SetFontColor(StatusLine, Settings.StatusLineColor);
        Application->SetHintColor(Settings.HintColor);
        for (QLabel* label : {Label1, Label2, Label3})
            SetFontColor(label, Settings.HeadingsColor);
        vcl::SetColor(FileListBox1, Settings.FileListColor);
        SetFontColor(FileListBox1, Settings.FileListTextColor);
        ColorDialog1->Color = clBlack;
    });

    if (Settings.HideOnStartup) {
        RestoreLeft = static_cast<int16_t>((win::GetDisplayCaps().width - Width()) / 2);
        RestoreTop = static_cast<int16_t>((win::GetDisplayCaps().height - Height()) / 2);
        move(32767, 32767);
        PostMessage(Handle(), WM_RESTOREPOSITION, 0, 0);
    } else {
        // The form's own screen centring.
        QRect screen = QGuiApplication::primaryScreen()->geometry();
        move((screen.width() - Width()) / 2, (screen.height() - Height()) / 2);
    }

    guarded([this] {
        SetCaptureKey(Settings.CaptureKey);
        Application->SetShowHint(Settings.ShowHints);
        ShowApplicationHintsItem->setChecked(Settings.ShowHints);
        ShowStatusBarItem->setChecked(Settings.ShowStatusBar);
        StatusLine->setVisible(Settings.ShowStatusBar);
        if (Settings.ShowStatusBar)
            Application->OnHint = [this](TObject* s) { ShowHint(s); };
        else
            Application->OnHint = nullptr;
    });

    Application->SetHintPause(0);
    Application->OnException = [this](TObject* s, const Exception& e) { AppException(s, e); };
    Application->OnSaveSession = [this](TObject*) { SaveSettings(); };
    WaitCursor = LoadWaitCursor();
    PreviewBoxWidth = static_cast<int16_t>(image2->width());
    PreviewBoxHeight = static_cast<int16_t>(image2->height());
    PreviewPanelWidth = static_cast<int16_t>(Panel1->width());
    PreviewPanelHeight = static_cast<int16_t>(Panel1->height());

    guarded([this] { ApplyJPEGSettingsToCodec(); });

    CheckAddonProgram();
    LoadAddonIfPresent();
}

void TMainForm::ApplyJPEGSettingsToCodec() {
    JPEGFileCompressor1->SetComment(Settings.JPGComment);
    JPEGFileCompressor1->SetQuality(Settings.CompressionQuality);
    JPEGFileCompressor1->SetProgressiveJPEG(Settings.SaveProgressive);
    JPEGFileCompressor1->SetGrayscaleOutput(Settings.SaveGrayscale);
    JPEGFileDecompressor1->SetGrayScaleOutput(Settings.DisplayGrayscale);
    ApplyJPEGSettings(*this);
}

namespace {
HWND searchedWindow = 0;
bool foundWindow = false;
BOOL FindTopLevel(HWND window, LPARAM) {
    foundWindow = foundWindow || window == searchedWindow;
    return !foundWindow;
}

// The window manager may not have taken the window on when the message loop starts: until it
// has, the stacking order does not hold the window, and the manager's own focusing of a new
// window would undo an activation made before. The wait is short and bounded.
void WaitUntilManaged(HWND window) {
    for (int i = 0; i < 100; ++i) {
        searchedWindow = window;
        foundWindow = false;
        win::EnumWindows(FindTopLevel, 0);
        if (foundWindow && win::IsWindowVisible(window)) return;
        ::usleep(20000);
    }
}

// Activates the window and sees that it stays active: a window manager that is still busy with
// our new window may hand the focus to it once more. The wait is short and bounded.
void KeepActive(HWND window) {
    int steady = 0;
    for (int i = 0; i < 50 && steady < 5; ++i) {
        if (win::GetActiveWindow() == window) {
            ++steady;
        } else {
            steady = 0;
            win::SetActiveWindow(window);
        }
        ::usleep(20000);
    }
}
} // namespace

void TMainForm::WMRestorePosition() {
    WaitUntilManaged(Handle());
    HWND visible = win::GetNextWindow(Handle(), GW_HWNDNEXT);
    while (visible && !win::IsWindowVisible(visible))
        visible = win::GetNextWindow(visible, GW_HWNDNEXT);
    win::SetWindowPos(Handle(), HWND_BOTTOM, RestoreLeft, RestoreTop, 0, 0, SWP_NOSIZE);
    if (visible) KeepActive(visible);
}

void TMainForm::AppException(TObject*, const Exception& E) {
    ModifiedFileName.clear();
    image2->Picture().Clear();
    image2->Invalidate();
    Panel1->resize(PreviewPanelWidth, PreviewPanelHeight);
    MessageBeep(MB_ICONEXCLAMATION);
    MessageDlg(E.Message(), mtWarning, mbOK, 0);
}

void TMainForm::ShowHint(TObject*) {
    const std::string& hint = Application->Hint();
    StatusLine->SetCaption(hint.empty() ? keyTrouble_ : hint);
}

void TMainForm::FileExit(TObject*) {
    close();
}

void TMainForm::HelpContents(TObject*) {
    Application->HelpCommand(HELP_CONTENTS, "");
}
void TMainForm::HelpSearch(TObject*) {
    Application->HelpCommand(HELP_PARTIALKEY, "");
}
void TMainForm::HelpHowToUse(TObject*) {
    Application->HelpCommand(HELP_HELPONHELP, "");
}

void TMainForm::FormKeyDown(TObject*, uint16_t& Key, TShiftState) {
    if (Key == VK_ESCAPE) Application->Minimize();
}

void TMainForm::FormClose(TObject*, TCloseAction&) {
    image2->Picture().Clear();
    SaveSettings();
    if (AddonLoaded) UnloadAddon();
    FreeHotKeyLibrary();
}

void TMainForm::SaveSettings() {
    Settings.MainWindowColor = Color();
    Settings.StatusLineColor = GetFontColor(StatusLine, Settings.StatusLineColor);
    Settings.HintColor = Application->HintColor();
    Settings.HeadingsColor = GetFontColor(Label2, Settings.HeadingsColor);
    Settings.FileListColor = GetColor(FileListBox1, Settings.FileListColor);
    Settings.FileListTextColor = GetFontColor(FileListBox1, Settings.FileListTextColor);
    WriteConfiguration();
}

void TMainForm::DefaultsItemClick(TObject*) {
    Application->SetShowHint(true);
    Settings.ShowHints = true;
    ShowApplicationHintsItem->setChecked(true);
    Settings.ShowStatusBar = true;
    Application->OnHint = [this](TObject* s) { ShowHint(s); };
    ShowStatusBarItem->setChecked(true);
    StatusLine->setVisible(true);
    SetFontColor(StatusLine, clNavy);
    vcl::SetColor(FileListBox1, clWindow);
    SetFontColor(FileListBox1, clWindowText);
    for (QLabel* label : {Label1, Label2, Label3})
        SetFontColor(label, clNavy);
    Application->SetHintColor(clYellow);
    SetColor(clBtnFace);
    for (QWidget* w : std::initializer_list<QWidget*>{StatusLine, SpeedBar, Panel1})
        vcl::SetColor(w, clBtnFace);
    ColorDialog1->Color = clBlack;
    Settings.CaptionFontName = "System";
    Settings.CaptionFontSize = 10;
    Settings.CaptionFontStyle = 0;
    Settings.CaptionFontColor = clBlack;
    FontDialog1->Font = {Settings.CaptionFontName, Settings.CaptionFontSize,
                         Settings.CaptionFontStyle, Settings.CaptionFontColor};
}

void TMainForm::ResetConfigurationItemClick(TObject*) {
    DefaultsItemClick(nullptr);
    PrintScreenItemClick(nullptr);
    Settings.ShowSaveReminder = true;
    ShowReminderItem->setChecked(true);
    HideWindowScreenCopyingItem->setChecked(false);
    Settings.HideOnStartup = false;
    if (Settings.FitFullView) FitFullViewtoScreenItemClick(nullptr);
    Settings.PageWidthIndex = 7;
    Settings.WidthUnits = 0;
    Settings.CenterOnPage = false;
    Settings.CustomWidthText = "3.50";
    Settings.PrintedWidth = 3.0f;
    Settings.CompactBeforeCompression = false;
    Settings.JPGCommentSize = 1;
    Settings.JPGComment.clear();
    Settings.CompressionQuality = 75;
    Settings.DecompressionQuality = 100;
    Settings.SaveProgressive = false;
    Settings.SaveGrayscale = false;
    Settings.DisplayGrayscale = false;
    ApplyJPEGSettingsToCodec();
}

void TMainForm::SetCaptureKey(uint16_t Key) {
    Settings.CaptureKey = Key;
    QAction* items[] = {PrintScreenItem, F5Item, F6Item, F7Item, F8Item};
    for (QAction* item : items)
        item->setChecked(false);
    switch (Settings.CaptureKey) {
    case VK_SNAPSHOT:
        PrintScreenItem->setChecked(true);
        break;
    case VK_F5:
        F5Item->setChecked(true);
        break;
    case VK_F6:
        F6Item->setChecked(true);
        break;
    case VK_F7:
        F7Item->setChecked(true);
        break;
    case VK_F8:
        F8Item->setChecked(true);
        break;
    default:
        Settings.CaptureKey = VK_SNAPSHOT;
        PrintScreenItem->setChecked(true);
        break;
    }
    RegisterCaptureKey();
}

void TMainForm::RegisterCaptureKey() {
    if (KBRegister) KBRegister(Handle(), WM_CAPTUREKEY, Settings.CaptureKey);
    ShowCaptureKeyState();
}

void TMainForm::ShowCaptureKeyState() {
    std::string trouble;
    if (!KBRegister)
        trouble =
            "The capture key is off: " + std::string(HotKeyLibraryName) + " could not be loaded.";
    else if (KBRegistrationStatus && KBRegistrationStatus() == KB_STATUS_KEY_TAKEN)
        trouble = std::string(KeyName(Settings.CaptureKey)) +
                  " is taken by another program: choose another key.";
    // The library takes the key as soon as it is free; the timer sees when it has.
    CaptureKeyTimer->SetEnabled(KBRegister != nullptr);
    if (trouble == keyTrouble_) return;
    if (StatusLine->Caption() == keyTrouble_) StatusLine->SetCaption(trouble);
    keyTrouble_ = trouble;
    CaptureKeyStateItem->setText(vcl::FromAnsi(trouble));
    for (QAction* a : {captureKeyStateSeparator_, CaptureKeyStateItem})
        a->setVisible(!trouble.empty());
}

void TMainForm::WMRemoteCommand(int32_t Code) {
    if (Code > 0) {
        RequestCapture(false, false, static_cast<HWND>(Code));
        return;
    }
    switch (Code) {
    case rcClose:
        close();
        break;
    case rcAddonProgramOff:
        RunAddonProgram = false;
        break;
    case rcAddonProgramCheck:
        CheckAddonProgram();
        break;
    case rcUnloadAddon:
        UnloadAddon();
        break;
    case rcLoadAddon:
        LoadAddonIfPresent();
        break;
    case rcCaptureScreen:
        RequestCapture(false, false, 0);
        break;
    case rcCaptureActiveWindow:
        RequestCapture(true, false, 0);
        break;
    case rcCaptureClientArea:
        RequestCapture(true, true, 0);
        break;
    case rcPrintAll:
        PrintAllImageFilesItemClick(nullptr);
        break;
    case rcAbortPrinting:
        AbortPrintingItemClick(nullptr);
        break;
    case rcCompactMemory:
        CompactmemoryItemClick(nullptr);
        break;
    case rcResequence:
        ResequenceItemClick(nullptr);
        break;
    case rcDeleteAll:
        DeleteAllImageFilesItemClick(nullptr);
        break;
    case rcListImages:
        ListAllImageFilesItemClick(nullptr);
        break;
    case rcDeleteCorrupt:
        DeleteCorruptFilesItemClick(nullptr);
        break;
    case rcUnregisterKey:
        if (KBUnRegister) KBUnRegister();
        break;
    case rcRegisterKey:
        RegisterCaptureKey();
        break;
    case rcDisable:
        setEnabled(false);
        break;
    case rcEnable:
        setEnabled(true);
        break;
    case rcHide:
        hide();
        break;
    case rcShow:
        show();
        win::BringWindowToTop(Handle());
        break;
    case rcInterfaceDefaults:
        DefaultsItemClick(nullptr);
        break;
    case rcResetConfiguration:
        ResetConfigurationItemClick(nullptr);
        break;
    case rcKeyPrintScreen:
        SetCaptureKey(VK_SNAPSHOT);
        break;
    case rcKeyF5:
        SetCaptureKey(VK_F5);
        break;
    case rcKeyF6:
        SetCaptureKey(VK_F6);
        break;
    case rcKeyF7:
        SetCaptureKey(VK_F7);
        break;
    case rcKeyF8:
        SetCaptureKey(VK_F8);
        break;
    default:
        break;
    }
}
