/*
 * Checks the window services against live X windows: rectangles and titles, owners, icons,
 * activation and Z order, and the requests that reach the window manager. Helper processes supply
 * the windows of other programs, and OwnWindow supplies one of this process. Results are held
 * against the sizes given to the helpers, against ManagerFrame and against direct xcb queries. The
 * manager acts in its own time, so many checks poll with WaitUntil instead of looking once.
 * Enumeration callbacks leave their results in variables at file level, which have to be reset
 * before each use.
 */
#include "HelperProcess.h"

#include <win/DeviceCaps.h>
#include <win/WindowServices.h>
#include <win/XConnection.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace win;
using namespace testing_support;

namespace {

// The enumeration's callback gets no context beyond a 32-bit value.
std::vector<HWND> listed;
// Adds up the 32-bit values handed to a callback; with 1 as the value it is the number of calls.
int calls = 0;

std::vector<HWND> Stack() {
    // Earlier calls have left their windows here. The caller gets a copy, so a later Stack() does
    // not change a list already returned.
    listed.clear();
    EnumWindows(
        [](HWND w, LPARAM) {
            listed.push_back(w);
            return BOOL{true};
        },
        0);
    return listed;
}

// Position of the window in the Z order, topmost 0; -1 when not listed.
int Depth(HWND window) {
    // The search and the subtraction need the same list, since iterators from two Stack() calls
    // could not be compared.
    auto windows = Stack();
    auto it = std::find(windows.begin(), windows.end(), window);
    return it == windows.end() ? -1 : static_cast<int>(it - windows.begin());
}

// Callers read the active window and the Z order right afterwards without a wait, so UpdateWindow
// has to follow the request.
void Raise(HWND window) {
    ASSERT_TRUE(BringWindowToTop(window));
    ASSERT_TRUE(UpdateWindow(window));
}

} // namespace

TEST(WindowServices, RectanglesTitlesAndLookups) {
    HelperProcess helper({"alpha:100,120,200,150:ff0000"});
    HWND w = helper.Window(0);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_FALSE(IsWindow(0));
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_FALSE(IsIconic(w));

    RECT client;
    ASSERT_TRUE(GetClientRect(w, &client));
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // of its arguments.
    EXPECT_EQ(client, (RECT{0, 0, 200, 150}));
    POINT origin{0, 0};
    ASSERT_TRUE(ClientToScreen(w, &origin));

    RECT frame;
    ASSERT_TRUE(GetWindowRect(w, &frame));
    EXPECT_EQ(frame, ManagerFrame(w));
    if (ManagerRunning()) {
        // The manager's decorations surround the client.
        EXPECT_LT(frame.top, origin.y);
        // A title bar makes the top strictly smaller, but the other sides may have no border at
        // all, so there equality is allowed.
        EXPECT_LE(frame.left, origin.x);
        EXPECT_GE(frame.right, origin.x + 200);
        EXPECT_GE(frame.bottom, origin.y + 150);
    } else {
        EXPECT_EQ(frame, (RECT{origin.x, origin.y, origin.x + 200, origin.y + 150}));
    }

    RECT desktop;
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &desktop));
    EXPECT_EQ(desktop, (RECT{0, 0, GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES)}));

    EXPECT_EQ(GetWindowText(w), "alpha");
    // Titles match regardless of case, and a null class matches any. A class that differs rules
    // the window out even when the title fits.
    EXPECT_EQ(FindWindow(nullptr, "ALPHA"), w);
    EXPECT_EQ(FindWindow("wintest", "alpha"), w);
    EXPECT_EQ(FindWindow("other", "alpha"), 0u);
    EXPECT_EQ(FindWindow(nullptr, "no such title"), 0u);
    EXPECT_EQ(GetWindowWord(w, GWW_HINSTANCE), static_cast<uint32_t>(helper.Pid()));
}

