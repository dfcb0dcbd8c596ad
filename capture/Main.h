// The main window: the image store's list and preview, the menus, and the program's settings
// applied to the window.
#pragma once

#include "CtrlMenu.h"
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
#include <win/Library.h>

#include <cstdint>
#include <optional>
#include <string>

using vcl::TObject;

// Set by the program's start.
extern std::string ProgramDir; // ends in "/"
extern std::string ImageDir;   // ProgramDir + "scrn-pix"
extern vcl::HCURSOR WaitCursor;
extern int16_t PreviewBoxWidth, PreviewBoxHeight;
extern int16_t PreviewPanelWidth, PreviewPanelHeight;
extern int16_t RestoreLeft, RestoreTop;

// The hot-key library's entries, bound by name when the main window is created.
using TKBRegister = void (*)(HWND window, uint16_t message, uint16_t virtualKey);
using TKBUnRegister = void (*)();
extern HMODULE HotKeyLibraryHandle;
extern TKBRegister KBRegister;
extern TKBUnRegister KBUnRegister;
extern const char* const HotKeyLibraryName;

// The preview and the file it came from.
extern std::string ModifiedFileName; // "" when no unsaved edit is pending
extern std::string LastJPGComment;
extern vcl::HCURSOR SavedCursor;

// Set by the abort command, cleared when a print command starts.
extern bool PrintAbortRequested;

// The add-ons in the program directory.
using TOnDaxoSave = int16_t (*)(const char* path);
extern HMODULE AddonLibraryHandle;
extern bool AddonLoadFailed; // a failed load is not tried again until UnloadAddon
extern bool AddonLoaded;
extern TOnDaxoSave ondaxosave;
extern std::string AddonProgramPath;
extern bool RunAddonProgram;

// Results of SaveImageToFile.
constexpr int16_t srWritten = 0;
constexpr int16_t srOutOfMemory = 1;
constexpr int16_t srInOutError = 2;

