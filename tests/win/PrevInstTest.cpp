/*
 * Checks which window ActivatePrevInstance brings forward, with helper processes that claim an
 * instance name through --claim and so act as the program already running. Each case brings the
 * windows into a known state, makes the call and looks at what is active or visible afterwards.
 * The names differ from case to case, so one case's claim cannot answer another's call.
 */
#include "HelperProcess.h"

#include <win/Instance.h>
#include <win/PrevInst.h>
#include <win/WindowServices.h>
#include <win/XConnection.h>

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

using namespace win;
using namespace testing_support;

namespace {

void Activate(HWND window) {
    ASSERT_TRUE(BringWindowToTop(window));
    ASSERT_TRUE(UpdateWindow(window));
    ASSERT_EQ(GetActiveWindow(), window);
}

// Proves a negative: nothing changes the active window for a while.
bool StaysActive(HWND window) {
    // The wait ends early as soon as another window is active. The result is therefore true only
    // when the full 300 milliseconds pass without a change.
    return !WaitUntil([&] { return GetActiveWindow() != window; }, std::chrono::milliseconds(300));
}

} // namespace

TEST(PrevInst, RaisesTheTopmostUnownedWindowOfTheRunningInstance) {
    HelperProcess instance({"--claim", "zt-raise.exe", "inst-low:50,50,200,150:ff0000",
                            "inst-high:300,50,200,150:00ff00",
                            "inst-dialog:550,50,200,150:0000ff:owner=0"});
    HelperProcess other({"other:400,400,300,200:ffff00"});
    HWND low = instance.Window(0), high = instance.Window(1), dialog = instance.Window(2);
    // The instance's dialog is above its windows, and another program is active above all.
    Activate(dialog);
    // After these calls the stack should read, from the top: other, dialog, low, high. The dialog
    // is owned by low (index 0), which leaves low as the topmost window without an owner.
    Activate(high);
    Activate(low);
    Activate(dialog);
    Activate(other.Window(0));
    RECT before;
    ASSERT_TRUE(GetWindowRect(other.Window(0), &before));

    ActivatePrevInstance("zt-raise.exe");
    EXPECT_TRUE(WaitUntil([&] { return GetActiveWindow() == low; }));
    EXPECT_TRUE(StaysActive(low));
    RECT after;
    ASSERT_TRUE(GetWindowRect(other.Window(0), &after));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(IsWindowVisible(other.Window(0)));
    EXPECT_TRUE(IsWindowVisible(high));
}

TEST(PrevInst, RestoresAnIconifiedInstance) {
    if (!ManagerRunning()) GTEST_SKIP() << "no icons without a window manager";
    HelperProcess instance({"--claim", "zt-icon.exe", "inst-icon:100,100,200,150:ff00ff:iconic"});
    HWND w = instance.Window(0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(w); }));
    ActivatePrevInstance("zt-icon.exe");
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(w) && !IsIconic(w); }));
}

TEST(PrevInst, LeavesOtherProgramsAloneWhenTheInstanceShowsNoUnownedWindow) {
    HelperProcess other({"other-main:100,100,200,150:ffffff", "bystander:400,100,200,150:000080"});
    // The instance's only window is owned by a window of another program.
    char owner[32];
    // The owner belongs to another process, so it is given by its id and not by an index into the
    // helper's own list.
    std::snprintf(owner, sizeof owner, "owner=0x%x", other.Window(0));
    HelperProcess instance(
        {"--claim", "zt-none.exe", std::string("inst-owned:100,400,200,150:808000:") + owner});
    // The bystander is active, not the owner, so raising either the owned window or its owner
    // would show as a change.
    Activate(other.Window(1));
    ActivatePrevInstance("zt-none.exe");
    EXPECT_TRUE(StaysActive(other.Window(1)));
}

TEST(PrevInst, NeverActsOnItsOwnWindows) {
    // Nobody has claimed this name, so the call finds no instance and just has to return.
    ActivatePrevInstance("zt-nobody-runs.exe");

    // This process is the running instance and shows a window of its own.
    ASSERT_EQ(ClaimInstance("zt-self.exe"), 0u);
    OwnWindow own(600, 500, 120, 80, 0x404040);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(own.Handle()); }));

    HelperProcess other({"other:100,100,200,150:00ffff"});
    Activate(other.Window(0));
    ActivatePrevInstance("zt-self.exe");
    // The claim leads back to this process, whose own visible window must not be brought forward
    // over the other program's.
    EXPECT_TRUE(StaysActive(other.Window(0)));
}
