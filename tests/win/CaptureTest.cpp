/*
 * Drives GrabScreenBitmap and the TWindowImage control against live windows of helper processes
 * and compares the bitmaps pixel by pixel. One helper with four windows is started for the whole
 * suite and reached through static members; before each case its active window is raised again, so
 * that a grab without a handle has a known target. Each window is filled with a colour of its own,
 * which lets Solid tell whose pixels a bitmap holds. Expected frames come from ManagerFrame, not
 * from the services being tested. Cases that need other windows or icons start further helpers,
 * and the icon cases are skipped when no window manager runs.
 */
#include "HelperProcess.h"

#include <capture/WinImage.h>
#include <win/DeviceCaps.h>
#include <win/WindowServices.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace win;
using namespace testing_support;

namespace {

// These repeat, as 0xRRGGBB, the hex colours in the helpers' argument strings, such as 20c040 for
// the owned window. Changed on one side alone, the waits and the pixel checks no longer match.
constexpr uint32_t TargetColor = 0x2040c0, OwnedColor = 0x20c040, ControlColor = 0xc02040,
                   ActiveColor = 0xe0e020, EdgeColor = 0x40a0a0, IconOwnerColor = 0x905020,
                   IconOwnedColor = 0x3070f0;

// Takes four bytes a pixel, blue first: the bytes c0 40 20 give 0x2040c0, and the fourth is
// ignored. There is no bounds check, so x and y must lie inside the bitmap.
uint32_t PixelAt(const vcl::TBitmap& bmp, int x, int y) {
    const uint8_t* p = bmp.ScanLine(y) + 4 * x;
    return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// Every pixel of the region (bitmap coordinates) has the colour.
::testing::AssertionResult Solid(const vcl::TBitmap& bmp, RECT r, uint32_t rgb) {
    // Right and bottom are exclusive. An empty rectangle has no pixel that could differ and
    // passes, so it takes a check of width and height beside this one to notice an empty grab.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (PixelAt(bmp, x, y) != rgb)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << "," << y << ") is " << std::hex << PixelAt(bmp, x, y)
                       << ", not " << rgb;
    return ::testing::AssertionSuccess();
}

RECT ClientOnScreen(HWND w) {
    RECT c;
    GetClientRect(w, &c);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height and only
    // the origin needs mapping. An origin at 200,150 with a client of 300 by 200 gives 200,150 to
    // 500,350.
    POINT o{0, 0};
    ClientToScreen(w, &o);
    return RECT{o.x, o.y, o.x + c.right, o.y + c.bottom};
}

// Cuts the rectangle to the screen. One that lies wholly outside comes out with right below left
// or bottom below top rather than empty, so the argument should at least touch the screen.
RECT Clipped(RECT r) {
    return RECT{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, GetDeviceCaps(HORZRES)),
                std::min(r.bottom, GetDeviceCaps(VERTRES))};
}

// Subtracts, turning screen coordinates into those of a bitmap whose first pixel lies at dx,dy on
// the screen. A client at 704,624 in a frame at 700,600 starts at 4,24 in the bitmap.
RECT Offset(RECT r, int dx, int dy) {
    return RECT{r.left - dx, r.top - dy, r.right - dx, r.bottom - dy};
}

// A compositing manager shows a new window in its own time: until the screen shows the last
// pixel of each window's client area in its colour.
void WaitUntilShown(std::initializer_list<std::pair<HWND, uint32_t>> windows) {
    WaitUntil([&] {
        auto screen = GrabScreenBitmap(false, false, 0);
        for (auto [window, colour] : windows) {
            RECT c = Clipped(ClientOnScreen(window));
            // The edges are exclusive, hence the - 1. Clipping first keeps the read inside the
            // bitmap when a window reaches past the screen, as the 1400 by 1100 one in a later
            // case does.
            if (!screen || PixelAt(*screen, c.right - 1, c.bottom - 1) != colour) return false;
        }
        return true;
    });
}

// Until the screen stands still: a manager's animation has ended.
void WaitForStillScreen() {
    auto before = GrabScreenBitmap(false, false, 0);
    WaitUntil([&] {
        // The pause sets the two grabs apart. Without it both could fall into the same step of an
        // animation, compare equal and end the wait too early.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        auto now = GrabScreenBitmap(false, false, 0);
        bool still = true;
        for (int y = 0; still && y < now->Height(); ++y)
            still = std::equal(now->ScanLine(y), now->ScanLine(y) + 4 * now->Width(),
                               before->ScanLine(y));
        // Each round compares with the round before it, not with the first grab, so the screen may
        // end up looking different from how it started.
        before = std::move(now);
        return still;
    });
}

// The active window is read once, without a wait, so UpdateWindow has to stay between the request
// and the query. The ASSERT macros leave only this function: a caller in a test body runs on after
// a failure, while a failure under SetUp keeps the test body from running.
void Activate(HWND w) {
    ASSERT_TRUE(BringWindowToTop(w));
    ASSERT_TRUE(UpdateWindow(w));
    ASSERT_EQ(GetActiveWindow(), w);
}

// The helper's windows are shared state. A case may change which one is active, since SetUp raises
// Active() again, but it has to leave all four shown and in place for the cases after it.
class Capture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Made before any case activates its window: the brief window takes the focus while it
        // lives.
        gone = [] {
            HWND w;
            {
                HelperProcess brief({"brief:10,10,20,20:000000"});
                w = brief.Window(0);
            }
            // The server drops the window some time after the helper has ended, so the handle
            // counts as dead only once IsWindow denies it.
            WaitUntil([&] { return !IsWindow(w); });
            return w;
        }();
        // An argument reads title, position and size, colour, options. The numbers after owner=
        // and child= are indices into this same list, as are those in Target() to Active(), so
        // reordering the entries means changing all of them.
        windows = new HelperProcess(
            {"target:200,150,300,200:2040c0", "owned:600,300,250,180:20c040:owner=0",
             "control:20,30,100,60:c02040:child=0", "active:700,600,320,240:e0e020"});
        WaitUntilShown({{Target(), TargetColor}, {Owned(), OwnedColor}, {Active(), ActiveColor}});
    }
    static void TearDownTestSuite() {
        delete windows;
        windows = nullptr;
    }
    void SetUp() override { Activate(Active()); }

    static HWND Target() { return windows->Window(0); }
    static HWND Owned() { return windows->Window(1); }
    static HWND Control() { return windows->Window(2); }
    static HWND Active() { return windows->Window(3); }

    // A handle that names no window any more.
    static HWND Gone() { return gone; }

    static HWND gone;
    static HelperProcess* windows;
};
HWND Capture::gone = 0;
HelperProcess* Capture::windows = nullptr;

} // namespace