class TMainForm : public vcl::TMainWindowForm, public Ui::TMainForm {
  public:
    explicit TMainForm(vcl::TComponent* owner);
    ~TMainForm() override;

    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, vcl::TCloseAction& Action);
    // What the close writes: the colours read back from the window, then the configuration
    // file. The end of a session writes it the same way.
    void SaveSettings();
    void FormKeyDown(TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
    void AppException(TObject* Sender, const vcl::Exception& E);
    void ShowHint(TObject* Sender);
    void FileExit(TObject* Sender);
    void HelpContents(TObject* Sender);
    void HelpSearch(TObject* Sender);
    void HelpHowToUse(TObject* Sender);

    void WMRestorePosition();
    void WMRemoteCommand(int32_t Code);

    // The capture road.
    void WMCaptureKey(WPARAM wParam, LPARAM lParam);
    void RequestCapture(bool Active, bool Client, HWND Wnd);
    void image2Capture(TObject* Sender);
    void byHandleItemClick(TObject* Sender);
    void byTitleItemClick(TObject* Sender);
    void LoadAddon(const std::string& Path);
    void UnloadAddon();
    // The add-ons of the program directory, found by name without regard to case as modules
    // are: AddonProgramPath and RunAddonProgram, and the library loaded when it is there.
    void CheckAddonProgram();
    void LoadAddonIfPresent();
    void RunCommandLine(const std::string& CommandLine);

    // The file list and the preview.
    void FileListBox1Click(TObject* Sender);
    void ClearPreview();
    // Sizes the preview's frame to the picture fitted into the preview box.
    void FitPreviewPanel();
    void RefreshItemClick(TObject* Sender);
    void JPEGFileDecompressor1JPEGComment(TJPEGBase* Sender, const char* Comment);

    // Saving images.
    // With NextFree the image is a new file (a capture): it never replaces one, and when another
    // program takes FileName first it goes under the name that NextFree gives.
    int16_t SaveImageToFile(const std::string& FileName, const vcl::TNextFreeName& NextFree = {});
    void SaveButtonClick(TObject* Sender);
    void BMPJPGButtonClick(TObject* Sender);
    void SaveToFileButtonClick(TObject* Sender);
    void CompactmemoryItemClick(TObject* Sender);

    // The JPEG settings window and the JPEG comment.
    void JPEGSettingsItemClick(TObject* Sender);
    void SetJPGCopyrightItemClick(TObject* Sender);
    // Image file operations and reports.
    void DeleteButtonClick(TObject* Sender);
    void CopyButtonClick(TObject* Sender);
    void CopyPictureToClipboard(const std::string& FileName, const vcl::TPicture& Picture);
    void RenameButtonClick(TObject* Sender);
    void RenameAllImageFilesItemClick(TObject* Sender);
    void DeleteAllImageFilesItemClick(TObject* Sender);
    void DeleteCorruptFilesItemClick(TObject* Sender);
    void ResequenceItemClick(TObject* Sender);
    void ResequenceFiles();
    void ImageFileSizeInformationItemClick(TObject* Sender);
    void SystemColorDepthItemClick(TObject* Sender);
    void ListAllImageFilesItemClick(TObject* Sender);

    // The full-screen view, the slide show and the image viewer.
    void FullViewButtonClick(TObject* Sender);
    void image2MouseDown(TObject* Sender, vcl::TMouseButton Button, int X, int Y);
    void FileListBox1DblClick(TObject* Sender);
    void FileListBox1KeyDown(TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
    void ViewAllImageFilesItemClick(TObject* Sender);
    void ViewOtherFilesItemClick(TObject* Sender);

    // Editing the preview picture: caption, resize, inversion, crop, the reminder and its font.
    void CaptionButtonClick(TObject* Sender);
    void resizebuttonClick(TObject* Sender);
    void ResizeImage(float Factor);
    void InvertColorsItemClick(TObject* Sender);
    void cropbuttonClick(TObject* Sender);
    void ImageCaptionItemClick(TObject* Sender);
    void ShowReminderItemClick(TObject* Sender);
    void ShowModifiedReminder();

    // Printing, the printer set-up and the page setup window.
    void PrintImage();
    void PrintButtonClick(TObject* Sender);
    void PrintAllImageFilesItemClick(TObject* Sender); // Sender nil: no question
    void AbortPrintingItemClick(TObject* Sender);
    void PrinterSetupItemClick(TObject* Sender);
    void PageSetupItemClick(TObject* Sender);
    vcl::TPrinterSetupDialog* PrinterSetupDialog1;

    void ResetConfigurationItemClick(TObject* Sender);
    void DefaultsItemClick(TObject* Sender);

    void SetCaptureKey(uint16_t Key);
    void PrintScreenItemClick(TObject*) { SetCaptureKey(VK_SNAPSHOT); }
    void F5ItemClick(TObject*) { SetCaptureKey(VK_F5); }
    void F6ItemClick(TObject*) { SetCaptureKey(VK_F6); }
    void F7ItemClick(TObject*) { SetCaptureKey(VK_F7); }
    void F8ItemClick(TObject*) { SetCaptureKey(VK_F8); }

    void BindHotKeyLibrary();
    void FreeHotKeyLibrary();
    // What keeps the capture key from working (the library is missing, another program holds
    // the key) is shown until it works: on a line of the capture-key submenu and on the status
    // line whenever no hint is shown. The timer looks again while the library is bound.
    void ShowCaptureKeyState();
    const std::string& CaptureKeyTrouble() const { return keyTrouble_; }
    QAction* CaptureKeyStateItem;
    vcl::TTimer* CaptureKeyTimer;

    // Interface colours and toggles, running programs and the notes, the about box.
    void MainWindowItemClick(TObject* Sender);
    void StatusLineItemClick(TObject* Sender);
    void HintColorItemClick(TObject* Sender);
    void HeadingsItemClick(TObject* Sender);
    void FileListBoxItemClick(TObject* Sender);
    void FileListBoxTextItemClick(TObject* Sender);
    void ShowStatusBarItemClick(TObject* Sender);
    void ShowApplicationHintsItemClick(TObject* Sender);
    void FitFullViewtoScreenItemClick(TObject* Sender);
    void HideWindowScreenCopyingItemClick(TObject* Sender);
    void exebuttonClick(TObject* Sender);
    void EditNotesItemClick(TObject* Sender);
    void HelpAbout(TObject* Sender);
    vcl::TOpenDialog* OpenDialog1;
    TControlMenuItem* ControlMenuItem1;

    TJPEGFileCompressor* JPEGFileCompressor1;
    TJPEGFileDecompressor* JPEGFileDecompressor1;
    vcl::TColorDialog* ColorDialog1;
    vcl::TFontDialog* FontDialog1;
    vcl::TSaveDialog* SaveDialog1;

    // The JPEG settings into the codec components, as the start and the reset do it.
    void ApplyJPEGSettingsToCodec();

  private:
    void WireHandlers();
    void WireViewCommands();
    void WireEditCommands();
    void WireInterfaceCommands();
    // The last steps of every edit; Refit sizes the preview's panel to the new picture.
    void FinishEdit(bool Refit);
    // The preview takes over the edited pixels; a loaded JPEG picture stays one.
    void TakeOverPicture(const vcl::TBitmap& Result);
    void WirePrintCommands();
    void DispatchMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void RegisterCaptureKey();
    // The bitmap the preview shows; nullptr when it holds none.
    vcl::TBitmap* PreviewBitmap();
    void WriteImage(const std::string& FileName, bool asJPEG, const vcl::TNextFreeName& NextFree);
    // Image file operations: their wiring, and a typed new name applied to a stored file.
    void WireFileCommands();
    // Asked is the file's identity before the question: a name that meanwhile holds another
    // file is not renamed.
    bool RenameStoredFile(const std::string& OldName, const std::string& Typed,
                          const std::optional<vcl::TFileIdentity>& Asked);
    std::string keyTrouble_;
    QAction* captureKeyStateSeparator_;
};

extern TMainForm* MainForm;
