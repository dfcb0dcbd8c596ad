#include "Forms.h"

#include "ColorConversion.h"
#include "Dialogs.h"
#include "FormFonts.h"
#include "Image.h"
#include "Menus.h"
#include "Text.h"

#include <win/XMessages.h>

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QStatusTipEvent>
#include <QStyleFactory>
#include <QToolTip>
#include <QWindow>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <type_traits>
#include <unistd.h>

namespace vcl {

TApplication* Application = nullptr;

namespace {
// The pop-up hint delay is a style hint in Qt.
class THintStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    int wakeUpDelay = 500;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return wakeUpDelay;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
THintStyle* hintStyle = nullptr;
} // namespace

// Posted messages arrive as X client messages in whichever event loop runs; they are taken
// off the X stream here and handed to the handler through Qt's own queue, so a handler that
// opens a modal loop never runs inside Qt's X event processing. Tool tips are held back while
// hints are off.
class TApplication::EventFilter : public QObject, public QAbstractNativeEventFilter {
  public:
    explicit EventFilter(TApplication& app) : app_(app) {}
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        win::PostedMessage m;
        if (!win::DecodePostedMessage(static_cast<xcb_generic_event_t*>(message), m)) return false;
        if (!app_.handlers_.count(m.window)) return false;
        QMetaObject::invokeMethod(
            qApp, [this, m] { app_.DeliverMessage(m.window, m.message, m.wParam, m.lParam); },
            Qt::QueuedConnection);
        return true;
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip && !app_.showHint_) return true;
        // A form's resource sets its fonts as it is made, before anything is measured.
        if (event->type() == QEvent::FontChange && watched->isWidgetType())
            UseFormFontPixels(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

  private:
    TApplication& app_;
};

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr) {
    qapp_ = std::make_unique<QApplication>(argc, argv);
    qapp_->setQuitOnLastWindowClosed(false);
    hintStyle = new THintStyle(QStyleFactory::create("Fusion"));
    qapp_->setStyle(hintStyle);
    // The old platform's font names stand for the desktop's sans-serif font.
    QString sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    QFont::insertSubstitution("MS Sans Serif", sans);
    QFont::insertSubstitution("System", sans);
    filter_ = std::make_unique<EventFilter>(*this);
    qapp_->installNativeEventFilter(filter_.get());
    qapp_->installEventFilter(filter_.get());
    SetHintColor(hintColor_);
    Application = this;
}

TApplication::~TApplication() {
    // The forms go first, the last created first (TComponent), while Qt is still up.
    while (!Components().empty())
        delete Components().back();
    qapp_->removeNativeEventFilter(filter_.get());
    if (Application == this) Application = nullptr;
}

void TApplication::SetTitle(const std::string& title) {
    // Window titles are the system's own texts: the toolkit would append a display name.
    title_ = title;
}

void TApplication::SetHint(const std::string& hint) {
    hint_ = hint;
    if (OnHint) OnHint(this);
}

void TApplication::SetShowHint(bool show) {
    showHint_ = show;
    if (!show) QToolTip::hideText();
}

void TApplication::SetHintPause(int milliseconds) {
    QToolTip::hideText();
    hintStyle->wakeUpDelay = milliseconds;
}

void TApplication::SetHintColor(TColor color) {
    hintColor_ = color;
    QPalette pal = QToolTip::palette();
    pal.setColor(QPalette::ToolTipBase, ToQColor(color));
    pal.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(pal);
}

void TApplication::Minimize() {
    if (mainForm_) mainForm_->showMinimized();
}

void TApplication::ProcessMessages() {
    QApplication::processEvents();
}

bool TApplication::HelpCommand(int command, const std::string& data) {
    return helpHandler_ ? helpHandler_(HelpFile, command, data) : false;
}

void TApplication::Dispatch(const std::function<void()>& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        HandleException(Exception("Unknown exception"));
    }
}

void TApplication::HandleException(const std::exception& e) noexcept {
    try {
        const Exception* ex = dynamic_cast<const Exception*>(&e);
        std::unique_ptr<Exception> converted;
        if (!ex) {
            if (dynamic_cast<const std::bad_alloc*>(&e))
                converted = std::make_unique<EOutOfMemory>();
            else
                converted = std::make_unique<Exception>(e.what());
            ex = converted.get();
        }
        if (OnException) {
            try {
                OnException(this, *ex);
                return;
            } catch (const Exception& inner) {
                ShowException(inner);
                return;
            } catch (const std::exception& inner) {
                ShowException(Exception(inner.what()));
                return;
            }
        }
        ShowException(*ex);
    } catch (...) {
        // Nothing more can be told; the program goes on.
    }
}