TEST(WindowServices, WindowsOfAnEndedProgramAreGone) {
    HWND gone;
    {
        HelperProcess helper({"brief:10,10,50,50:00ff00"});
        gone = helper.Window(0);
    }
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(gone); }));
    RECT r;
    // The handle is still a number like any other, but each service has to answer it with false or
    // 0.
    EXPECT_FALSE(GetWindowRect(gone, &r));
    EXPECT_FALSE(GetClientRect(gone, &r));
    EXPECT_FALSE(BringWindowToTop(gone));
    EXPECT_FALSE(UpdateWindow(gone));
    EXPECT_EQ(GetWindowWord(gone, GWW_HWNDPARENT), 0u);
    // The window manager takes it off its list in its own time.
    EXPECT_TRUE(WaitUntil([&] { return Depth(gone) == -1; }));
}

TEST(WindowServices, OwnersParentsAndChildren) {
    HelperProcess helper({"main:100,100,300,200:0000ff", "dialog:500,100,200,100:00ff00:owner=0",
                          "control:30,40,80,20:ff00ff:child=0"});
    HWND main = helper.Window(0), dialog = helper.Window(1), control = helper.Window(2);
    EXPECT_EQ(GetWindowWord(main, GWW_HWNDPARENT), 0u);
    // One word serves two relations: for the dialog it gives the owner, for the control the parent
    // window.
    EXPECT_EQ(GetWindowWord(dialog, GWW_HWNDPARENT), main);
    EXPECT_EQ(GetWindowWord(control, GWW_HWNDPARENT), main);
    EXPECT_EQ(GetWindowWord(control, GWW_HINSTANCE), static_cast<uint32_t>(helper.Pid()));
    EXPECT_EQ(GetWindowWord(GetDesktopWindow(), GWW_HWNDPARENT), 0u);

    // A child window is no top-level window, and its rectangle is its own, on the screen.
    EXPECT_EQ(Depth(control), -1);
    EXPECT_GE(Depth(dialog), 0);
    POINT origin{0, 0};
    ASSERT_TRUE(ClientToScreen(main, &origin));
    RECT r;
    ASSERT_TRUE(GetWindowRect(control, &r));
    // The control was made at 30,40 and is 80 by 20, so its far corner lies 30 + 80 = 110 and 40 +
    // 20 = 60 from the main window's origin.
    EXPECT_EQ(r, (RECT{origin.x + 30, origin.y + 40, origin.x + 110, origin.y + 60}));
    POINT inside{5, 6};
    ASSERT_TRUE(ClientToScreen(control, &inside));
    // The point counts from the control's own origin: 30 + 5 = 35, and 40 + 6 = 46 below.
    EXPECT_EQ(inside.x, origin.x + 35);
    EXPECT_EQ(inside.y, origin.y + 46);
}

TEST(WindowServices, IconsAreRestored) {
    HelperProcess helper({"sleeper:100,100,200,100:808080:iconic"});
    HWND w = helper.Window(0);
    // Without a manager there are no icons: the window is merely not shown.
    ASSERT_TRUE(WaitUntil([&] { return ManagerRunning() ? IsIconic(w) : !IsWindowVisible(w); }));
    EXPECT_FALSE(IsWindowVisible(w));

    // This runs without a manager as well, where OpenIcon merely has to make the window visible.
    ASSERT_TRUE(OpenIcon(w));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(w) && !IsIconic(w); }));

    helper.Command("iconify 0");
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(w); }));
    if (ManagerRunning()) {
        EXPECT_TRUE(IsIconic(w));
    }
    // The second way back from an icon must end in the same state as OpenIcon above.
    ASSERT_TRUE(ShowWindow(w, SW_RESTORE));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(w) && !IsIconic(w); }));
    // SW_HIDE is answered with false even though the window is shown at this point.
    EXPECT_FALSE(ShowWindow(w, SW_HIDE));
}