TEST_F(Capture, WholeScreenWithoutWindow) {
    // The target's lower part, below its child control.
    RECT target = ClientOnScreen(Target());
    // The control covers rows 30 to 89 of the target's client area (30 + 60 = 90), so from row 100
    // down the target shows nothing but its own colour.
    target.top += 100;
    RECT control;
    GetWindowRect(Control(), &control);
    // With the first argument false, a handle of 0 and one that names no window must both give the
    // whole screen, and the client flag must make no difference.
    for (HWND handle : {HWND{0}, Gone()}) {
        for (bool client : {false, true}) {
            auto bmp = GrabScreenBitmap(false, client, handle);
            ASSERT_TRUE(bmp);
            EXPECT_EQ(bmp->Width(), GetDeviceCaps(HORZRES));
            EXPECT_EQ(bmp->Height(), GetDeviceCaps(VERTRES));
            EXPECT_EQ(bmp->PixelBits(), GetDeviceCaps(BITSPIXEL));
            EXPECT_TRUE(bmp->Palette().empty());
            // The screen as it is, at its own coordinates.
            EXPECT_TRUE(Solid(*bmp, target, TargetColor));
            EXPECT_TRUE(Solid(*bmp, control, ControlColor));
            EXPECT_TRUE(Solid(*bmp, ClientOnScreen(Active()), ActiveColor));
        }
    }
}