void TApplication::ShowException(const Exception& e) {
    MessageDlg(e.Message(), mtError, mbOK, 0);
}

int TApplication::Run() {
    if (mainForm_ && !mainForm_->isVisible()) mainForm_->show();
    running_ = true;
    int result = qapp_->exec();
    running_ = false;
    return result;
}

namespace {
// The signal handler only writes to this pipe; the message loop reads it.
int endSignalPipe[2] = {-1, -1};

void OnEndSignal(int) {
    int saved = errno;
    char byte = 1;
    ssize_t written = ::write(endSignalPipe[1], &byte, 1);
    (void)written; // a full pipe already holds a wake-up
    errno = saved;
}
} // namespace

void TApplication::WatchEndOfSession() {
    if (endSignalPipe[0] >= 0 || ::pipe2(endSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(endSignalPipe[0], QSocketNotifier::Read, qapp_.get());
    QObject::connect(notifier, &QSocketNotifier::activated, qapp_.get(), [this] {
        char bytes[16];
        while (::read(endSignalPipe[0], bytes, sizeof bytes) > 0) {
        }
        if (terminated_) return;
        if (mainForm_)
            Dispatch([this] { mainForm_->close(); });
        else
            Terminate();
    });
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);

    // The session manager waits for the answer: the handler runs at once.
    QObject::connect(
        qapp_.get(), &QGuiApplication::commitDataRequest, qapp_.get(),
        [this](QSessionManager&) {
            if (OnSaveSession) Dispatch([this] { OnSaveSession(this); });
        },
        Qt::DirectConnection);
    std::atexit(SaveAtExit);
}

// The toolkit ends the program with exit() when its display connection breaks: nothing can be
// shown any more, but the settings can still be written.
void TApplication::SaveAtExit() {
    if (!Application || !Application->running_ || Application->terminated_) return;
    if (!Application->OnSaveSession) return;
    try {
        Application->OnSaveSession(Application);
    } catch (...) {
        // The program is ending; there is no one left to tell.
    }
}

void TApplication::Terminate() {
    terminated_ = true;
    QCoreApplication::quit();
}

void TApplication::RegisterMessageHandler(HWND window, TMessageHandler handler) {
    handlers_[window] = std::move(handler);
}

void TApplication::UnregisterMessageHandler(HWND window) {
    handlers_.erase(window);
}

TMessageHandler TApplication::ReplaceMessageHandler(HWND window, TMessageHandler handler) {
    TMessageHandler previous;
    if (auto it = handlers_.find(window); it != handlers_.end()) previous = std::move(it->second);
    if (handler)
        handlers_[window] = std::move(handler);
    else
        handlers_.erase(window);
    return previous;
}

bool TApplication::DeliverMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = handlers_.find(window);
    if (it == handlers_.end()) return false;
    TMessageHandler handler = it->second; // the handler may unregister itself
    Dispatch([&] { handler(message, wParam, lParam); });
    return true;
}

TShiftState ShiftStateOf(const QKeyEvent* event) {
    TShiftState s = 0;
    if (event->modifiers() & Qt::ShiftModifier) s |= ssShift;
    if (event->modifiers() & Qt::AltModifier) s |= ssAlt;
    if (event->modifiers() & Qt::ControlModifier) s |= ssCtrl;
    return s;
}

void OnClick(QAbstractButton* button, TObject* sender, TNotifyEvent handler) {
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [sender, handler] { Application->Dispatch([&] { handler(sender); }); });
}

void OnClick(QAction* action, TObject* sender, TNotifyEvent handler) {
    // A menu item's check mark is its handler's to set: Qt's own toggle is undone first.
    QObject::connect(action, &QAction::triggered, action, [action, sender, handler](bool checked) {
        if (action->isCheckable()) action->setChecked(!checked);
        Application->Dispatch([&] { handler(sender); });
    });
}

namespace {
std::pair<QString, QString> SplitHint(const std::string& hint) {
    QString text = FromAnsi(hint);
    qsizetype bar = text.indexOf('|');
    if (bar < 0) return {text, text};
    return {text.left(bar), text.mid(bar + 1)};
}
} // namespace

void SetHint(QWidget* widget, const std::string& hint) {
    auto [shortHint, longHint] = SplitHint(hint);
    widget->setToolTip(shortHint);
    widget->setStatusTip(longHint);
}

void SetHint(QAction* action, const std::string& hint) {
    auto [shortHint, longHint] = SplitHint(hint);
    action->setToolTip(shortHint);
    action->setStatusTip(longHint);
}

