#include "WindowServices.h"

#include "ScreenImage.h"
#include "XConnection.h"
#include "XProperty.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cctype>
#include <thread>
#include <unistd.h>
#include <vector>

namespace win {

namespace {

constexpr uint32_t IconicState = 3;       // ICCCM WM_STATE
constexpr uint32_t SourceApplication = 1; // EWMH source indications
constexpr uint32_t SourcePager = 2;
constexpr uint32_t NetRestackBelow = 1; // stack mode of _NET_RESTACK_WINDOW
constexpr auto SettleLimit = std::chrono::milliseconds(300);
// Managers animate a window out of its icon by moving its frame; it has arrived once the frame
// stood still for a few of their animation steps (60 per second).
constexpr auto RestoreLimit = std::chrono::milliseconds(600);
constexpr auto StandingStill = std::chrono::milliseconds(50);
constexpr auto PollStep = std::chrono::milliseconds(2);
constexpr auto RepaintGrace = std::chrono::milliseconds(20);
constexpr auto CompositorFrame = std::chrono::milliseconds(10);
// The window manager's pace with a new window of ours.
constexpr auto ManagerStep = std::chrono::milliseconds(20);

// The top-level windows an activation and a restore were last asked for; UpdateWindow waits
// for them.
HWND pendingActivation = 0;
HWND pendingRestore = 0;

xcb_connection_t* Conn() {
    return Display().conn;
}
xcb_window_t Root() {
    return Display().root;
}

// Properties on the process's connection, by name.
std::vector<uint32_t> Property32(HWND window, const char* name, xcb_atom_t type,
                                 uint32_t longs = 4096) {
    return GetProperty32(Conn(), window, Atom(name), type, longs);
}

std::string PropertyText(HWND window, const char* name, xcb_atom_t type) {
    return GetPropertyText(Conn(), window, Atom(name), type);
}

std::string Latin1ToUtf8(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

struct Tree {
    bool ok = false;
    HWND parent = 0;
    std::vector<HWND> children; // bottom to top
};

Tree QueryTree(HWND window) {
    Tree tree;
    if (!Conn() || !window) return tree;
    XReply<xcb_query_tree_reply_t> reply(
        xcb_query_tree_reply(Conn(), xcb_query_tree(Conn(), window), nullptr));
    if (!reply) return tree;
    tree.ok = true;
    tree.parent = reply->parent;
    xcb_window_t* children = xcb_query_tree_children(reply.get());
    tree.children.assign(children, children + xcb_query_tree_children_length(reply.get()));
    return tree;
}

XReply<xcb_get_window_attributes_reply_t> Attributes(HWND window) {
    if (!Conn() || !window) return nullptr;
    return XReply<xcb_get_window_attributes_reply_t>(xcb_get_window_attributes_reply(
        Conn(), xcb_get_window_attributes(Conn(), window), nullptr));
}

bool HasWmState(HWND window) {
    return GetProperty(Conn(), window, Atom("WM_STATE"), XCB_ATOM_ANY, 2) != nullptr;
}

bool WindowManagerRunning() {
    auto check = Property32(Root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, 1);
    if (check.empty() || !check[0]) return false;
    auto self = Property32(check[0], "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, 1);
    return !self.empty() && self[0] == check[0];
}

// A client window: managed (it has WM_STATE) or a direct child of the root.
bool IsTopLevel(HWND window, const Tree& tree) {
    return tree.parent == Root() || HasWmState(window);
}

// The top-level window that holds the window (itself when it is one); 0 for the root.
HWND TopLevelOf(HWND window) {
    for (int depth = 0; window && window != Root() && depth < 64; ++depth) {
        Tree tree = QueryTree(window);
        if (!tree.ok) return 0;
        if (IsTopLevel(window, tree)) return window;
        window = tree.parent;
    }
    return 0;
}

// The client inside one of the root's children: the window with WM_STATE nearest to it.
HWND ClientBelow(HWND window, int depth) {
    if (HasWmState(window)) return window;
    if (depth == 0) return 0;
    Tree tree = QueryTree(window);
    for (auto it = tree.children.rbegin(); it != tree.children.rend(); ++it)
        if (HWND client = ClientBelow(*it, depth - 1)) return client;
    return 0;
}

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> windows;
    if (!Conn()) return windows;
    bool managed = WindowManagerRunning();
    if (managed) {
        auto stacking = Property32(Root(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
        if (!stacking.empty()) {
            windows.assign(stacking.rbegin(), stacking.rend());
            return windows;
        }
    }
    Tree tree = QueryTree(Root());
    for (auto it = tree.children.rbegin(); it != tree.children.rend(); ++it) {
        if (HWND client = ClientBelow(*it, 3)) {
            windows.push_back(client);
            continue;
        }
        if (managed) continue;
        auto attributes = Attributes(*it);
        if (attributes && !attributes->override_redirect &&
            attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            windows.push_back(*it);
    }
    return windows;
}

// A request to the window manager about a client (EWMH root message).
void SendToWindowManager(HWND window, const char* type, std::array<uint32_t, 5> data) {
    xcb_client_message_event_t ev = ClientMessage(window, Atom(type), data);
    xcb_send_event(Conn(), 0, Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
}

bool OwnWindow(HWND window) {
    return window && GetWindowWord(window, GWW_HINSTANCE) == static_cast<uint32_t>(::getpid());
}

// As EWMH asks: a real timestamp, whereby managers with focus-stealing prevention judge the
// request, and the source: a program activating its own window is an application; acting on
// another program's window, on the user's behalf, it is a pager.
void RequestActivation(HWND top) {
    HWND active = GetActiveWindow();
    SendToWindowManager(top, "_NET_ACTIVE_WINDOW",
                        {OwnWindow(top) ? SourceApplication : SourcePager, ServerTime(),
                         OwnWindow(active) ? active : 0, 0, 0});
    pendingActivation = top;
}

void FocusWithoutManager(HWND top) {
    if (IsWindowVisible(top))
        xcb_set_input_focus(Conn(), XCB_INPUT_FOCUS_PARENT, top, ServerTime());
}

void Restack(HWND window, uint32_t stackMode) {
    uint32_t value = stackMode;
    xcb_configure_window(Conn(), window, XCB_CONFIG_WINDOW_STACK_MODE, &value);
}

// On top of the stack, but for its own owned windows, which managers keep above it.
bool IsTopmost(HWND top) {
    for (HWND window : TopLevelWindows()) {
        if (window == top) return true;
        if (GetWindowWord(window, GWW_HWNDPARENT) != top) return false;
    }
    return false;
}

// The rectangle of the window's outer edge (its border included) in root coordinates.
bool OuterRect(HWND window, RECT* rect) {
    XReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(Conn(), xcb_get_geometry(Conn(), window), nullptr));
    if (!geometry) return false;
    XReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        Conn(), xcb_translate_coordinates(Conn(), window, Root(), 0, 0), nullptr));
    if (!origin) return false;
    int border = geometry->border_width;
    rect->left = origin->dst_x - border;
    rect->top = origin->dst_y - border;
    rect->right = origin->dst_x + geometry->width + border;
    rect->bottom = origin->dst_y + geometry->height + border;
    return true;
}

bool CompositorRunning() {
    const XDisplay& d = Display();
    int screen = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(d.conn)); it.rem && it.data != d.screen;
         xcb_screen_next(&it))
        ++screen;
    xcb_atom_t selection = Atom("_NET_WM_CM_S" + std::to_string(screen));
    return selection && SelectionOwner(d.conn, selection);
}

// The screen's pixels of a rectangle, as they are now.
class PixelCopy : public ScreenImageSink {
  public:
    bool Allocate(const ScreenImageFormat& format) override {
        rowBytes_ = static_cast<size_t>(format.width) * format.bitsPerPixel / 8;
        pixels.assign(rowBytes_ * static_cast<size_t>(format.height), 0);
        return true;
    }
    uint8_t* Row(int y) override { return pixels.data() + rowBytes_ * static_cast<size_t>(y); }
    std::vector<uint8_t> pixels;

