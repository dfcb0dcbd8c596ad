// Message boxes and input boxes. They run a nested event loop; tests put a backend of their own in
// place of the Qt one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vcl {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbHelp = 1u << 8,
};
using TMsgDlgButtons = unsigned; // an or-ed set of TMsgDlgBtn
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

// Modal results.
constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
              mrNo = 7, mrAll = 8;

// What a dialog shows: the system's text values (Windows-1252 bytes) and the paths put into them
// (the file system's bytes), each turned into the screen's characters its own way.
class TDialogText {
  public:
    TDialogText(const std::string& text); // a text value
    TDialogText(const char* text);
    static TDialogText Path(const std::string& path);
    TDialogText& operator+=(const TDialogText& more) {
        shown_ += more.shown_;
        return *this;
    }
    friend TDialogText operator+(TDialogText a, const TDialogText& b) { return a += b; }
    // The characters shown, in UTF-8.
    const std::string& Shown() const { return shown_; }

  private:
    TDialogText() = default;
    std::string shown_;
};

int MessageDlg(const TDialogText& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext);
void ShowMessage(const TDialogText& msg);
// The room of an edit field that takes text of any length.
constexpr size_t AnyLength = static_cast<size_t>(-1);
// The typed text (a text value), or defaultValue when cancelled. The edit field takes maxLength
// characters.
std::string InputBox(const TDialogText& caption, const TDialogText& prompt,
                     const std::string& defaultValue, size_t maxLength = AnyLength);
// True and the typed text in value on OK; false and value unchanged on Cancel.
bool InputQuery(const TDialogText& caption, const TDialogText& prompt, std::string& value,
                size_t maxLength = AnyLength);
// The same for a file name or a command line: the value is the file system's bytes. A value
// taken as it was shown keeps its bytes, also those that the locale's codec cannot show.
std::string InputPathBox(const TDialogText& caption, const TDialogText& prompt,
                         const std::string& defaultPath);
bool InputPathQuery(const TDialogText& caption, const TDialogText& prompt, std::string& path);

enum TInputKind { ikText, ikPath };

// Texts reach a backend as they are shown, in UTF-8; the value keeps its kind's bytes.
class TDialogBackend {
  public:
    virtual ~TDialogBackend() = default;
    virtual int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons) = 0;
    virtual bool InputQuery(const std::string& caption, const std::string& prompt,
                            std::string& value, TInputKind kind, size_t maxLength) = 0;
};
// The backend in use (Qt dialogs unless a test set another); nullptr restores the Qt one.
void SetDialogBackend(TDialogBackend* backend);
TDialogBackend& DialogBackend();

} // namespace vcl
