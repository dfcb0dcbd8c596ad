/*
 * Builds the main window, applies the stored settings to it, and writes them back when it closes.
 * The constructor makes the controls and codec components, then wires the handlers, and runs
 * FormCreate last because that needs both. Messages sent to the window arrive in DispatchMessage,
 * which passes on the capture key, the delayed placing of a hidden start and the remote commands.
 * Remote commands reuse the menu handlers, so both routes work on the same Settings, image store
 * and add-on state. On closing, the configuration is written before the add-on and the hot-key
 * library are released.
 */
#include "Main.h"

#include "Config.h"
#include "Jpegset.h"
#include "SpeedGlyphs.h"
#include "Startup.h"

#include <vcl/Align.h>
#include <vcl/Dialogs.h>
#include <vcl/Screen.h>
#include <vcl/SysUtils.h>
#include <vcl/Text.h>
#include <win/Messages.h>
#include <win/Sound.h>
#include <win/WindowServices.h>

std::string ProgramDir;
TMainForm* MainForm = nullptr;

using namespace vcl;

// ProgramDir and Settings have to be filled before the form is made, since the add-on and image
// store members are initialised from them.
TMainForm::TMainForm(TComponent* owner)
    : TMainWindowForm(owner), Addons(ProgramDir),
      ImageStore(ImageDirOf(ProgramDir), Settings.CaptureCounter) {
    MainForm = this;
    setupUi(this);
    // The form gives the window's outer size.
    SetSize(geometry().width(), geometry().height());
    // Lets the form's FormKeyDown see Escape whichever control has the focus.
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
    for (QLabel* label : {Label1, Label2, Label3})
        SetFontColor(label, clNavy);
    // The store's path is the file system's text, not markup.
    Label1->setTextFormat(Qt::PlainText);
    SetFontColor(StatusLine, clNavy);

    QAbstractButton* speedButtons[SpeedGlyphCount] = {
        SpeedButton1,  SpeedButton2,  SpeedButton3,  SpeedButton4,  SpeedButton5,  SpeedButton6,
        SpeedButton7,  SpeedButton8,  SpeedButton9,  SpeedButton10, SpeedButton11, SpeedButton12,
        SpeedButton13, SpeedButton14, SpeedButton15, SpeedButton16, SpeedButton17, SpeedButton18};
    // Buttons and glyphs are matched by position alone: SpeedGlyphs[0] goes to SpeedButton1,
    // SpeedGlyphs[17] to SpeedButton18. Reordering one list means reordering the other.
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

    // Registered before FormCreate runs, because a hidden start posts WM_RESTOREPOSITION to this
    // handle and the capture key is registered to report to it.
    Application->RegisterMessageHandler(
        Handle(), [this](UINT m, WPARAM w, LPARAM l) { DispatchMessage(m, w, l); });
    WireHandlers();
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
    // Cleared only while it still points here, so the pointer to another window made since is left
    // alone.
    if (MainForm == this) MainForm = nullptr;
}

// Where a menu item and a speed button are wired in pairs, they share one handler. This has to run
// before FormCreate: WireCaptureCommands makes the timer and the menu line that SetCaptureKey
// reaches through ShowCaptureKeyState.
void TMainForm::WireHandlers() {
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
    OnClick(FileExitItem, this, &TMainForm::FileExit);
    OnClick(SpeedButton4, this, &TMainForm::FileExit);
    OnClick(HelpContentsItem, this, &TMainForm::HelpContents);
    OnClick(SpeedButton13, this, &TMainForm::HelpContents);
    OnClick(HelpSearchItem, this, &TMainForm::HelpSearch);
    OnClick(SpeedButton14, this, &TMainForm::HelpSearch);
    OnClick(HelpHowToUseItem, this, &TMainForm::HelpHowToUse);
    OnClick(SpeedButton15, this, &TMainForm::HelpHowToUse);
    OnClick(ResetConfigurationItem, this, &TMainForm::ResetConfigurationItemClick);
    OnClick(SpeedButton6, this, &TMainForm::ResetConfigurationItemClick);

    WireCaptureCommands();
    WirePreviewCommands();
    WireSaveCommands();
    WireJPEGCommands();
    WireFileCommands();
    WireReportCommands();
    WireViewCommands();
    WireEditCommands();
    WireProgramCommands();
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
        // The parameter narrows to a signed 32-bit code, so a wParam of 0xFFFFFFF7 arrives as -9.
        WMRemoteCommand(wParam);
        break;
    default:
        break;
    }
}

