// The main window: the image store's list and preview, the menus, and the program's settings
// applied to the window. Its handlers are spread over one file a subject, named beside each
// group below; each of those files wires its own commands.
#pragma once

#include "Addons.h"
#include "CtrlMenu.h"
#include "HotKeyLibrary.h"
#include "ImageStore.h"
#include "Messages.h"
#include "ui_Main.h"

#include <jpegcodec/gxljpeg.h>
#include <vcl/Classes.h>
#include <vcl/Cursors.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/Printers.h>
#include <vcl/StdDialogs.h>
#include <vcl/SysUtils.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Set by the program's start: the directory it started in, ending in "/".
extern std::string ProgramDir;

// Results of SaveImageToFile.
constexpr int16_t srWritten = 0;
constexpr int16_t srOutOfMemory = 1;
constexpr int16_t srInOutError = 2;

class TMainForm;
struct TSettings;

// A capture key: its virtual key, the name the user is told, the menu item that carries its
// check mark and that item's handler, and the remote command that chooses it.
struct TCaptureKey {
    uint16_t Key;
    const char* Name;
    QAction* Ui::TMainForm::*Item;
    void (TMainForm::*Handler)(vcl::TObject*);
    TRemoteCode RemoteCode;
};
// Print Screen first: it is the key in place of any other value (MainCapture.cpp).
extern const std::array<TCaptureKey, 5> CaptureKeys;

class TMainForm : public vcl::TMainWindowForm, public Ui::TMainForm {
  public:
    explicit TMainForm(vcl::TComponent* owner);
    ~TMainForm() override;

    // Main.cpp: creation and closing, the exception and hint handlers, exit, help, the hidden
    // start, the remote commands, and the reset of every setting.
    void FormCreate(vcl::TObject* Sender);
    void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
    // What the close writes: the colours read back from the window, then the configuration
    // file. The end of a session writes it the same way.
    void SaveSettings();
    void FormKeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
    void AppException(vcl::TObject* Sender, const vcl::Exception& E);
    void ShowHint(vcl::TObject* Sender);
    void FileExit(vcl::TObject* Sender);
    void HelpContents(vcl::TObject* Sender);
    void HelpSearch(vcl::TObject* Sender);
    void HelpHowToUse(vcl::TObject* Sender);
    void WMRestorePosition();
    void WMRemoteCommand(int32_t Code);
    void ResetConfigurationItemClick(vcl::TObject* Sender);
    void BindHotKeyLibrary();
    void FreeHotKeyLibrary();
    THotKeyLibrary HotKeyLibrary;
    TAddons Addons;
    TImageStore ImageStore;
    // The hourglass, loaded by the creation handler.
    vcl::HCURSOR WaitCursor = vcl::crDefault;
    // The preview's box and its frame as the window was made: a picture is fitted into the box,
    // and the frame is put back to its size whenever the preview is cleared.
    int16_t PreviewBoxWidth = 126, PreviewBoxHeight = 126;
    int16_t PreviewPanelWidth = 130, PreviewPanelHeight = 130;
    // The position that centres the window, for a hidden start.
    int16_t RestoreLeft = 0, RestoreTop = 0;
    TJPEGFileCompressor* JPEGFileCompressor1;
    TJPEGFileDecompressor* JPEGFileDecompressor1;
    vcl::TColorDialog* ColorDialog1;
    vcl::TFontDialog* FontDialog1;
    vcl::TSaveDialog* SaveDialog1;