  private:
    size_t rowBytes_ = 0;
};

// A compositing manager paints what the server has restacked and mapped in its own time, a
// frame or more later: the window has reached the screen once its rectangle shows the same
// pixels for a few of the manager's frames.
void WaitForCompositor(HWND top, std::chrono::steady_clock::time_point deadline) {
    RECT r{};
    if (!GetWindowRect(top, &r)) return;
    const XDisplay& d = Display();
    r.left = std::max<int>(r.left, 0);
    r.top = std::max<int>(r.top, 0);
    r.right = std::min<int>(r.right, d.screen->width_in_pixels);
    r.bottom = std::min<int>(r.bottom, d.screen->height_in_pixels);
    if (r.right <= r.left || r.bottom <= r.top) return;
    PixelCopy last, now;
    GrabScreen(r.left, r.top, r.right - r.left, r.bottom - r.top, last);
    auto still = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline &&
           std::chrono::steady_clock::now() - still < StandingStill) {
        std::this_thread::sleep_for(CompositorFrame);
        GrabScreen(r.left, r.top, r.right - r.left, r.bottom - r.top, now);
        if (now.pixels != last.pixels) {
            std::swap(now.pixels, last.pixels);
            still = std::chrono::steady_clock::now();
        }
    }
}

bool SameTextAscii(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string WindowClass(HWND window) {
    // WM_CLASS is "instance\0class\0".
    std::string value = PropertyText(window, "WM_CLASS", XCB_ATOM_STRING);
    size_t nul = value.find('\0');
    if (nul == std::string::npos) return {};
    std::string cls = value.substr(nul + 1);
    if (!cls.empty() && cls.back() == '\0') cls.pop_back();
    return cls;
}

} // namespace

BOOL IsWindow(HWND window) {
    return Attributes(window) != nullptr;
}

HWND GetDesktopWindow() {
    return Root();
}

HWND GetActiveWindow() {
    if (!Conn()) return 0;
    if (WindowManagerRunning()) {
        auto active = Property32(Root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, 1);
        return !active.empty() && active[0] != Root() && IsWindow(active[0]) ? active[0] : 0;
    }
    XReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(Conn(), xcb_get_input_focus(Conn()), nullptr));
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return 0;
    return TopLevelOf(focus->focus);
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    if (!Conn() || !window || !rect) return false;
    if (window == Root() || !HasWmState(window)) return OuterRect(window, rect);
    // The frame the user sees: the manager's own account of it. Its frame window may be larger,
    // with invisible borders to grab for resizing.
    auto extents = WindowManagerRunning()
                       ? Property32(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, 4)
                       : std::vector<uint32_t>{};
    if (extents.size() == 4) {
        if (!OuterRect(window, rect)) return false;
        rect->left -= static_cast<int>(extents[0]);
        rect->right += static_cast<int>(extents[1]);
        rect->top -= static_cast<int>(extents[2]);
        rect->bottom += static_cast<int>(extents[3]);
        return true;
    }
    // A manager that tells nothing: its frame window, the root's child that holds the client
    // (the client itself once no manager holds it).
    HWND outer = window;
    for (int depth = 0; depth < 64; ++depth) {
        Tree tree = QueryTree(outer);
        if (!tree.ok) return false;
        if (tree.parent == Root() || tree.parent == 0) break;
        outer = tree.parent;
    }
    return OuterRect(outer, rect);
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (!Conn() || !window || !rect) return false;
    XReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(Conn(), xcb_get_geometry(Conn(), window), nullptr));
    if (!geometry) return false;
    *rect = RECT{0, 0, geometry->width, geometry->height};
    return true;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    if (!Conn() || !window || !point) return false;
    XReply<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
        Conn(),
        xcb_translate_coordinates(Conn(), window, Root(), static_cast<int16_t>(point->x),
                                  static_cast<int16_t>(point->y)),
        nullptr));
    if (!reply) return false;
    point->x = reply->dst_x;
    point->y = reply->dst_y;
    return true;
}

