// The dispatcher, posted messages across the X server, hints, alignment, borders, screen
// centring, form fonts, cursors and key codes.
#include <gtest/gtest.h>

#include <tests/support/TestSupport.h>
#include <tests/support/ScriptedDialogs.h>

#include <vcl/Align.h>
#include <vcl/Cursors.h>
#include <vcl/Dialogs.h>
#include <vcl/Forms.h>
#include <vcl/Screen.h>
#include <win/DeviceCaps.h>
#include <win/Messages.h>
#include <win/WindowServices.h>
#include <win/XConnection.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusTipEvent>

#include <optional>

using namespace vcl;
using testing_support::TScriptedDialogs;
using namespace std::chrono_literals;

// Drives the form layer on a running X server and compares what the program, Qt and the server
// each end up with. Much of the state is global: the tests set handlers, a title or a cursor on
// the shared Application or display, so each such test puts back an empty value or the default for
// those that follow. Results that travel through the server or the event loop come later than the
// call that causes them, so those tests wait for a condition with a time limit before they
// compare. Synchronous results, such as a sent event or a cursor change, are compared at once.
TEST(Dispatch, ExceptionsReachOnExceptionOrTheStandardBox) {
    TScriptedDialogs dialogs;
    std::string seen;
    Application->OnException = [&](TObject*, const Exception& e) { seen = e.Message(); };
    Application->Dispatch([] { throw EInOutError("disk full", 28); });
    EXPECT_EQ(seen, "disk full");
    // The handler takes an Exception, so a standard exception has to be wrapped before it gets
    // there: its what() text becomes the message. For std::bad_alloc the message is the fixed "Out
    // of memory" instead of the library's text.
    Application->Dispatch([] { throw std::runtime_error("plain"); });
    EXPECT_EQ(seen, "plain");
    Application->Dispatch([] { throw std::bad_alloc(); });
    EXPECT_EQ(seen, "Out of memory");

    // Without a handler the text goes to an error box, which the scripted dialogs record. A
    // history of exactly one entry also proves that the three exceptions handled above opened no
    // box.
    Application->OnException = nullptr;
    Application->Dispatch([] { throw Exception("boxed"); });
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].text, "boxed");
    EXPECT_EQ(dialogs.History()[0].type, mtError);
}

TEST(PostedMessages, ArriveThroughTheServerInOrderAndOnlyForTheirWindow) {
    TMainWindowForm form(nullptr);
    form.show();
    HWND window = form.Handle();
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> got;
    // The lambda holds a reference to the local vector, so the handler has to be unregistered
    // before the test returns.
    Application->RegisterMessageHandler(
        window, [&](UINT m, WPARAM w, LPARAM l) { got.emplace_back(m, w, l); });
    // Negative values and one with its top bit set show that signs and high bits survive the trip
    // through the server.
    ASSERT_TRUE(win::PostMessage(window, 1028, -16, 0));
    ASSERT_TRUE(win::PostMessage(window, 1024, -32768, static_cast<LPARAM>(0xE0000001u)));
    // Window 0 is refused at the call itself, so two messages are expected below, not three.
    EXPECT_FALSE(win::PostMessage(0, 1028, 0, 0));
    ASSERT_TRUE(testing_support::WaitUntil([&] { return got.size() == 2; }, 5s));
    EXPECT_EQ(got[0], std::make_tuple(1028u, -16, 0));
    EXPECT_EQ(got[1], std::make_tuple(1024u, -32768, static_cast<LPARAM>(0xE0000001u)));
    Application->UnregisterMessageHandler(window);
}

TEST(PostedMessages, AHandlerThatThrowsGoesToOnException) {
    TMainWindowForm form(nullptr);
    form.show();
    std::string seen;
    Application->OnException = [&](TObject*, const Exception& e) { seen = e.Message(); };
    // The throw happens while the event loop delivers the message, long after PostMessage has
    // returned true. It must end in OnException and not unwind through the loop.
    Application->RegisterMessageHandler(
        form.Handle(), [](UINT, WPARAM, LPARAM) { throw Exception("in handler"); });
    ASSERT_TRUE(win::PostMessage(form.Handle(), 1025, 0, 0));
    EXPECT_TRUE(testing_support::WaitUntil([&] { return !seen.empty(); }, 5s));
    EXPECT_EQ(seen, "in handler");
    Application->UnregisterMessageHandler(form.Handle());
    Application->OnException = nullptr;
}