namespace {
// Fills a control's own background with its colour before the control paints, so that the
// colour reaches none of the controls inside it (a palette would).
class BackgroundFill : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* w = static_cast<QWidget*>(watched);
            QPainter p(w);
            p.fillRect(static_cast<QPaintEvent*>(event)->rect(), ToQColor(GetColor(w, clBtnFace)));
        }
        return false;
    }
};
} // namespace

void SetColor(QWidget* widget, TColor color) {
    widget->setProperty("vclColor", color);
    if (qobject_cast<QAbstractScrollArea*>(widget)) {
        // A list's colour is that of its items' ground.
        QPalette pal = widget->palette();
        pal.setColor(QPalette::Window, ToQColor(color));
        pal.setColor(QPalette::Base, ToQColor(color));
        widget->setPalette(pal);
        widget->setAutoFillBackground(true);
        return;
    }
    if (!widget->property("vclFilled").toBool()) {
        widget->setProperty("vclFilled", true);
        widget->installEventFilter(new BackgroundFill(widget));
    }
    widget->update();
}

TColor GetColor(QWidget* widget, TColor fallback) {
    QVariant v = widget->property("vclColor");
    return v.isValid() ? v.toInt() : fallback;
}

void SetFontColor(QWidget* widget, TColor color) {
    widget->setProperty("vclFontColor", color);
    QPalette pal = widget->palette();
    QColor c = ToQColor(color);
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    pal.setColor(QPalette::ButtonText, c);
    widget->setPalette(pal);
}

TColor GetFontColor(QWidget* widget, TColor fallback) {
    QVariant v = widget->property("vclFontColor");
    return v.isValid() ? v.toInt() : fallback;
}

namespace {
// A key event is previewed once, at the widget that has the focus (or the form itself), not
// again as it propagates to the parents.
bool IsPreviewTarget(QWidget* form, QObject* watched) {
    auto* w = qobject_cast<QWidget*>(watched);
    // A disabled window takes no keys, previewed or not.
    if (!w || w->window() != form || !w->isEnabled()) return false;
    QWidget* focus = QApplication::focusWidget();
    return focus ? w == focus : w == form;
}

// Qt asks for a context menu ahead of the Menu key's press, where the window system delivers
// the key first: a form that previews keys holds the request back until its key handler has
// seen the key.
bool requestingContextMenu = false;

bool IsMenuKeyRequest(QEvent* event) {
    return event->type() == QEvent::ContextMenu && !requestingContextMenu &&
           static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
}

void RequestContextMenu(QWidget* widget) {
    const QPoint at = QCursor::pos();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, widget->mapFromGlobal(at), at);
    const QScopedValueRollback requesting(requestingContextMenu, true);
    QApplication::sendEvent(widget, &request);
}

bool HandleStatusTip(QEvent* event) {
    if (event->type() != QEvent::StatusTip) return false;
    std::string tip = ToAnsi(static_cast<QStatusTipEvent*>(event)->tip());
    Application->Dispatch([&] { Application->SetHint(tip); });
    return true;
}
} // namespace

template <class QtBase> TCustomForm<QtBase>::TCustomForm(TComponent* owner) : TComponent(owner) {
    qApp->installEventFilter(this);
}

template <class QtBase> void TCustomForm<QtBase>::SetColor(TColor color) {
    color_ = color;
    // A main window's colour is its client area's: the menu bar keeps its own.
    QWidget* client = this;
    if constexpr (std::is_base_of_v<QMainWindow, QtBase>)
        if (this->centralWidget()) client = this->centralWidget();
    vcl::SetColor(client, color);
}

namespace {
// A menu's hint is its own; the toolkit shows the hint of the item that opens it, in the menu
// bar or in the menu above.
void GiveMenuHintsToTheirItems(QWidget* form) {
    for (QMenu* menu : form->findChildren<QMenu*>())
        if (menu->menuAction()->statusTip().isEmpty())
            menu->menuAction()->setStatusTip(menu->statusTip());
}
} // namespace