uint32_t GetWindowWord(HWND window, int index) {
    if (!window || window == Root()) return 0;
    if (index == GWW_HINSTANCE) {
        HWND top = TopLevelOf(window);
        auto pid = Property32(top ? top : window, "_NET_WM_PID", XCB_ATOM_CARDINAL, 1);
        return pid.empty() ? 0 : pid[0];
    }
    if (index != GWW_HWNDPARENT) return 0;
    Tree tree = QueryTree(window);
    if (!tree.ok) return 0;
    if (!IsTopLevel(window, tree)) return tree.parent;
    auto owner = Property32(window, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW, 1);
    if (owner.empty() || !owner[0] || owner[0] == Root() || owner[0] == window ||
        !IsWindow(owner[0]))
        return 0;
    return owner[0];
}

std::string GetWindowText(HWND window) {
    std::string title = PropertyText(window, "_NET_WM_NAME", Atom("UTF8_STRING"));
    if (!title.empty()) return title;
    return Latin1ToUtf8(PropertyText(window, "WM_NAME", XCB_ATOM_STRING));
}

BOOL IsIconic(HWND window) {
    auto state = Property32(window, "WM_STATE", XCB_ATOM_ANY, 2);
    if (!state.empty() && state[0] == IconicState) return true;
    auto netState = Property32(window, "_NET_WM_STATE", XCB_ATOM_ATOM);
    xcb_atom_t hidden = Atom("_NET_WM_STATE_HIDDEN");
    return hidden && std::find(netState.begin(), netState.end(), hidden) != netState.end();
}