TEST(Hints, ShortPartPopsUpAndLongPartGoesToOnHint) {
    TMainWindowForm form(nullptr);
    auto* label = new QLabel(&form);
    // The bar splits the hint: the part before it becomes the tool tip, the part after it the
    // status tip. A text without a bar, as in the second call, serves as both.
    SetHint(label, "Page Setup|Set desired printed image size");
    EXPECT_EQ(label->toolTip(), "Page Setup");
    EXPECT_EQ(label->statusTip(), "Set desired printed image size");
    SetHint(label, "Rename selected file");
    EXPECT_EQ(label->toolTip(), label->statusTip());

    std::string shown;
    // OnHint passes only the sender, so the handler reads the text from Application->Hint(), which
    // must be set before the handler is called.
    Application->OnHint = [&](TObject*) { shown = Application->Hint(); };
    QStatusTipEvent tip("Set desired printed image size");
    QCoreApplication::sendEvent(&form, &tip);
    EXPECT_EQ(shown, "Set desired printed image size");
    Application->OnHint = nullptr;
}

TEST(Align, TopBottomAndClientFollowTheParent) {
    QWidget parent;
    parent.resize(300, 200);
    auto* top = new QWidget(&parent);
    // Only the height of 33 matters here; alignment replaces the width of 10 with the parent's.
    top->resize(10, 33);
    auto* bottom = new QWidget(&parent);
    bottom->resize(10, 23);
    auto* client = new QWidget(&parent);
    SetAlign(top, alTop);
    SetAlign(bottom, alBottom);
    SetAlign(client, alClient);
    parent.show();
    parent.resize(488, 280);
    // The new width of the top widget is the sign that the parent's resize has been laid out. The
    // bottom then starts at 280 - 23 = 257, and the client gets the 280 - 33 - 23 = 224 rows
    // between them.
    ASSERT_TRUE(testing_support::WaitUntil([&] { return top->width() == 488; }, 2s));
    EXPECT_EQ(top->geometry(), QRect(0, 0, 488, 33));
    EXPECT_EQ(bottom->geometry(), QRect(0, 257, 488, 23));
    EXPECT_EQ(client->geometry(), QRect(0, 33, 488, 224));
    // A hidden widget gives up its strip, so the client grows by 23 to 247. There is no wait here:
    // the layout must be redone before hide() returns.
    bottom->hide();
    EXPECT_EQ(client->geometry(), QRect(0, 33, 488, 247));
}

namespace {
// What the window asks of the window manager's frame (Motif hints): the functions offered.
constexpr uint32_t FuncClose = 32, FuncMinimize = 8, FuncMaximize = 16, HintsFunctions = 1;
// Reads the hints back from the server, so the test sees what was really published for the window.
// Gives nullopt if the property is absent or too short to hold both the flags and the functions.
std::optional<uint32_t> FrameFunctions(HWND window) {
    const win::XDisplay& d = win::Display();
    xcb_atom_t hints = win::Atom("_MOTIF_WM_HINTS");
    // The length of 5 counts 32-bit units, so at most 20 bytes are returned. An absent property is
    // still answered, with format 0, which the check below catches.
    win::XReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        d.conn, xcb_get_property(d.conn, 0, window, hints, hints, 0, 5), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 8)
        return std::nullopt;
    auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // Without the functions flag the manager offers everything.
    return (v[0] & HintsFunctions) ? v[1] : ~0u;
}
} // namespace

