/*
 * Drives and observes the X desktop over the connection that win::Display() gives. Windows are
 * found by enumerating and matching the process id, input goes through XTest, and requests to the
 * window manager travel as client messages. Since other processes react in their own time, the
 * waiting functions poll the state they need through WaitUntil. The enumeration callbacks pass
 * their search and result through file-level variables, so two searches must not overlap.
 */
#include "TestSupport.h"

#include <win/WindowServices.h>
#include <win/XConnection.h>

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

namespace testing_support {

namespace {
// EnumWindows passes only 32 bits along, too few for a pointer.
pid_t searchedPid = 0;
// Set by FindWindowOfPid; 0 means nothing found yet.
HWND foundWindow = 0;
// Takes only windows without an owner, which leaves dialogs out, and returns false at the first
// match to end the enumeration.
BOOL FindWindowOfPid(HWND w, LPARAM) {
    if (static_cast<pid_t>(win::GetWindowWord(w, win::GWW_HINSTANCE)) == searchedPid &&
        win::IsWindowVisible(w) && win::GetWindowWord(w, win::GWW_HWNDPARENT) == 0) {
        foundWindow = w;
        return false;
    }
    return true;
}
} // namespace

namespace {
// Points at the local vector of VisibleWindowsOf, and only while its enumeration runs.
std::vector<HWND>* collected = nullptr;
// Owned windows count here, unlike in FindWindowOfPid, and returning true keeps the enumeration
// going to the last window.
BOOL CollectWindowOfPid(HWND w, LPARAM) {
    if (static_cast<pid_t>(win::GetWindowWord(w, win::GWW_HINSTANCE)) == searchedPid &&
        win::IsWindowVisible(w))
        collected->push_back(w);
    return true;
}
} // namespace

std::vector<HWND> VisibleWindowsOf(pid_t pid) {
    std::vector<HWND> windows;
    searchedPid = pid;
    collected = &windows;
    win::EnumWindows(CollectWindowOfPid, 0);
    collected = nullptr;
    return windows;
}

HWND WaitForWindowOf(pid_t pid, std::chrono::milliseconds timeout) {
    WaitUntil(
        [&] {
            searchedPid = pid;
            // Reset on every try, so that a handle from an earlier search can't pass for a result;
            // after a timeout it is still 0.
            foundWindow = 0;
            win::EnumWindows(FindWindowOfPid, 0);
            return foundWindow != 0;
        },
        timeout);
    return foundWindow;
}

namespace {
// Returns exactly count values or none, so callers may index the result once they know it isn't
// empty. A missing property, another format or too few values all give the empty result; four
// values, for instance, need 16 bytes.
std::vector<uint32_t> RootCardinals(const char* name, uint32_t count) {
    const win::XDisplay& d = win::Display();
    win::XReply<xcb_get_property_reply_t> p(xcb_get_property_reply(
        d.conn, xcb_get_property(d.conn, 0, d.root, win::Atom(name), XCB_ATOM_CARDINAL, 0, count),
        nullptr));
    if (!p || p->format != 32 || xcb_get_property_value_length(p.get()) < int(count * 4)) return {};
    auto* v = static_cast<const uint32_t*>(xcb_get_property_value(p.get()));
    return {v, v + count};
}
} // namespace

namespace {
// The library's registration on the root: window, message, key and a nonce; its grab thread
// answers with the nonce it applied and the grab's status (0: grabbed).
bool WaitForAppliedKey(HWND window, uint16_t key, bool grabbed, std::chrono::milliseconds timeout) {
    return WaitUntil(
        [&] {
            auto target = RootCardinals("_ZELVANE_DAXOSPRT_TARGET", 4);
            auto status = RootCardinals("_ZELVANE_DAXOSPRT_STATUS", 2);
            // The status counts only when its nonce equals that of the registration: with 7 in the
            // target and 6 in the status, the answer belongs to an earlier registration and the
            // wait goes on.
            return !target.empty() && !status.empty() && target[0] == window && target[2] == key &&
                   status[0] == target[3] && (!grabbed || status[1] == 0);
        },
        timeout);
}
} // namespace

bool WaitForCaptureKey(HWND window, uint16_t key, std::chrono::milliseconds timeout) {
    return WaitForAppliedKey(window, key, true, timeout);
}

bool WaitForRegisteredKey(HWND window, uint16_t key, std::chrono::milliseconds timeout) {
    return WaitForAppliedKey(window, key, false, timeout);
}

// A Z-pixmap of the root, which the 24-bit test display sends as 32-bit little-endian pixels.
Image GrabScreen(const RECT& r) {
    const win::XDisplay& d = win::Display();
    Image image;
    int width = r.right - r.left, height = r.bottom - r.top;
    win::XReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        d.conn,
        xcb_get_image(d.conn, XCB_IMAGE_FORMAT_Z_PIXMAP, d.root, static_cast<int16_t>(r.left),
                      static_cast<int16_t>(r.top), static_cast<uint16_t>(width),
                      static_cast<uint16_t>(height), ~0u),
        nullptr));
    // A rectangle reaching outside the screen makes the server answer with an error, hence no
    // reply. The length check holds the 32-bit layout the loop relies on: 10 by 5 pixels must be
    // 200 bytes.
    if (!reply || xcb_get_image_data_length(reply.get()) != width * height * 4) return image;
    const uint8_t* data = xcb_get_image_data(reply.get());
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height);
    // Each pixel arrives as blue, green, red and an unused byte: 56 34 12 00 (hex) becomes
    // 0x123456.
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] =
            static_cast<uint32_t>(data[4 * i + 2]) << 16 | data[4 * i + 1] << 8 | data[4 * i];
    return image;
}

