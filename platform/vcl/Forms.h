// The application object and forms. Every handler of the system's code is entered through
// TApplication::Dispatch, which hands exceptions to OnException: Qt never sees one.
#pragma once

#include "Colors.h"
#include "Components.h"
#include "SysUtils.h"
#include "VirtualKeys.h"

#include <win/Windows.h>

#include <QDialog>
#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QAbstractButton;
class QAbstractScrollArea;
class QAction;
class QKeyEvent;
class QLabel;

namespace vcl {
class TPopupMenu;
}

namespace vcl {

// Help commands.
constexpr int HELP_CONTEXT = 1;
constexpr int HELP_QUIT = 2;
constexpr int HELP_CONTENTS = 3;
constexpr int HELP_HELPONHELP = 4;
constexpr int HELP_KEY = 257;
constexpr int HELP_PARTIALKEY = 261;

// Shift state of key and mouse events.
enum TShiftStateBits : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = unsigned;

using TExceptionEvent = std::function<void(TObject* sender, const Exception& e)>;
// A handler for posted messages to one window: message, wParam, lParam.
using TMessageHandler = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;
// The help viewer: command, data (keyword); false when the help file cannot be shown.
using THelpHandler =
    std::function<bool(const std::string& helpFile, int command, const std::string& data)>;

class TApplication : public TComponent {
  public:
    // Creates the Qt application; there is one, reachable as vcl::Application.
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);
    std::string HelpFile;
    TExceptionEvent OnException;
    TNotifyEvent OnHint;
    const std::string& Hint() const { return hint_; }
    // Sets the hint text (the long part) and calls OnHint.
    void SetHint(const std::string& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show);
    void SetHintPause(int milliseconds);
    TColor HintColor() const { return hintColor_; }
    void SetHintColor(TColor color);

    // Makes every window of the program an icon.
    void Minimize();
    void ProcessMessages();
    bool HelpCommand(int command, const std::string& data);
    void SetHelpHandler(THelpHandler handler) { helpHandler_ = std::move(handler); }

    // Runs a handler; an exception it raises goes to HandleException.
    void Dispatch(const std::function<void()>& handler) noexcept;
    // OnException when assigned, else the standard exception box.
    void HandleException(const std::exception& e) noexcept;
    void ShowException(const Exception& e);

    QWidget* MainForm() const { return mainForm_; }
    void SetMainForm(QWidget* form) { mainForm_ = form; }
    // The message loop, until the main form has been closed. Shows the main form first.
    int Run();

    // The end of the session, however it comes, once WatchEndOfSession has been called. SIGTERM
    // and SIGHUP (a logout, a session manager that does not speak to the program) close the main
    // form as its close button does, from the message loop. The session manager's request to
    // save calls OnSaveSession; so does the loss of the display while the message loop runs, as
    // the last thing before the toolkit ends the program.
    TNotifyEvent OnSaveSession;
    void WatchEndOfSession();
    void Terminate();
    // Set once Terminate has been called: the windows are going away.
    bool Terminated() const { return terminated_; }

    // Routing of posted messages (X client messages) to a window's handler, in every event loop.
    void RegisterMessageHandler(HWND window, TMessageHandler handler);
    void UnregisterMessageHandler(HWND window);
    // Puts a handler in place of the window's one and returns the one it replaced (empty when
    // there was none); an empty handler removes the window's entry.
    TMessageHandler ReplaceMessageHandler(HWND window, TMessageHandler handler);
    // Delivers one message now, as the event filter does (tests use it too).
    bool DeliverMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    class EventFilter;
    static void SaveAtExit();
    std::unique_ptr<QApplication> qapp_;
    std::unique_ptr<EventFilter> filter_;
    std::map<HWND, TMessageHandler> handlers_;
    std::string title_;
    std::string hint_;
    bool showHint_ = true;
    TColor hintColor_ = clYellow;
    QWidget* mainForm_ = nullptr;
    bool running_ = false;
    bool terminated_ = false;
    THelpHandler helpHandler_;
};

extern TApplication* Application;