TEST_F(Capture, ActiveWindowWithFrameAndClientArea) {
    RECT frame = ManagerFrame(Active());
    RECT client = ClientOnScreen(Active());
    for (HWND handle : {HWND{0}, Gone()}) {
        auto framed = GrabScreenBitmap(true, false, handle);
        ASSERT_TRUE(framed);
        EXPECT_EQ(framed->Width(), frame.right - frame.left);
        EXPECT_EQ(framed->Height(), frame.bottom - frame.top);
        EXPECT_TRUE(Solid(*framed, Offset(client, frame.left, frame.top), ActiveColor));
        // A manager's decorations must add to the 240 client rows. Without this check a grab and a
        // ManagerFrame that both left them out would agree and pass.
        if (ManagerRunning()) {
            EXPECT_GT(framed->Height(), 240);
        }

        auto inner = GrabScreenBitmap(true, true, handle);
        ASSERT_TRUE(inner);
        EXPECT_EQ(inner->Width(), 320);
        EXPECT_EQ(inner->Height(), 240);
        EXPECT_TRUE(Solid(*inner, RECT{0, 0, 320, 240}, ActiveColor));
    }
}

TEST_F(Capture, OwnedWindowByHandleComesForwardAndTheActiveOneReturns) {
    // Once a handle is given, the first argument must not matter: both values have to grab the
    // owned window and not the active one.
    for (bool active : {false, true}) {
        // Raising the target and then the active window gives both rounds the same starting order,
        // whatever the grabs of the round before did to the stack.
        Activate(Target());
        Activate(Active());
        auto framed = GrabScreenBitmap(active, false, Owned());
        ASSERT_TRUE(framed);
        RECT frame = ManagerFrame(Owned());
        EXPECT_EQ(framed->Width(), frame.right - frame.left);
        EXPECT_EQ(framed->Height(), frame.bottom - frame.top);
        EXPECT_TRUE(
            Solid(*framed, Offset(ClientOnScreen(Owned()), frame.left, frame.top), OwnedColor));

        auto inner = GrabScreenBitmap(active, true, Owned());
        ASSERT_TRUE(inner);
        EXPECT_EQ(inner->Width(), 250);
        EXPECT_EQ(inner->Height(), 180);
        EXPECT_TRUE(Solid(*inner, RECT{0, 0, 250, 180}, OwnedColor));

        // The window active before the grab is active and on top again.
        EXPECT_EQ(GetActiveWindow(), Active());
    }
}

TEST_F(Capture, ChildControlByHandleInScreenCoordinates) {
    for (bool client : {false, true}) {
        // The control has no frame of its own, so the grab with the frame and the one of the
        // client area are expected to have the same 100 by 60 pixels.
        auto bmp = GrabScreenBitmap(false, client, Control());
        ASSERT_TRUE(bmp);
        EXPECT_EQ(bmp->Width(), 100);
        EXPECT_EQ(bmp->Height(), 60);
        EXPECT_TRUE(Solid(*bmp, RECT{0, 0, 100, 60}, ControlColor));
    }
    EXPECT_EQ(GetActiveWindow(), Active());
}

TEST_F(Capture, ClippedAtTheScreenEdge) {
    // Larger than the screen: managers that keep windows on the screen cannot keep this one.
    HelperProcess big({"edge:100,100,1400,1100:40a0a0:minsize"});
    HWND edge = big.Window(0);
    WaitUntilShown({{edge, EdgeColor}});
    RECT frame = ManagerFrame(edge);
    RECT client = ClientOnScreen(edge);
    // Checks the premise. The window asks for 1400 by 1100 at 100,100 and so ends near 1500,1200;
    // on a larger screen nothing would be cut off and the case would prove nothing.
    ASSERT_GT(client.right, GetDeviceCaps(HORZRES)) << "the window must reach past the edge";
    ASSERT_GT(client.bottom, GetDeviceCaps(VERTRES));

    auto framed = GrabScreenBitmap(false, false, edge);
    ASSERT_TRUE(framed);
    // The bitmap holds just the part on the screen: on one of 1024 by 768, a client that starts at
    // 100,100 gives 924 by 668.
    RECT expected = Clipped(frame);
    EXPECT_EQ(framed->Width(), expected.right - expected.left);
    EXPECT_EQ(framed->Height(), expected.bottom - expected.top);

    auto inner = GrabScreenBitmap(false, true, edge);
    ASSERT_TRUE(inner);
    RECT visible = Clipped(client);
    EXPECT_EQ(inner->Width(), visible.right - visible.left);
    EXPECT_EQ(inner->Height(), visible.bottom - visible.top);
    EXPECT_TRUE(Solid(*inner, RECT{0, 0, inner->Width(), inner->Height()}, EdgeColor));
}