HWND WaitForOtherWindowOf(pid_t pid, HWND window, std::chrono::milliseconds timeout) {
    HWND other = 0;
    // Searches through VisibleWindowsOf because a dialog is usually owned, and FindWindowOfPid
    // would pass over it.
    WaitUntil(
        [&] {
            for (HWND w : VisibleWindowsOf(pid))
                if (w != window) other = w;
            return other != 0;
        },
        timeout);
    return other;
}

namespace {
// Turns a name into a keysym and that into the first keycode carrying it. A keycode stands for a
// key, not for a shift level: "A" and "a" give the same one, and Shift_L must be pressed
// separately. A name of several characters has to be in the table, since otherwise only its first
// character is used.
xcb_keycode_t KeyCodeOf(const std::string& name) {
    const win::XDisplay& d = win::Display();
    std::unique_ptr<xcb_key_symbols_t, void (*)(xcb_key_symbols_t*)> symbols(
        xcb_key_symbols_alloc(d.conn), xcb_key_symbols_free);
    static const std::map<std::string, xcb_keysym_t> named = {
        {"Alt_L", XK_Alt_L},     {"Shift_L", XK_Shift_L},
        {"Escape", XK_Escape},   {"F1", XK_F1},
        {"F2", XK_F2},           {"F4", XK_F4},
        {"F5", XK_F5},           {"F6", XK_F6},
        {"F7", XK_F7},           {"F8", XK_F8},
        {"Print", XK_Print},     {"Return", XK_Return},
        {"Home", XK_Home},       {"Tab", XK_Tab},
        {"Up", XK_Up},           {"Down", XK_Down},
        {"Left", XK_Left},       {"Right", XK_Right},
        {"End", XK_End},         {"Caps_Lock", XK_Caps_Lock},
        {"Pause", XK_Pause},     {"Menu", XK_Menu},
        {"Super_L", XK_Super_L},
    };
    auto it = named.find(name);
    // A single character names its own keysym.
    xcb_keysym_t sym = it != named.end() ? it->second : static_cast<xcb_keysym_t>(name[0]);
    // The library allocates the list of keycodes and leaves it to the caller to free;
    // XCB_NO_SYMBOL ends it.
    std::unique_ptr<xcb_keycode_t, win::FreeDeleter> code(
        xcb_key_symbols_get_keycode(symbols.get(), sym));
    if (!code || *code == XCB_NO_SYMBOL) throw std::runtime_error("no keycode for " + name);
    return *code;
}

// A round trip: the server handles a connection's requests in order, so once this reply is here
// the earlier ones have been carried out. The program receiving the input may still have its
// events to process.
void Sync(xcb_connection_t* conn) {
    win::XReply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
}
} // namespace

bool WaitUntilActive(HWND window, std::chrono::milliseconds timeout) {
    const win::XDisplay& d = win::Display();
    return WaitUntil(
        [&] {
            win::XReply<xcb_get_input_focus_reply_t> focus(
                xcb_get_input_focus_reply(d.conn, xcb_get_input_focus(d.conn), nullptr));
            // Both must hold, as the active window and the X input focus are separate states that
            // need not change at the same moment.
            return win::GetActiveWindow() == window && focus && focus->focus == window;
        },
        timeout);
}