TShiftState ShiftStateOf(const QKeyEvent* event);

// Wiring of Qt signals to the system's handlers, through the dispatcher.
void OnClick(QAbstractButton* button, TObject* sender, TNotifyEvent handler);
void OnClick(QAction* action, TObject* sender, TNotifyEvent handler);
// A form's own handler, with the form as Sender.
template <class Control, class Form>
void OnClick(Control* control, Form* form, void (Form::*handler)(TObject*)) {
    OnClick(control, form, [form, handler](TObject* s) { (form->*handler)(s); });
}
// "short|long": the short text becomes the pop-up hint, the long one the status-line hint.
void SetHint(QWidget* widget, const std::string& hint);
void SetHint(QAction* action, const std::string& hint);

// Colour properties of controls: the value set is kept as given, so it reads back unchanged.
void SetColor(QWidget* widget, TColor color);
TColor GetColor(QWidget* widget, TColor fallback);
void SetFontColor(QWidget* widget, TColor color);
TColor GetFontColor(QWidget* widget, TColor fallback);

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TKeyEvent = std::function<void(TObject* sender, uint16_t& key, TShiftState shift)>;

// A form's border: none, a fixed single line, a sizeable frame, or a fixed dialog frame; and
// the buttons on its caption bar.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TBorderIconBits : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = unsigned;

// The old platform's frame of a sizeable window, which a form's Width and Height include.
constexpr int FormFrameWidth = 4;
constexpr int FormCaptionHeight = 20;

// What forms of either kind share: colour, key preview, close event, hints to the status line.
// QtBase is the Qt window class the form is made of.
template <class QtBase> class TCustomForm : public QtBase, public TComponent {
  public:
    explicit TCustomForm(TComponent* owner);
    HWND Handle() { return static_cast<HWND>(this->winId()); }
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    // The form's outer size, frame and caption included; the window's own area is the rest.
    int Width() const { return this->width() + 2 * FormFrameWidth; }
    int Height() const { return this->height() + 2 * FormFrameWidth + FormCaptionHeight; }
    void SetSize(int width, int height) {
        this->resize(width - 2 * FormFrameWidth, height - 2 * FormFrameWidth - FormCaptionHeight);
    }
    // A fixed border (bsSingle, bsDialog) keeps the size the form has, its designed one.
    void SetBorderStyle(TFormBorderStyle style, TBorderIcons icons);
    // The width of the window's own area; a fixed border stays fixed at the new width.
    void SetClientWidth(int width);
    // Paints what is pending now, so the screen shows the form as it is.
    void Update();

    bool KeyPreview = false;
    // Shown on a right click or the menu key over the form where no control takes it.
    TPopupMenu* PopupMenu = nullptr;
    TKeyEvent OnKeyDown;
    TCloseEvent OnClose;
    // The program's showing and hiding of the form (not the window manager's icon and restore),
    // a change of its size, and presses and double clicks on the form where no control takes
    // them.
    TNotifyEvent OnShow, OnHide, OnResize, OnDblClick;
    TMouseEvent OnMouseDown;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    TColor color_ = clBtnFace;
    TFormBorderStyle borderStyle_ = bsSizeable;
};

extern template class TCustomForm<QMainWindow>;
extern template class TCustomForm<QDialog>;

// The main window; closing it ends the message loop.
using TMainWindowForm = TCustomForm<QMainWindow>;

// A secondary window, shown modally or not.
class TForm : public TCustomForm<QDialog> {
  public:
    using TCustomForm<QDialog>::TCustomForm;
    int ShowModal();
};

} // namespace vcl

namespace vcl {
// A button's picture from XPM data.
void SetGlyph(QAbstractButton* button, const char* const* xpm);
// A label's picture from XPM data.
void SetPicture(QLabel* label, const char* const* xpm);
// Width of one line of text in the control's font, in pixels.
int TextWidth(const QWidget* control, const QString& text);
// How far the scroll box's contents are scrolled to the right and down.
POINT ScrollPosition(const QAbstractScrollArea* box);
} // namespace vcl