    // MainCapture.cpp: the capture road, and the capture key's choice.
    void WMCaptureKey(WPARAM wParam, LPARAM lParam);
    void RequestCapture(bool Active, bool Client, HWND Wnd);
    void image2Capture(vcl::TObject* Sender);
    void byHandleItemClick(vcl::TObject* Sender);
    void byTitleItemClick(vcl::TObject* Sender);
    void RunCommandLine(const std::string& CommandLine);
    void SetCaptureKey(uint16_t Key);
    void PrintScreenItemClick(vcl::TObject*) { SetCaptureKey(VK_SNAPSHOT); }
    void F5ItemClick(vcl::TObject*) { SetCaptureKey(VK_F5); }
    void F6ItemClick(vcl::TObject*) { SetCaptureKey(VK_F6); }
    void F7ItemClick(vcl::TObject*) { SetCaptureKey(VK_F7); }
    void F8ItemClick(vcl::TObject*) { SetCaptureKey(VK_F8); }
    // What keeps the capture key from working (the library is missing, another program holds
    // the key) is shown until it works: on a line of the capture-key submenu and on the status
    // line whenever no hint is shown. The timer looks again while the library is bound.
    void ShowCaptureKeyState();
    // The capture key to the hot-key library, as remote command -9 does it too.
    void RegisterCaptureKey();
    const std::string& CaptureKeyTrouble() const { return keyTrouble_; }
    QAction* CaptureKeyStateItem;
    vcl::TTimer* CaptureKeyTimer;

    // MainPreview.cpp: the file list and the preview.
    void FileListBox1Click(vcl::TObject* Sender);
    void ClearPreview();
    // Sizes the preview's frame to the picture fitted into the preview box.
    void FitPreviewPanel();
    void RefreshItemClick(vcl::TObject* Sender);
    void JPEGFileDecompressor1JPEGComment(TJPEGBase* Sender, const char* Comment);
    std::string ModifiedFileName; // "" when no unsaved edit is pending
    // Of the last JPEG file that any window loaded.
    std::string LastJPGComment;

    // MainSave.cpp: saving images.
    // With NextFree the image is a new file (a capture): it never replaces one, and when another
    // program takes FileName first it goes under the name that NextFree gives.
    int16_t SaveImageToFile(const std::string& FileName, const vcl::TNextFreeName& NextFree = {});
    void SaveButtonClick(vcl::TObject* Sender);
    void BMPJPGButtonClick(vcl::TObject* Sender);
    void SaveToFileButtonClick(vcl::TObject* Sender);
    void CompactmemoryItemClick(vcl::TObject* Sender);

    // MainJPEG.cpp: the JPEG settings window and the JPEG comment.
    void JPEGSettingsItemClick(vcl::TObject* Sender);
    void SetJPGCopyrightItemClick(vcl::TObject* Sender);

    // MainFiles.cpp: image file operations.
    void DeleteButtonClick(vcl::TObject* Sender);
    void CopyButtonClick(vcl::TObject* Sender);
    void CopyPictureToClipboard(const std::string& FileName, const vcl::TPicture& Picture);
    void RenameButtonClick(vcl::TObject* Sender);
    void RenameAllImageFilesItemClick(vcl::TObject* Sender);
    void DeleteAllImageFilesItemClick(vcl::TObject* Sender);
    void DeleteCorruptFilesItemClick(vcl::TObject* Sender);
    void ResequenceItemClick(vcl::TObject* Sender);
    void ResequenceFiles();

    // MainReports.cpp: reports.
    void ImageFileSizeInformationItemClick(vcl::TObject* Sender);
    void SystemColorDepthItemClick(vcl::TObject* Sender);
    void ListAllImageFilesItemClick(vcl::TObject* Sender);