BOOL IsWindowVisible(HWND window) {
    auto attributes = Attributes(window);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

BOOL OpenIcon(HWND window) {
    HWND top = TopLevelOf(window);
    if (!top) return false;
    xcb_map_window(Conn(), top);
    pendingRestore = top;
    if (WindowManagerRunning())
        RequestActivation(top);
    else
        Restack(top, XCB_STACK_MODE_ABOVE);
    xcb_flush(Conn());
    return true;
}

BOOL ShowWindow(HWND window, int command) {
    if (command != SW_RESTORE && command != SW_SHOWNORMAL) return false;
    return OpenIcon(window);
}

BOOL BringWindowToTop(HWND window) {
    HWND top = TopLevelOf(window);
    if (!top) return false;
    if (WindowManagerRunning()) {
        RequestActivation(top);
        Restack(top, XCB_STACK_MODE_ABOVE);
    } else {
        Restack(top, XCB_STACK_MODE_ABOVE);
        FocusWithoutManager(top);
    }
    xcb_flush(Conn());
    return true;
}

HWND SetActiveWindow(HWND window) {
    HWND previous = GetActiveWindow();
    HWND top = TopLevelOf(window);
    if (!top) return 0;
    if (WindowManagerRunning())
        RequestActivation(top);
    else
        FocusWithoutManager(top);
    xcb_flush(Conn());
    return previous;
}

BOOL UpdateWindow(HWND window) {
    if (!IsWindow(window)) return false;
    auto deadline = std::chrono::steady_clock::now() + SettleLimit;
    auto pending = [&] { return std::chrono::steady_clock::now() < deadline; };
    bool waited = false;
    HWND top = TopLevelOf(window);
    bool requested = top && (top == pendingActivation || top == pendingRestore);
    if (top && top == pendingActivation) {
        // The manager acts on our request in its own time: wait until it has.
        while ((GetActiveWindow() != top || !IsTopmost(top)) && pending()) {
            std::this_thread::sleep_for(PollStep);
            waited = true;
        }
        pendingActivation = 0;
    }
    while (!IsWindowVisible(window) && pending()) {
        std::this_thread::sleep_for(PollStep);
        waited = true;
    }
    if (top && top == pendingRestore) {
        deadline += RestoreLimit - SettleLimit;
        RECT last{}, now{};
        GetWindowRect(top, &last);
        auto still = std::chrono::steady_clock::now();
        while (pending() && std::chrono::steady_clock::now() - still < StandingStill) {
            std::this_thread::sleep_for(PollStep);
            if (GetWindowRect(top, &now) && !(now == last)) {
                last = now;
                still = std::chrono::steady_clock::now();
            }
        }
        pendingRestore = 0;
        waited = true;
    }
    Sync(Conn());
    if (requested && CompositorRunning())
        WaitForCompositor(top, std::chrono::steady_clock::now() + SettleLimit);
    else if (waited)
        // A window that has just come up gets a moment to answer its exposure.
        std::this_thread::sleep_for(RepaintGrace);
    return true;
}

void WaitUntilManaged(HWND window) {
    for (int i = 0; i < 100; ++i) {
        const std::vector<HWND> windows = TopLevelWindows();
        if (std::find(windows.begin(), windows.end(), window) != windows.end() &&
            IsWindowVisible(window))
            return;
        std::this_thread::sleep_for(ManagerStep);
    }
}

void KeepActive(HWND window) {
    int steady = 0;
    for (int i = 0; i < 50 && steady < 5; ++i) {
        if (GetActiveWindow() == window) {
            ++steady;
        } else {
            steady = 0;
            SetActiveWindow(window);
        }
        std::this_thread::sleep_for(ManagerStep);
    }
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (!IsWindow(window)) return false;
    if (!(flags & SWP_NOZORDER) && insertAfter != HWND_TOP && insertAfter != HWND_BOTTOM)
        return false;
    uint16_t mask = 0;
    std::vector<uint32_t> values;
    if (!(flags & SWP_NOMOVE)) {
        mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
        values.push_back(static_cast<uint32_t>(x));
        values.push_back(static_cast<uint32_t>(y));
    }
    if (!(flags & SWP_NOSIZE)) {
        mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
        values.push_back(static_cast<uint32_t>(std::max(cx, 1)));
        values.push_back(static_cast<uint32_t>(std::max(cy, 1)));
    }
    if (mask) xcb_configure_window(Conn(), window, mask, values.data());
    if (!(flags & SWP_NOZORDER)) {
        bool bottom = insertAfter == HWND_BOTTOM;
        HWND top = TopLevelOf(window);
        if (top == window && WindowManagerRunning())
            SendToWindowManager(window, "_NET_RESTACK_WINDOW",
                                {SourcePager, XCB_NONE,
                                 bottom ? NetRestackBelow : uint32_t{XCB_STACK_MODE_ABOVE}, 0, 0});
        else
            Restack(window, bottom ? XCB_STACK_MODE_BELOW : XCB_STACK_MODE_ABOVE);
    }
    xcb_flush(Conn());
    return true;
}

HWND GetNextWindow(HWND window, UINT direction) {
    auto windows = TopLevelWindows();
    auto it = std::find(windows.begin(), windows.end(), window);
    if (it == windows.end()) return 0;
    if (direction == GW_HWNDNEXT) return it + 1 == windows.end() ? 0 : *(it + 1);
    if (direction == GW_HWNDPREV) return it == windows.begin() ? 0 : *(it - 1);
    return 0;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) return false;
    for (HWND window : TopLevelWindows())
        if (!proc(window, lParam)) break;
    return true;
}

HWND FindWindow(const char* className, const char* windowName) {
    for (HWND window : TopLevelWindows()) {
        if (className && !SameTextAscii(WindowClass(window), className)) continue;
        if (windowName && !SameTextAscii(GetWindowText(window), windowName)) continue;
        return window;
    }
    return 0;
}

} // namespace win