TEST_F(Capture, IconicOwnerIsRestoredAndStaysRestored) {
    if (!ManagerRunning()) GTEST_SKIP() << "no icons without a window manager";
    HelperProcess icons(
        {"icon-owner:50,450,200,120:905020", "icon-owned:300,750,200,150:3070f0:owner=0"});
    HWND owner = icons.Window(0), owned = icons.Window(1);
    // Managers differ in what becomes of the owned window: it stays, or goes with its owner.
    icons.Command("iconify 0");
    // The command only asks the helper to iconify. The grab must not start before both signs of an
    // icon are there, or there would be nothing to restore.
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(owner) && !IsWindowVisible(owner); }));
    // The activity may have gone to another window along with the icon, so it is set anew for the
    // check after the grab.
    Activate(Active());

    // Only the owned window is asked for, yet its iconic owner has to come back with it, and the
    // window active before has to be active again.
    auto bmp = GrabScreenBitmap(false, true, owned);
    ASSERT_TRUE(bmp);
    EXPECT_TRUE(Solid(*bmp, RECT{0, 0, 200, 150}, IconOwnedColor));
    EXPECT_TRUE(IsWindowVisible(owner));
    EXPECT_FALSE(IsIconic(owner));
    EXPECT_EQ(GetActiveWindow(), Active());

    // Grabbing the owner shows that it was really drawn again, where the two checks above only ask
    // for its state.
    auto restored = GrabScreenBitmap(false, true, owner);
    ASSERT_TRUE(restored);
    EXPECT_TRUE(Solid(*restored, RECT{0, 0, 200, 120}, IconOwnerColor));
}

TEST_F(Capture, AnIconicWindowGivesItsLastRectangleAndStaysAnIcon) {
    if (!ManagerRunning()) GTEST_SKIP() << "no icons without a window manager";
    HelperProcess icon({"sleeper:950,60,200,120:c0c0c0"});
    HWND w = icon.Window(0);
    WaitUntilShown({{w, 0xc0c0c0}});
    // Both rectangles are taken while the window is still shown. They are the last ones it had,
    // and the grabs of the icon must have their size and place.
    RECT frame = ManagerFrame(w);
    RECT client = ClientOnScreen(w);
    icon.Command("iconify 0");
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(w) && !IsWindowVisible(w); }));
    Activate(Active());
    // The grabs below are compared with one reference picture of the screen, so an animation still
    // running would make them differ.
    WaitForStillScreen();
    // What lies where the window was: X keeps no picture of an icon.
    auto screen = GrabScreenBitmap(false, false, 0);
    ASSERT_TRUE(screen);

    for (bool clientArea : {false, true}) {
        SCOPED_TRACE(clientArea ? "client area" : "frame");
        RECT area = clientArea ? client : frame;
        auto bmp = GrabScreenBitmap(false, clientArea, w);
        ASSERT_TRUE(bmp);
        // These are ASSERTs because the loop below walks the reference picture by the bitmap's
        // size. Pixel 0,0 of the bitmap belongs to area.left, area.top on the screen.
        ASSERT_EQ(bmp->Width(), area.right - area.left);
        ASSERT_EQ(bmp->Height(), area.bottom - area.top);
        for (int y = 0; y < bmp->Height(); ++y)
            for (int x = 0; x < bmp->Width(); ++x)
                ASSERT_EQ(PixelAt(*bmp, x, y), PixelAt(*screen, area.left + x, area.top + y))
                    << x << "," << y;
        // Unlike the iconic owner in the case above, a window that is itself asked for stays an
        // icon, and no activation is left behind.
        EXPECT_TRUE(IsIconic(w));
        EXPECT_FALSE(IsWindowVisible(w));
        EXPECT_EQ(GetActiveWindow(), Active());
    }
}