TEST(WindowServices, ActivationAndZOrder) {
    HelperProcess helper({"first:100,100,200,150:ff0000", "second:150,150,200,150:00ff00"});
    HWND first = helper.Window(0), second = helper.Window(1);

    Raise(first);
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(Depth(first), 0);
    // GW_HWNDNEXT goes down the stack and GW_HWNDPREV goes up, so the topmost window has no
    // previous one and gives 0.
    EXPECT_EQ(GetNextWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetNextWindow(second, GW_HWNDPREV), first);
    EXPECT_EQ(GetNextWindow(first, GW_HWNDPREV), 0u);

    Raise(second);
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(Depth(second), 0);
    EXPECT_EQ(Depth(first), 1);

    // The return value is the window active until now. The change itself may come later, which is
    // why the next line waits.
    EXPECT_EQ(SetActiveWindow(first), second);
    EXPECT_TRUE(WaitUntil([&] { return GetActiveWindow() == first; }));

    // Lowered to the bottom of the stack.
    ASSERT_TRUE(SetWindowPos(second, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    // Depth counts from 0, so with four windows listed the bottom one is at 3. Both values are
    // read anew in each round, as other windows may come and go.
    EXPECT_TRUE(WaitUntil([&] { return Depth(second) == static_cast<int>(Stack().size()) - 1; }));
    // A window's handle as the place in the order is answered with false, unlike HWND_BOTTOM
    // above.
    EXPECT_FALSE(SetWindowPos(second, first, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));

    // Moved and sized: the outer corner goes where it is asked to.
    ASSERT_TRUE(SetWindowPos(first, HWND_TOP, 400, 300, 240, 180, SWP_NOZORDER));
    // Declared outside the lambda so that a failure message can show the last position read.
    RECT r{};
    EXPECT_TRUE(WaitUntil([&] {
        RECT c{};
        return GetWindowRect(first, &r) && r.left == 400 && r.top == 300 &&
               GetClientRect(first, &c) && c.right == 240 && c.bottom == 180;
    })) << r.left
        << "," << r.top;

    // The enumeration stops when the callback says so.
    calls = 0;
    EnumWindows(
        [](HWND, LPARAM l) {
            calls += l;
            return BOOL{false};
        },
        1);
    // A second call would have made this 2.
    EXPECT_EQ(calls, 1);
}

namespace {
// A client of its own that hears what is sent to the window manager.
class RootListener {
  public:
    // A second connection to the server: the events selected here arrive on conn_ alone and do not
    // mix with those of Display().
    RootListener() : conn_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        // Requests to a manager are client messages sent to the root window, and clients that
        // selected this mask there get them too. The redirect mask would not do, since only one
        // client, the manager, can hold it.
        uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        // A window of its own whose property changes tell the server's time.
        clock_ = xcb_generate_id(conn_);
        uint32_t propertyMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(conn_, XCB_COPY_FROM_PARENT, clock_, root_, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &propertyMask);
        xcb_flush(conn_);
    }
    ~RootListener() { xcb_disconnect(conn_); }

    xcb_timestamp_t Now() {
        // Appending zero bytes leaves the property's content as it is, yet the server still sends
        // a change event that carries its time.
        xcb_change_property(conn_, XCB_PROP_MODE_APPEND, clock_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                            8, 0, nullptr);
        xcb_flush(conn_);
        // Waits without a limit and throws away the events it passes, client messages among them.
        // A call between a request and ActivationRequest would therefore lose the request. A lost
        // connection gives a null event, which ends the loop with 0.
        while (XReply<xcb_generic_event_t> ev{xcb_wait_for_event(conn_)})
            if ((ev->response_type & 0x7F) == XCB_PROPERTY_NOTIFY)
                return reinterpret_cast<xcb_property_notify_event_t*>(ev.get())->time;
        return 0;
    }

    // The data of the next _NET_ACTIVE_WINDOW request for the window; empty when none came.
    std::vector<uint32_t> ActivationRequest(HWND window) {
        xcb_atom_t type = Atom("_NET_ACTIVE_WINDOW");
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < end) {
            // Polls, because xcb_wait_for_event would block for ever if no request came. After
            // three seconds the result is empty.
            XReply<xcb_generic_event_t> ev{xcb_poll_for_event(conn_)};
            if (!ev) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            auto* m = reinterpret_cast<xcb_client_message_event_t*>(ev.get());
            // The top bit of response_type marks an event sent by another client, as these
            // requests are. Without the mask none of them would equal XCB_CLIENT_MESSAGE.
            if ((ev->response_type & 0x7F) == XCB_CLIENT_MESSAGE && m->type == type &&
                m->window == window)
                return {m->data.data32, m->data.data32 + 3};
        }
        return {};
    }

  private:
    xcb_connection_t* conn_;
    xcb_window_t root_ = 0, clock_ = 0;
};
} // namespace