// The border icons are asked of the window manager; one that keeps its own buttons (openbox
// keeps close and minimise) may still show them.
TEST(Windows, ShowTheirOwnTitleAndOnlyTheirBorderIcons) {
    // The application title differs from every form's caption, so a window showing it in place of
    // its own would fail the comparison.
    Application->SetTitle("Zelvane Setup");
    struct Case {
        const char* title;
        TFormBorderStyle style;
        TBorderIcons icons;
        bool close, minimize, maximize;
    } cases[] = {
        {"Page Setup", bsDialog, 0, false, false, false},
        {"DAXO Graphics File Image Viewer", bsSizeable, biSystemMenu | biMaximize, true, false,
         true},
        {"Zelvane", bsSizeable, biSystemMenu | biMinimize | biMaximize, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TForm form(nullptr);
        form.resize(300, 200);
        form.SetBorderStyle(c.style, c.icons);
        form.setWindowTitle(c.title);
        form.show();
        HWND window = form.Handle();
        ASSERT_TRUE(testing_support::WaitUntil([&] { return win::IsWindowVisible(window); }, 5s));
        EXPECT_EQ(win::GetWindowText(window), c.title);
        // Missing hints count as every function offered. The dialog case, which expects none,
        // therefore passes only if the hints were really set. For the second case bits 32 and 16
        // must be set and bit 8 clear.
        uint32_t functions = FrameFunctions(window).value_or(~0u);
        EXPECT_EQ((functions & FuncClose) != 0, c.close);
        EXPECT_EQ((functions & FuncMinimize) != 0, c.minimize);
        EXPECT_EQ((functions & FuncMaximize) != 0, c.maximize);
    }
    Application->SetTitle("");
}

TEST(Windows, AFixedBorderKeepsTheDesignedSizeAndOnlyWhatTheFormSetsChangesIt) {
    for (TFormBorderStyle style : {bsSingle, bsDialog, bsSizeable}) {
        SCOPED_TRACE(style);
        const bool fixed = style != bsSizeable;
        TForm form(nullptr);
        form.resize(298, 185);
        form.SetBorderStyle(style, 0);
        // Both limits equal the size exactly when the border is fixed; for bsSizeable the
        // comparison must come out false.
        EXPECT_EQ(form.minimumSize() == QSize(298, 185), fixed);
        EXPECT_EQ(form.maximumSize() == QSize(298, 185), fixed);
        // Qt clamps a resize to the widget's limits, so for a fixed border the limits have to move
        // along with the width, or the form would stay at 298.
        form.SetClientWidth(310);
        EXPECT_EQ(form.size(), QSize(310, 185));
        EXPECT_EQ(form.maximumSize() == QSize(310, 185), fixed);
    }
}

TEST(Windows, ScreenCentreSplitsTheRestOfTheDisplayTruncating) {
    const win::DisplayCaps display = win::GetDisplayCaps();
    // The last case is larger than the display and tells truncation from rounding down: -1 / 2
    // gives 0 and -3 / 2 gives -1, where rounding down would give -1 and -2.
    struct Case {
        int width, height;
    } cases[] = {{298, 185}, {427, 191}, {display.width + 1, display.height + 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const POINT at = ScreenCentre(c.width, c.height);
        EXPECT_EQ(at.x, (display.width - c.width) / 2);
        EXPECT_EQ(at.y, (display.height - c.height) / 2);
    }
}

TEST(FormFonts, PlatformFontsInPointsTakeTheirOldPixelSizes) {
    // The pixel sizes are those of 96 dots per inch, rounded: 8 * 96 / 72 = 10.67 gives 11, and 10
    // points give 13.33, so 13. Qt reports -1 as the pixel size of a font set in points.
    struct Case {
        const char* family;
        int points;
        int pixels; // -1: stays in points
    } cases[] = {{"MS Sans Serif", 8, 11},
                 {"MS Sans Serif", 10, 13},
                 {"System", 12, 16},
                 {"DejaVu Sans", 8, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.points));
        QWidget form;
        // The label exists before the font is set and has none of its own, so it shows that
        // children inherit the converted size.
        QLabel* inheriting = new QLabel(&form);
        QFont font(c.family);
        font.setPointSize(c.points);
        font.setBold(true);
        form.setFont(font);
        EXPECT_EQ(form.font().pixelSize(), c.pixels);
        EXPECT_EQ(inheriting->font().pixelSize(), c.pixels);
        EXPECT_TRUE(form.font().bold());
    }
    // A size already in pixels is the form's own.
    QLabel label;
    QFont pixels("MS Sans Serif");
    pixels.setPixelSize(9);
    label.setFont(pixels);
    EXPECT_EQ(label.font().pixelSize(), 9);
}

TEST(Cursors, AScopedCursorPutsThePreviousOneBackAlsoWhenTheBlockThrows) {
    // SetCursor returns the cursor it replaces, so setting the expected cursor again reads the
    // current one without changing it.
    ASSERT_EQ(SetCursor(crDefault), crDefault);
    {
        const ScopedCursor outer(LoadWaitCursor());
        EXPECT_EQ(SetCursor(LoadWaitCursor()), LoadWaitCursor());
        try {
            // Unwinding destroys the inner guard before the catch block is entered, so the wait
            // cursor of the outer one is back after it.
            const ScopedCursor inner(Qt::CrossCursor);
            EXPECT_EQ(SetCursor(Qt::CrossCursor), Qt::CrossCursor);
            throw Exception("failed");
        } catch (const Exception&) {
        }
        EXPECT_EQ(SetCursor(LoadWaitCursor()), LoadWaitCursor());
    }
    EXPECT_EQ(SetCursor(crDefault), crDefault);
}

TEST(VirtualKeys, EveryKeyHasTheCodeOfItsUSKey) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        // The key's place on the keyboard as an X key code; 0 gives none, so the answer must come
        // from key and modifiers alone. A known symbol goes before the place: at 94, Key_Less
        // gives the comma key, and only Key_unknown falls back to VK_OEM_102.
        quint32 xKeyCode;
        uint16_t code;
    } cases[] = {
        {Qt::Key_Q, Qt::NoModifier, 0, 'Q'},
        {Qt::Key_7, Qt::NoModifier, 0, '7'},
        {Qt::Key_F1, Qt::NoModifier, 0, VK_F1},
        {Qt::Key_F24, Qt::NoModifier, 0, VK_F1 + 23},
        {Qt::Key_Comma, Qt::NoModifier, 0, VK_OEM_COMMA},
        {Qt::Key_Less, Qt::ShiftModifier, 0, VK_OEM_COMMA},
        {Qt::Key_Colon, Qt::ShiftModifier, 0, VK_OEM_1},
        {Qt::Key_Exclam, Qt::ShiftModifier, 0, '1'},
        {Qt::Key_AsciiTilde, Qt::ShiftModifier, 0, VK_OEM_3},
        {Qt::Key_5, Qt::KeypadModifier, 0, VK_NUMPAD0 + 5},
        {Qt::Key_Plus, Qt::KeypadModifier, 0, VK_ADD},
        {Qt::Key_Slash, Qt::KeypadModifier, 0, VK_DIVIDE},
        {Qt::Key_Enter, Qt::KeypadModifier, 0, VK_RETURN},
        {Qt::Key_Home, Qt::KeypadModifier, 0, VK_HOME},
        {Qt::Key_SysReq, Qt::AltModifier, 0, VK_SNAPSHOT},
        {Qt::Key_Pause, Qt::NoModifier, 0, VK_PAUSE},
        {Qt::Key_CapsLock, Qt::NoModifier, 0, VK_CAPITAL},
        {Qt::Key_Menu, Qt::NoModifier, 0, VK_APPS},
        {Qt::Key_Super_L, Qt::NoModifier, 0, VK_LWIN},
        {Qt::Key_Meta, Qt::NoModifier, 0, VK_LWIN},
        {Qt::Key_VolumeUp, Qt::NoModifier, 0, VK_VOLUME_UP},
        // Keys of other layouts by their place: Cyrillic "ef" where A is, a-umlaut where ' is.
        {0x0424, Qt::NoModifier, 38, 'A'},
        {Qt::Key_Adiaeresis, Qt::NoModifier, 48, VK_OEM_7},
        {Qt::Key_Dead_Circumflex, Qt::NoModifier, 49, VK_OEM_3},
        {Qt::Key_Less, Qt::NoModifier, 94, VK_OEM_COMMA},
        {Qt::Key_unknown, Qt::NoModifier, 94, VK_OEM_102},
        {Qt::Key_unknown, Qt::NoModifier, 0, VK_UNMAPPED},
        {Qt::Key_Hyper_L, Qt::NoModifier, 207, VK_UNMAPPED},
    };
    for (const Case& c : cases) {
        // The X key code travels as the event's native scan code; the native virtual key and
        // modifiers stay 0.
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.xKeyCode, 0, 0);
        EXPECT_EQ(VirtualKeyOf(&event), c.code)
            << std::hex << c.key << " at " << std::dec << c.xKeyCode;
    }
}