void TypeChord(const std::vector<std::string>& keysyms) {
    const win::XDisplay& d = win::Display();
    // All names are resolved before the first press: an unknown one throws while no key is down
    // yet.
    std::vector<xcb_keycode_t> codes;
    for (const std::string& name : keysyms)
        codes.push_back(KeyCodeOf(name));
    for (xcb_keycode_t c : codes)
        xcb_test_fake_input(d.conn, XCB_KEY_PRESS, c, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // For Alt_L and f the order is Alt down, f down, f up, Alt up, so the modifier covers the
    // whole stroke of the letter.
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        xcb_test_fake_input(d.conn, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync(d.conn);
}

namespace {
// For motion, detail 0 makes x and y absolute positions on the root. Button events take place
// wherever the pointer is, so their callers leave the coordinates at 0.
void FakePointer(uint8_t type, uint8_t detail, int x = 0, int y = 0) {
    const win::XDisplay& d = win::Display();
    xcb_test_fake_input(d.conn, type, detail, XCB_CURRENT_TIME, d.root, static_cast<int16_t>(x),
                        static_cast<int16_t>(y), 0);
}
} // namespace

void MovePointer(int x, int y) {
    FakePointer(XCB_MOTION_NOTIFY, 0, x, y);
    Sync(win::Display().conn);
}

KeyHeldElsewhere::KeyHeldElsewhere(const std::string& key) : code_(KeyCodeOf(key)) {
    const win::XDisplay& d = win::Display();
    // The checked request waits for the server's verdict; a grab of the same key by another client
    // comes back as an error. Modifier 0 grabs the key pressed alone, not its combinations.
    win::XReply<xcb_generic_error_t> error(
        xcb_request_check(d.conn, xcb_grab_key_checked(d.conn, 0, d.root, 0, code_,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    if (error) throw std::runtime_error(key + " is held by another program already");
}

KeyHeldElsewhere::~KeyHeldElsewhere() {
    Release();
}

void KeyHeldElsewhere::Release() {
    // Code 0 marks the key as released, which lets the destructor follow an explicit Release. X
    // keycodes start at 8, so 0 is never a real one.
    if (!code_) return;
    const win::XDisplay& d = win::Display();
    xcb_ungrab_key(d.conn, code_, d.root, XCB_MOD_MASK_ANY);
    // Once this returns the server has dropped the grab, and another program can take the key at
    // once.
    Sync(d.conn);
    code_ = 0;
}

namespace {
// A client message to the root window, as the window manager takes requests.
void AskWindowManager(HWND window, const char* request, uint32_t first, uint32_t second) {
    const win::XDisplay& d = win::Display();
    xcb_client_message_event_t ev;
    // Clears the data words that the request doesn't use, since the whole event is sent.
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = win::Atom(request);
    ev.data.data32[0] = first;
    ev.data.data32[1] = second;
    // The window manager selects these substructure events on the root, which is how the message
    // reaches it. No answer comes back, so a caller has to wait for the visible effect itself.
    xcb_send_event(d.conn, 0, d.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(d.conn);
}
} // namespace

void RequestClose(HWND window) {
    // Sent by a pager (source 2), at no particular time.
    AskWindowManager(window, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, 2);
}

void Iconify(HWND window) {
    AskWindowManager(window, "WM_CHANGE_STATE", 3 /* IconicState */, 0);
}

void ClickAt(int x, int y, int button) {
    // The move comes first because the button events carry no position of their own.
    FakePointer(XCB_MOTION_NOTIFY, 0, x, y);
    FakePointer(XCB_BUTTON_PRESS, static_cast<uint8_t>(button));
    FakePointer(XCB_BUTTON_RELEASE, static_cast<uint8_t>(button));
    Sync(win::Display().conn);
}

void DoubleClickAt(int x, int y) {
    FakePointer(XCB_MOTION_NOTIFY, 0, x, y);
    // Both clicks go out without a pause or a round trip between them, to stay within the
    // double-click time.
    for (int i = 0; i < 2; ++i) {
        FakePointer(XCB_BUTTON_PRESS, 1);
        FakePointer(XCB_BUTTON_RELEASE, 1);
    }
    Sync(win::Display().conn);
}

void ChooseFromMenu(pid_t pid, const std::string& menuKey, const std::string& itemKey) {
    // On a loaded machine the toolkit now and then misses a mnemonic typed at XTest's speed.
    for (int attempt = 0; attempt < 3; ++attempt) {
        TypeChord({"Alt_L", menuKey});
        // The chord is repeated only if no menu has appeared within two seconds; with a menu open,
        // another Alt chord would go to that menu instead.
        if (WaitUntil([&] { return !MenusOf(pid).empty(); }, std::chrono::seconds(2))) break;
    }
    TypeChord({itemKey});
}

POINT ClientOrigin(HWND window) {
    POINT origin{0, 0};
    win::ClientToScreen(window, &origin);
    return origin;
}

namespace {
// Qt marks its tool tips as such; its menus carry no type that tells them apart.
bool IsToolTip(xcb_window_t window) {
    const win::XDisplay& d = win::Display();
    win::XReply<xcb_get_property_reply_t> p(xcb_get_property_reply(
        d.conn,
        xcb_get_property(d.conn, 0, window, win::Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 0, 8),
        nullptr));
    // A window without the property counts as no tool tip, which lets untyped menus through.
    if (!p || p->format != 32) return false;
    auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(p.get()));
    // The length is in bytes and an atom takes four, so 8 bytes mean two types. A window may list
    // several, in order of preference.
    for (int i = 0; i < xcb_get_property_value_length(p.get()) / 4; ++i)
        if (types[i] == win::Atom("_NET_WM_WINDOW_TYPE_TOOLTIP")) return true;
    return false;
}
} // namespace

std::vector<HWND> MenusOf(pid_t pid) {
    const win::XDisplay& d = win::Display();
    std::vector<HWND> menus;
    // Asks the server for the root's children directly, because pop-ups are override-redirect
    // windows that bypass the window manager.
    win::XReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(d.conn, xcb_query_tree(d.conn, d.root), nullptr));
    if (!tree) return menus;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        win::XReply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(
            d.conn, xcb_get_window_attributes(d.conn, children[i]), nullptr));
        // A window may vanish between the tree query and this one; its attributes are then null
        // and it is skipped.
        if (a && a->override_redirect && a->map_state == XCB_MAP_STATE_VIEWABLE &&
            static_cast<pid_t>(win::GetWindowWord(children[i], win::GWW_HINSTANCE)) == pid &&
            !IsToolTip(children[i]))
            menus.push_back(children[i]);
    }
    return menus;
}

RECT BoundsOf(const Image& image, uint32_t rgb) {
    // Starts inside out, so the first match sets all four edges. Right and bottom are exclusive: a
    // single pixel at (3, 4) gives 3, 4, 4, 5. Without a match left stays at or above right, and
    // the empty rectangle is returned.
    RECT r{image.width, image.height, 0, 0};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.At(x, y) == rgb) {
                r.left = std::min<int32_t>(r.left, x);
                r.top = std::min<int32_t>(r.top, y);
                r.right = std::max<int32_t>(r.right, x + 1);
                r.bottom = std::max<int32_t>(r.bottom, y + 1);
            }
    return r.left < r.right ? r : RECT{};
}

TestWindow::TestWindow(const std::string& title, int x, int y, int width, int height)
    : TestWindow(title, x, y, width, height, win::Display().screen->white_pixel, false) {}

TestWindow::TestWindow(const std::string& title, int x, int y, int width, int height, uint32_t rgb)
    : TestWindow(title, x, y, width, height, rgb, true) {}

TestWindow::TestWindow(const std::string& title, int x, int y, int width, int height,
                       uint32_t pixel, bool userPlaced) {
    const win::XDisplay& d = win::Display();
    window_ = xcb_generate_id(d.conn);
    // The values must follow the order of their mask bits, background before events. With a
    // background pixel set, the server paints the window itself and no drawing code is needed.
    uint32_t values[] = {pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(d.conn, XCB_COPY_FROM_PARENT, window_, d.root, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), static_cast<uint16_t>(width),
                      static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      d.screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                        8, static_cast<uint32_t>(title.size()), title.data());
    // Without these hints the window manager is free to choose another place.
    if (userPlaced) {
        // USPosition | USSize: the window manager keeps the place and size given.
        uint32_t hints[18] = {1 | 2, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                              static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
        xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS,
                            XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    }
    xcb_map_window(d.conn, window_);
    // Sends the buffered requests before the wait for the window to show.
    xcb_flush(d.conn);
    WaitUntil([this] { return win::IsWindowVisible(window_); }, std::chrono::seconds(5));
}

TestWindow::~TestWindow() {
    const win::XDisplay& d = win::Display();
    xcb_destroy_window(d.conn, window_);
    // No later request may come to carry the destruction to the server, so it is sent now.
    xcb_flush(d.conn);
}

} // namespace testing_support