void TMainForm::BindHotKeyLibrary() {
    HotKeyLibrary.BindHotKeyLibrary();
}

void TMainForm::FreeHotKeyLibrary() {
    // Stopped first, so that no later tick asks a released library about the key.
    CaptureKeyTimer->SetEnabled(false);
    HotKeyLibrary.FreeHotKeyLibrary();
}

void TMainForm::FormCreate(TObject*) {
    BindHotKeyLibrary();
    Label1->setText(vcl::FromPath(vcl::UpperCasePath(ImageStore.Directory())));
    Label1->adjustSize();

    // A standard exception inside a block leads to the configuration reset, and the start then
    // goes on with the next step. An exception thrown by the reset itself is not caught here: it
    // leaves FormCreate for the constructor's handler, and the remaining steps are skipped.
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
        FontDialog1->Font = CaptionFont();
        PaintInterfaceColors(Settings);
        ColorDialog1->Color = clBlack;
    });

    // A hidden start keeps the window shown but moves it far outside the screen, to the largest
    // signed 16-bit coordinate. The centred position is remembered, and the posted message puts
    // the window there, behind the others, once the message loop runs.
    if (Settings.HideOnStartup) {
        const POINT centre = ScreenCentre(Width(), Height());
        RestoreLeft = static_cast<int16_t>(centre.x);
        RestoreTop = static_cast<int16_t>(centre.y);
        move(32767, 32767);
        win::PostMessage(Handle(), WM_RESTOREPOSITION, 0, 0);
    } else {
        // The form's own screen centring.
        const POINT centre = ScreenCentre(Width(), Height());
        move(centre.x, centre.y);
    }

    guarded([this] {
        SetCaptureKey(Settings.CaptureKey);
        ShowApplicationHints(Settings.ShowHints);
        ShowStatusBar(Settings.ShowStatusBar);
    });

    Application->SetHintPause(0);
    Application->OnException = [this](TObject* s, const Exception& e) { AppException(s, e); };
    Application->OnSaveSession = [this](TObject*) { SaveSettings(); };
    WaitCursor = LoadWaitCursor();
    // Taken before any picture has resized the frame. AppException puts the panel back to these
    // sizes, so measuring later would make a fitted size the normal one.
    PreviewBoxWidth = static_cast<int16_t>(image2->width());
    PreviewBoxHeight = static_cast<int16_t>(image2->height());
    PreviewPanelWidth = static_cast<int16_t>(Panel1->width());
    PreviewPanelHeight = static_cast<int16_t>(Panel1->height());

    // If this fails, the reset sends the default values to the same two components, so the codec
    // gets a second try with them.
    guarded([this] { ApplyJPEGSettingsToCodec(*JPEGFileCompressor1, *JPEGFileDecompressor1); });

    Addons.CheckAddonProgram();
    Addons.LoadAddonIfPresent();
}

void TMainForm::WMRestorePosition() {
    // The window manager has to have taken charge of the window before a change of position or
    // stacking order can be relied on.
    win::WaitUntilManaged(Handle());
    // Finds the nearest visible window below this one. The search has to come before SetWindowPos,
    // since at the bottom of the stack nothing lies below any more. When there is none, the
    // activation at the end is skipped.
    HWND visible = win::GetNextWindow(Handle(), GW_HWNDNEXT);
    while (visible && !win::IsWindowVisible(visible))
        visible = win::GetNextWindow(visible, GW_HWNDNEXT);
    // SWP_NOSIZE makes the two zeros for width and height count for nothing; only position and
    // stacking order change.
    win::SetWindowPos(Handle(), HWND_BOTTOM, RestoreLeft, RestoreTop, 0, 0, SWP_NOSIZE);
    if (visible) win::KeepActive(visible);
}