TEST_F(Capture, OwnerCycleEndsTheChain) {
    // Two windows that name each other as owner.
    HelperProcess first({"cycle-a:100,600,150,100:102030"});
    char owner[32];
    // The ids are known only once the windows exist. So the second window names the first when it
    // is created, and the first is given its owner afterwards by a command to its helper.
    std::snprintf(owner, sizeof owner, "owner=0x%x", first.Window(0));
    HelperProcess second({std::string("cycle-b:300,600,150,100:302010:") + owner});
    std::snprintf(owner, sizeof owner, "0x%x", second.Window(0));
    first.Command(std::string("owner 0 ") + owner);
    // Until this owner has arrived, the chain from the second window simply ends at the first, and
    // the grab would not meet the cycle.
    ASSERT_TRUE(WaitUntil([&] { return GetWindowWord(first.Window(0), GWW_HWNDPARENT) != 0; }));

    // That the call returns at all is part of the check: following owners without a stop for
    // cycles would go round for ever.
    auto bmp = GrabScreenBitmap(false, true, second.Window(0));
    ASSERT_TRUE(bmp);
    EXPECT_TRUE(Solid(*bmp, RECT{0, 0, 150, 100}, 0x302010));
}

TEST_F(Capture, ControlDefaultsAndCapture) {
    TWindowImage image;
    EXPECT_TRUE(image.WActiveWindow);
    EXPECT_FALSE(image.WClientArea);
    EXPECT_EQ(image.WindowHandle, 0u);
    EXPECT_FALSE(image.OnCapture);

    vcl::TObject* sender = nullptr;
    int raised = 0;
    image.OnCapture = [&](vcl::TObject* s) {
        sender = s;
        ++raised;
        // The picture holds the grab when the handler runs.
        ASSERT_NE(image.Picture().Bitmap(), nullptr);
        EXPECT_EQ(image.Picture().Width(), 250);
    };
    image.WActiveWindow = false;
    image.WClientArea = true;
    image.WindowHandle = Owned();
    EXPECT_TRUE(image.Capture());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(sender, &image);
    EXPECT_TRUE(Solid(*image.Picture().Bitmap(), RECT{0, 0, 250, 180}, OwnedColor));
    // The fields keep their values.
    EXPECT_FALSE(image.WActiveWindow);
    EXPECT_TRUE(image.WClientArea);
    EXPECT_EQ(image.WindowHandle, Owned());
}

TEST_F(Capture, AreaWhollyOffTheScreenYieldsNoImage) {
    // A screen smaller than the one the window is on: the window lies wholly beyond it.
    DisplayCaps small = GetDisplayCaps();
    small.width = 400;
    small.height = 300;
    SetDisplayCapsOverride(&small);
    EXPECT_EQ(GrabScreenBitmap(true, false, 0), nullptr);

    TWindowImage image;
    // A picture 7 wide serves as a marker: if the width is still 7 after the failed Capture, the
    // old picture was kept.
    image.Picture().SetGraphic(std::make_unique<vcl::TBitmap>(7, 5, 24));
    int raised = 0;
    image.OnCapture = [&](vcl::TObject*) { ++raised; };
    image.WActiveWindow = true;
    EXPECT_FALSE(image.Capture());
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(image.Picture().Width(), 7);

    // The part of the screen that remains is still grabbed.
    image.WActiveWindow = false;
    EXPECT_TRUE(image.Capture());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(image.Picture().Width(), 400);
    EXPECT_EQ(image.Picture().Height(), 300);
    // The override would otherwise carry over into the cases that follow. The checks above it are
    // EXPECTs, so a failed one still gets here.
    SetDisplayCapsOverride(nullptr);
}