TEST(WindowServices, ActivationRequestsCarryTheServerTimeAndTheirSource) {
    if (!ManagerRunning()) GTEST_SKIP() << "activation requests go to a window manager";
    HelperProcess other({"another program:100,100,200,150:ff8000"});
    OwnWindow ownWindow(500, 300, 200, 150, 0x406040);
    HWND own = ownWindow.Handle();
    // A window can be visible before the manager has put it on its list, so the wait asks for
    // both.
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(own) && Depth(own) >= 0; }));

    // Made once the windows are up, so that requests from their start do not reach it.
    RootListener listener;
    struct Case {
        const char* name;
        std::function<void()> request;
        HWND window;
        uint32_t source; // 1 an application for its own window, 2 a pager for another's
    } cases[] = {
        {"raise another program's window", [&] { BringWindowToTop(other.Window(0)); },
         other.Window(0), 2},
        {"activate an own window", [&] { SetActiveWindow(own); }, own, 1},
        {"restore another program's window", [&] { OpenIcon(other.Window(0)); }, other.Window(0),
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        xcb_timestamp_t before = listener.Now();
        c.request();
        std::vector<uint32_t> data = listener.ActivationRequest(c.window);
        // The second reading has to come after the request was collected, since Now() drops what
        // it passes over. The two readings then enclose the time that the request carries.
        xcb_timestamp_t after = listener.Now();
        ASSERT_EQ(data.size(), 3u) << "no activation request";
        EXPECT_EQ(data[0], c.source);
        // XCB_CURRENT_TIME is 0, the value of a request that names no real time.
        EXPECT_NE(data[1], uint32_t{XCB_CURRENT_TIME});
        EXPECT_GE(data[1], before);
        EXPECT_LE(data[1], after);
        UpdateWindow(c.window);
    }
}

TEST(WindowServices, WithoutFrameExtentsTheFrameIsTheManagersFrameWindow) {
    if (!ManagerRunning()) GTEST_SKIP() << "no frame without a window manager";
    HelperProcess helper({"plain:300,300,200,100:00ff80"});
    HWND w = helper.Window(0);
    // As a manager that does not announce its frame.
    const XDisplay& d = Display();
    // X lets any client remove a property from a window, including one that belongs to another
    // client.
    xcb_delete_property(d.conn, w, Atom("_NET_FRAME_EXTENTS"));
    xcb_flush(d.conn);
    // Climbs to the ancestor directly below the root, as a manager may put several windows around
    // the client. In the chain client, inner, outer, root it stops at outer.
    HWND frame = w;
    for (;;) {
        XReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(d.conn, xcb_query_tree(d.conn, frame), nullptr));
        ASSERT_TRUE(tree);
        if (tree->parent == d.root) break;
        frame = tree->parent;
    }
    // A manager that does not wrap the window leaves it directly below the root. The loop then
    // ends at once, and there is no frame to compare with.
    ASSERT_NE(frame, w) << "the manager gave the window no frame";
    XReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(d.conn, xcb_get_geometry(d.conn, frame), nullptr));
    ASSERT_TRUE(geometry);
    int b = geometry->border_width;
    RECT expected{geometry->x - b, geometry->y - b, geometry->x + geometry->width + b,
                  geometry->y + geometry->height + b};
    RECT r{};
    EXPECT_TRUE(GetWindowRect(w, &r));
    EXPECT_EQ(r, expected);
}