// Brings the preview back to its empty state before reporting the error. The pending edit is
// forgotten together with its picture, so no file name stays marked as modified without pixels to
// save. The message box comes last because the window can repaint while it is open.
void TMainForm::AppException(TObject*, const Exception& E) {
    ModifiedFileName.clear();
    image2->Picture().Clear();
    image2->Invalidate();
    Panel1->resize(PreviewPanelWidth, PreviewPanelHeight);
    win::MessageBeep(MB_ICONEXCLAMATION);
    MessageDlg(E.Message(), mtWarning, mbOK, 0);
}

void TMainForm::ShowHint(TObject*) {
    const std::string& hint = Application->Hint();
    // keyTrouble_ is empty while the capture key works, so the same expression then simply blanks
    // the line.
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

// The configuration is written before anything is unloaded, so trouble while releasing the
// libraries cannot cost the user the settings.
void TMainForm::FormClose(TObject*, TCloseAction&) {
    image2->Picture().Clear();
    SaveSettings();
    if (Addons.AddonLoaded) Addons.UnloadAddon();
    FreeHotKeyLibrary();
}

// Only the six interface colours are read back from the window. Choices such as the capture key
// and the JPEG options are put into Settings when they are made and need no collecting. The
// headings colour is read from Label2 alone, so that label has to carry the colour of the
// headings.
void TMainForm::SaveSettings() {
    Settings.MainWindowColor = Color();
    Settings.StatusLineColor = GetFontColor(StatusLine, Settings.StatusLineColor);
    Settings.HintColor = Application->HintColor();
    Settings.HeadingsColor = GetFontColor(Label2, Settings.HeadingsColor);
    Settings.FileListColor = GetColor(FileListBox1, Settings.FileListColor);
    Settings.FileListTextColor = GetFontColor(FileListBox1, Settings.FileListTextColor);
    WriteConfiguration();
}

// Goes through the handlers where a default must also show or take effect, as with the interface
// and the capture key, and assigns the plain values directly. The codec components must exist by
// now, because a failed step in FormCreate can lead here during the start.
void TMainForm::ResetConfigurationItemClick(TObject*) {
    const TSettings& defaults = DefaultSettings;
    DefaultsItemClick(nullptr);
    PrintScreenItemClick(nullptr);
    Settings.ShowSaveReminder = defaults.ShowSaveReminder;
    ShowReminderItem->setChecked(Settings.ShowSaveReminder);
    Settings.HideOnStartup = defaults.HideOnStartup;
    HideWindowScreenCopyingItem->setChecked(Settings.HideOnStartup);
    // The handler flips the setting, so it is called only when the value differs from its default;
    // an unconditional call would turn a value that is already right into the wrong one.
    if (Settings.FitFullView != defaults.FitFullView) FitFullViewtoScreenItemClick(nullptr);
    Settings.PageWidthIndex = defaults.PageWidthIndex;
    Settings.WidthUnits = defaults.WidthUnits;
    Settings.CenterOnPage = defaults.CenterOnPage;
    Settings.CustomWidthText = defaults.CustomWidthText;
    Settings.PrintedWidth = defaults.PrintedWidth;
    Settings.CompactBeforeCompression = defaults.CompactBeforeCompression;
    Settings.JPGCommentSize = defaults.JPGCommentSize;
    Settings.JPGComment = defaults.JPGComment;
    Settings.CompressionQuality = defaults.CompressionQuality;
    Settings.DecompressionQuality = defaults.DecompressionQuality;
    Settings.SaveProgressive = defaults.SaveProgressive;
    Settings.SaveGrayscale = defaults.SaveGrayscale;
    Settings.DisplayGrayscale = defaults.DisplayGrayscale;
    // Has to follow the assignments above, since it takes its values from Settings.
    ApplyJPEGSettingsToCodec(*JPEGFileCompressor1, *JPEGFileDecompressor1);
}

// Each row pairs a code with the action run on the form, and WMRemoteCommand takes the first row
// that matches. The size has to change with the rows: one too many does not compile, one too few
// leaves an empty entry at the end. Handlers get a null Sender, which tells printing, for one, to
// ask no question, so a new handler listed here must not use Sender unchecked.
const std::array<TRemoteCommand, 23> RemoteCommands = {{
    {rcClose, [](TMainForm& f) { f.close(); }},
    {rcAddonProgramOff, [](TMainForm& f) { f.Addons.RunAddonProgram = false; }},
    {rcAddonProgramCheck, [](TMainForm& f) { f.Addons.CheckAddonProgram(); }},
    {rcUnloadAddon, [](TMainForm& f) { f.Addons.UnloadAddon(); }},
    {rcLoadAddon, [](TMainForm& f) { f.Addons.LoadAddonIfPresent(); }},
    {rcUnregisterKey, [](TMainForm& f) { f.HotKeyLibrary.Unregister(); }},
    {rcRegisterKey, [](TMainForm& f) { f.RegisterCaptureKey(); }},
    {rcDisable, [](TMainForm& f) { f.setEnabled(false); }},
    {rcEnable, [](TMainForm& f) { f.setEnabled(true); }},
    {rcHide, [](TMainForm& f) { f.hide(); }},
    {rcShow,
     [](TMainForm& f) {
         f.show();
         // Showing a window does not by itself put it above the others, so it is raised as well.
         win::BringWindowToTop(f.Handle());
     }},
    {rcInterfaceDefaults, [](TMainForm& f) { f.DefaultsItemClick(nullptr); }},
    {rcResetConfiguration, [](TMainForm& f) { f.ResetConfigurationItemClick(nullptr); }},
    {rcCaptureScreen, [](TMainForm& f) { f.RequestCapture(false, false, 0); }},
    {rcCaptureActiveWindow, [](TMainForm& f) { f.RequestCapture(true, false, 0); }},
    {rcCaptureClientArea, [](TMainForm& f) { f.RequestCapture(true, true, 0); }},
    {rcResequence, [](TMainForm& f) { f.ResequenceItemClick(nullptr); }},
    {rcDeleteAll, [](TMainForm& f) { f.DeleteAllImageFilesItemClick(nullptr); }},
    {rcPrintAll, [](TMainForm& f) { f.PrintAllImageFilesItemClick(nullptr); }},
    {rcAbortPrinting, [](TMainForm& f) { f.AbortPrintingItemClick(nullptr); }},
    {rcListImages, [](TMainForm& f) { f.ListAllImageFilesItemClick(nullptr); }},
    {rcCompactMemory, [](TMainForm& f) { f.CompactmemoryItemClick(nullptr); }},
    {rcDeleteCorrupt, [](TMainForm& f) { f.DeleteCorruptFilesItemClick(nullptr); }},
}};

// The sign separates two kinds of request. A positive code is a window handle, so 4194310 captures
// the window with that id. Zero and negative codes are looked up as commands: -9 registers the
// capture key again. A code found in neither table is ignored.
void TMainForm::WMRemoteCommand(int32_t Code) {
    if (Code > 0) {
        RequestCapture(false, false, static_cast<HWND>(Code));
        return;
    }
    for (const TRemoteCommand& command : RemoteCommands)
        if (command.Code == Code) return command.Run(*this);
    // The codes that choose a key are kept in CaptureKeys, so a key added there gets its remote
    // command without a row in RemoteCommands.
    for (const TCaptureKey& key : CaptureKeys)
        if (key.RemoteCode == Code) return SetCaptureKey(key.Key);
}