TEST(KeyPreview, TheMenuKeyReachesTheKeyHandlerBeforeTheContextMenu) {
    for (bool consumed : {false, true}) {
        SCOPED_TRACE(consumed ? "consumed" : "passed on");
        TForm form(nullptr);
        auto* field = new QWidget(&form);
        field->setFocusPolicy(Qt::StrongFocus);
        // With this policy Qt emits a signal instead of opening a menu, so the test can record the
        // request.
        field->setContextMenuPolicy(Qt::CustomContextMenu);
        std::vector<std::string> seen;
        QObject::connect(field, &QWidget::customContextMenuRequested,
                         [&] { seen.push_back("menu"); });
        // Makes the form see the key before the focused field does.
        form.KeyPreview = true;
        form.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
            seen.push_back("key " + std::to_string(key));
            // A key set to 0 counts as consumed and must keep the context menu from being asked
            // for. The code is recorded first, so both passes log 93.
            if (consumed) key = 0;
        };
        form.show();
        form.activateWindow();
        field->setFocus();
        // The server sends a typed key to the window that has its focus, so typing earlier could
        // lose it.
        ASSERT_TRUE(testing_support::WaitUntil(
            [&] { return QApplication::activeWindow() == &form && field->hasFocus(); }, 5s));
        testing_support::TypeChord({"Menu"}); // on the X server's keyboard
        // The outcome of this wait is not checked, as the comparison below decides. In the
        // consumed pass it ends at the key itself, and the events processed next give an unwanted
        // menu the chance to show up.
        testing_support::WaitUntil([&] { return seen.size() >= (consumed ? 1u : 2u); }, 2s);
        QCoreApplication::processEvents();
        const std::vector<std::string> expected = consumed
                                                      ? std::vector<std::string>{"key 93"}
                                                      : std::vector<std::string>{"key 93", "menu"};
        EXPECT_EQ(seen, expected);
    }
}
