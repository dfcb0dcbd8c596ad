#include "HelperProcess.h"

#include "win/DeviceCaps.h"
#include "win/WindowServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace win;

namespace {

// The enumeration's callback gets no context beyond a 32-bit value.
std::vector<HWND> listed;
int calls = 0;

std::vector<HWND> Stack() {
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
    auto windows = Stack();
    auto it = std::find(windows.begin(), windows.end(), window);
    return it == windows.end() ? -1 : static_cast<int>(it - windows.begin());
}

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
    EXPECT_EQ(client, (RECT{0, 0, 200, 150}));
    POINT origin{0, 0};
    ASSERT_TRUE(ClientToScreen(w, &origin));

    RECT frame;
    ASSERT_TRUE(GetWindowRect(w, &frame));
    EXPECT_EQ(frame, ManagerFrame(w));
    if (ManagerRunning()) {
        // The manager's decorations surround the client.
        EXPECT_LT(frame.top, origin.y);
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
    EXPECT_EQ(r, (RECT{origin.x + 30, origin.y + 40, origin.x + 110, origin.y + 60}));
    POINT inside{5, 6};
    ASSERT_TRUE(ClientToScreen(control, &inside));
    EXPECT_EQ(inside.x, origin.x + 35);
    EXPECT_EQ(inside.y, origin.y + 46);
}

TEST(WindowServices, IconsAreRestored) {
    HelperProcess helper({"sleeper:100,100,200,100:808080:iconic"});
    HWND w = helper.Window(0);
    // Without a manager there are no icons: the window is merely not shown.
    ASSERT_TRUE(WaitUntil([&] { return ManagerRunning() ? IsIconic(w) : !IsWindowVisible(w); }));
    EXPECT_FALSE(IsWindowVisible(w));

    ASSERT_TRUE(OpenIcon(w));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(w) && !IsIconic(w); }));

    helper.Command("iconify 0");
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(w); }));
    if (ManagerRunning()) {
        EXPECT_TRUE(IsIconic(w));
    }
    ASSERT_TRUE(ShowWindow(w, SW_RESTORE));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(w) && !IsIconic(w); }));
    EXPECT_FALSE(ShowWindow(w, SW_HIDE));
}

TEST(WindowServices, ActivationAndZOrder) {
    HelperProcess helper({"first:100,100,200,150:ff0000", "second:150,150,200,150:00ff00"});
    HWND first = helper.Window(0), second = helper.Window(1);

    Raise(first);
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(Depth(first), 0);
    EXPECT_EQ(GetNextWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetNextWindow(second, GW_HWNDPREV), first);
    EXPECT_EQ(GetNextWindow(first, GW_HWNDPREV), 0u);

    Raise(second);
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(Depth(second), 0);
    EXPECT_EQ(Depth(first), 1);

    EXPECT_EQ(SetActiveWindow(first), second);
    EXPECT_TRUE(WaitUntil([&] { return GetActiveWindow() == first; }));

    // Lowered to the bottom of the stack.
    ASSERT_TRUE(SetWindowPos(second, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_TRUE(WaitUntil([&] { return Depth(second) == static_cast<int>(Stack().size()) - 1; }));
    EXPECT_FALSE(SetWindowPos(second, first, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));

    // Moved and sized: the outer corner goes where it is asked to.
    ASSERT_TRUE(SetWindowPos(first, HWND_TOP, 400, 300, 240, 180, SWP_NOZORDER));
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
    EXPECT_EQ(calls, 1);
}