template <class QtBase> bool TCustomForm<QtBase>::event(QEvent* event) {
    if (HandleStatusTip(event)) return true;
    if (event->type() == QEvent::ContextMenu && PopupMenu) {
        const QPoint at = static_cast<QContextMenuEvent*>(event)->globalPos();
        PopupMenu->Popup(at.x(), at.y());
        return true;
    }
    if (event->type() == QEvent::Polish) GiveMenuHintsToTheirItems(this);
    const bool byProgram = !event->spontaneous();
    if (event->type() == QEvent::Show && byProgram && OnShow)
        Application->Dispatch([this] { OnShow(this); });
    if (event->type() == QEvent::Hide && byProgram && OnHide)
        Application->Dispatch([this] { OnHide(this); });
    if (event->type() == QEvent::MouseButtonPress && OnMouseDown) {
        MouseDown(this, OnMouseDown, static_cast<QMouseEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && OnDblClick) {
        Application->Dispatch([this] { OnDblClick(this); });
        return true;
    }
    const bool handled = QtBase::event(event);
    if (event->type() == QEvent::Resize && OnResize)
        Application->Dispatch([this] { OnResize(this); });
    return handled;
}

template <class QtBase> bool TCustomForm<QtBase>::eventFilter(QObject* watched, QEvent* event) {
    const bool keyPress = event->type() == QEvent::KeyPress;
    if (KeyPreview && OnKeyDown && (keyPress || IsMenuKeyRequest(event)) &&
        IsPreviewTarget(this, watched)) {
        if (!keyPress) return true;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        uint16_t key = VirtualKeyOf(keyEvent);
        TShiftState shift = ShiftStateOf(keyEvent);
        Application->Dispatch([&] { OnKeyDown(this, key, shift); });
        // A handler that sets the key to 0 has consumed it.
        if (key == 0) return true;
        if (keyEvent->key() == Qt::Key_Menu) RequestContextMenu(static_cast<QWidget*>(watched));
    }
    return QtBase::eventFilter(watched, event);
}

template <class QtBase> void TCustomForm<QtBase>::closeEvent(QCloseEvent* event) {
    TCloseAction action = caHide;
    if (OnClose) Application->Dispatch([&] { OnClose(this, action); });
    if (action == caNone) {
        event->ignore();
        return;
    }
    event->accept();
    if (Application && Application->MainForm() == this) Application->Terminate();
}

namespace {
// A form that can become an icon, and one without a border, are ordinary top-level windows to
// the window manager; any other form is a dialog, which managers give no minimise button.
Qt::WindowFlags BorderFlags(TFormBorderStyle style, TBorderIcons icons) {
    if (style == bsNone) return Qt::Window | Qt::FramelessWindowHint;
    Qt::WindowFlags flags = (icons & biMinimize) ? Qt::Window : Qt::Dialog;
    flags |= Qt::WindowTitleHint;
    // Without the hint the window manager adds its default buttons.
    if (icons == 0) flags |= Qt::CustomizeWindowHint;
    if (icons & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (icons & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
    if (icons & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

bool IsFixedBorder(TFormBorderStyle style) {
    return style == bsSingle || style == bsDialog;
}
} // namespace

template <class QtBase>
void TCustomForm<QtBase>::SetBorderStyle(TFormBorderStyle style, TBorderIcons icons) {
    borderStyle_ = style;
    this->setWindowFlags(BorderFlags(style, icons));
    if (IsFixedBorder(style)) this->setFixedSize(this->size());
}

template <class QtBase> void TCustomForm<QtBase>::SetClientWidth(int width) {
    if (IsFixedBorder(borderStyle_))
        this->setFixedWidth(width);
    else
        this->resize(width, this->height());
}

template <class QtBase> void TCustomForm<QtBase>::Update() {
    this->repaint();
    // Other windows' pending paints too: a window just closed leaves nothing behind it. Input
    // waits, so no handler runs from here.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

template class TCustomForm<QMainWindow>;
template class TCustomForm<QDialog>;

} // namespace vcl

namespace vcl {
void SetGlyph(QAbstractButton* button, const char* const* xpm) {
    button->setIcon(QIcon(QPixmap(xpm)));
    button->setIconSize(QSize(16, 16));
}
void SetPicture(QLabel* label, const char* const* xpm) {
    label->setPixmap(QPixmap(xpm));
}
int TextWidth(const QWidget* control, const QString& text) {
    return control->fontMetrics().horizontalAdvance(text);
}
POINT ScrollPosition(const QAbstractScrollArea* box) {
    return {box->horizontalScrollBar()->value(), box->verticalScrollBar()->value()};
}
int TForm::ShowModal() {
    // A modal window belongs to the window it is opened from: window managers keep a dialog of
    // the whole program above all of its windows but its own, so another modal window opened
    // from it would lie below it.
    QWidget* from = QApplication::activeModalWidget();
    if (!from) from = QApplication::activeWindow();
    if (from && from != this) {
        winId();
        windowHandle()->setTransientParent(from->windowHandle());
    }
    return exec();
}

} // namespace vcl