    // MainView.cpp: the full-screen view, the slide show, the image viewer and the fit toggle.
    void FullViewButtonClick(vcl::TObject* Sender);
    void image2MouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, int X, int Y);
    void FileListBox1DblClick(vcl::TObject* Sender);
    void FileListBox1KeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
    void ViewAllImageFilesItemClick(vcl::TObject* Sender);
    void ViewOtherFilesItemClick(vcl::TObject* Sender);
    void FitFullViewtoScreenItemClick(vcl::TObject* Sender);

    // MainEdit.cpp: editing the preview picture (caption, resize, inversion), the reminder and
    // the caption font. Crop.cpp: the crop command.
    void CaptionButtonClick(vcl::TObject* Sender);
    void resizebuttonClick(vcl::TObject* Sender);
    void ResizeImage(float Factor);
    void InvertColorsItemClick(vcl::TObject* Sender);
    void cropbuttonClick(vcl::TObject* Sender);
    void ImageCaptionItemClick(vcl::TObject* Sender);
    void ShowReminderItemClick(vcl::TObject* Sender);
    void ShowModifiedReminder();

    // MainPrint.cpp: printing and the printer set-up. Pagsetup.cpp: the page setup window.
    void PrintImage();
    void PrintButtonClick(vcl::TObject* Sender);
    void PrintAllImageFilesItemClick(vcl::TObject* Sender); // Sender nil: no question
    void AbortPrintingItemClick(vcl::TObject* Sender);
    void PrinterSetupItemClick(vcl::TObject* Sender);
    void PageSetupItemClick(vcl::TObject* Sender);
    vcl::TPrinterSetupDialog* PrinterSetupDialog1;
    // Set by the abort command, cleared when a print command starts.
    bool PrintAbortRequested = false;

    // MainInterface.cpp: interface colours, toggles and their defaults.
    void MainWindowItemClick(vcl::TObject* Sender);
    void StatusLineItemClick(vcl::TObject* Sender);
    void HintColorItemClick(vcl::TObject* Sender);
    void HeadingsItemClick(vcl::TObject* Sender);
    void FileListBoxItemClick(vcl::TObject* Sender);
    void FileListBoxTextItemClick(vcl::TObject* Sender);
    void ShowStatusBarItemClick(vcl::TObject* Sender);
    void ShowApplicationHintsItemClick(vcl::TObject* Sender);
    void HideWindowScreenCopyingItemClick(vcl::TObject* Sender);
    void DefaultsItemClick(vcl::TObject* Sender);

    // MainPrograms.cpp: running programs, the notes, the about box.
    void exebuttonClick(vcl::TObject* Sender);
    void EditNotesItemClick(vcl::TObject* Sender);
    void HelpAbout(vcl::TObject* Sender);
    vcl::TOpenDialog* OpenDialog1;
    TControlMenuItem* ControlMenuItem1;

  private:
    // Main.cpp
    void WireHandlers();
    void DispatchMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // MainCapture.cpp
    void WireCaptureCommands();
    std::string keyTrouble_;
    QAction* captureKeyStateSeparator_;

    // MainPreview.cpp
    void WirePreviewCommands();
    // The list's names, first to last.
    std::vector<std::string> ListedNames() const;

    // MainSave.cpp
    void WireSaveCommands();
    // The bitmap the preview shows; nullptr when it holds none.
    vcl::TBitmap* PreviewBitmap();
    void WriteImage(const std::string& FileName, bool asJPEG, const vcl::TNextFreeName& NextFree);

    // MainJPEG.cpp
    void WireJPEGCommands();

    // MainFiles.cpp
    void WireFileCommands();
    // A typed new name applied to a stored file. Asked is the file's identity before the
    // question: a name that meanwhile holds another file is not renamed.
    bool RenameStoredFile(const std::string& OldName, const std::string& Typed,
                          const std::optional<vcl::TFileIdentity>& Asked);

    // MainReports.cpp
    void WireReportCommands();

    // MainView.cpp
    void WireViewCommands();

    // MainEdit.cpp
    void WireEditCommands();
    // The last steps of every edit; Refit sizes the preview's panel to the new picture.
    void FinishEdit(bool Refit);
    // The preview takes over the edited pixels; a loaded JPEG picture stays one.
    void TakeOverPicture(const vcl::TBitmap& Result);
    // The caption font as the settings give it.
    static vcl::TFont CaptionFont();

    // MainPrint.cpp
    void WirePrintCommands();

    // MainInterface.cpp
    void WireInterfaceCommands();
    // The six interface colours painted on the controls that show them.
    void PaintInterfaceColors(const TSettings& colors);
    void PaintMainWindowColor(vcl::TColor color);
    void PaintHeadingsColor(vcl::TColor color);
    void ShowStatusBar(bool on);
    void ShowApplicationHints(bool on);

    // MainPrograms.cpp
    void WireProgramCommands();
};

extern TMainForm* MainForm;
