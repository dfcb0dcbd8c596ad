// The capture key and the remote control, through the built DAXOSPRT.DLL in helper processes,
// with key strokes from XTest.
#include "Support.h"
#include <hotkey/DAXOSPRT.h>
#include <win/Windows.h>
#include <tests/support/WaitUntil.h>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

using namespace testing_support;
using namespace testing_support::hotkey;
namespace fs = std::filesystem;

namespace {

// Drives the library on a real X server: helper processes register windows and report what is
// posted to them, while the fixture's own connection strokes keys and probes grabs as an unrelated
// client. A refused TryGrab shows that some client holds the key, and the message count after a
// quiet spell shows how often a stroke was delivered. The keyboard and the library's root-window
// variables are shared by the whole display, so the fixture resets the variables before a test,
// and two tests must not run on one display at once.
constexpr uint32_t WM_CAPTUREKEY = 1024;
// The flags of a Windows key message's lParam: Alt held, key down before, key going up. A release
// has the last two set.
constexpr uint32_t Bit29 = 1u << 29, Bit30 = 1u << 30, Bit31 = 1u << 31;

class HotKey : public ::testing::Test {
  protected:
    void SetUp() override {
        x.ResetLibraryState();
        // Server auto-repeat makes release/press pairs while a key is down.
        uint32_t on = XCB_AUTO_REPEAT_MODE_ON;
        // The setting belongs to the server and not to this connection, so it can't be taken for
        // granted from whatever ran before.
        xcb_change_keyboard_control(x.conn(), XCB_KB_AUTO_REPEAT_MODE, &on);
        x.Sync();
    }
    // X keycodes start at 8, so keycode 73 gives 65 (0x41). The mask keeps the value within the
    // eight bits it has in lParam.
    uint32_t ScanCode(uint32_t keysym) { return (x.KeyCode(keysym) - 8u) & 0xFF; }
    X x;
};

TEST_F(HotKey, ReleaseCarriesShiftAndAltState) {
    Helper target;
    ASSERT_EQ(target.Register(WM_CAPTUREKEY, VK_F7), KB_STATUS_REGISTERED);
    xcb_keycode_t f7 = x.KeyCode(XK_F7);
    xcb_keycode_t shift = x.KeyCode(XK_Shift_L), alt = x.KeyCode(XK_Alt_L);
    struct Case {
        const char* name;
        std::vector<xcb_keycode_t> held;
        // -32768 is 0x8000 read as a signed 16-bit number: the high bit stands for Shift held.
        int32_t wParam;
        bool alt;
    } cases[] = {
        {"plain", {}, 0, false},
        {"shift", {shift}, -32768, false},
        {"alt", {alt}, 0, true},
        {"alt+shift", {alt, shift}, -32768, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target.ClearMessages();
        x.Tap(f7, c.held);
        auto messages = target.MessagesAfterQuiet();
        // One message for a whole tap: the press posts nothing.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].message, WM_CAPTUREKEY);
        EXPECT_EQ(messages[0].wParam, c.wParam);
        // Repeat count 1 in the low word, scan code from bit 16. With keycode 73 this is
        // 0xC0410001, and 0xE0410001 with Alt.
        uint32_t expected = 1 | (ScanCode(XK_F7) << 16) | Bit30 | Bit31 | (c.alt ? Bit29 : 0);
        EXPECT_EQ(static_cast<uint32_t>(messages[0].lParam), expected);
    }
}

TEST_F(HotKey, EachRegistrationMovesTheGrab) {
    Helper target;
    struct Key {
        uint16_t vk;
        uint32_t keysym;
    } keys[] = {
        {VK_SNAPSHOT, XK_Print}, {VK_F5, XK_F5}, {VK_F6, XK_F6}, {VK_F7, XK_F7}, {VK_F8, XK_F8}};
    const Key* previous = nullptr;
    for (const Key& key : keys) {
        SCOPED_TRACE(key.vk);
        ASSERT_EQ(target.Register(WM_CAPTUREKEY, key.vk), KB_STATUS_REGISTERED);
        target.ClearMessages();
        // The old key is struck first. If it were still grabbed there would be two messages, so a
        // single one with the new scan code covers both keys.
        if (previous) x.Tap(x.KeyCode(previous->keysym));
        x.Tap(x.KeyCode(key.keysym));
        auto messages = target.MessagesAfterQuiet();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ((static_cast<uint32_t>(messages[0].lParam) >> 16) & 0xFF, ScanCode(key.keysym));
        if (previous) {
            // The old key is another program's again.
            EXPECT_TRUE(x.TryGrab(x.KeyCode(previous->keysym)));
            // A successful probe leaves this client holding the key, so it has to be given back.
            x.Ungrab(x.KeyCode(previous->keysym));
        }
        previous = &key;
    }
}

TEST_F(HotKey, KeysTheLibraryDoesNotWatchAreNotGrabbed) {
    Helper target;
    EXPECT_EQ(target.Register(WM_CAPTUREKEY, 'A'), KB_STATUS_UNKNOWN_KEY);
    // The virtual-key code of a letter is its uppercase character (0x41), the keysym of the
    // unshifted key the lowercase one (0x61); both mean the same key.
    x.Tap(x.KeyCode('a'));
    EXPECT_TRUE(target.MessagesAfterQuiet(200ms).empty());
}

TEST_F(HotKey, ControlIsNotTaken) {
    Helper target;
    ASSERT_EQ(target.Register(WM_CAPTUREKEY, VK_F5), KB_STATUS_REGISTERED);
    x.Tap(x.KeyCode(XK_F5), {x.KeyCode(XK_Control_L)});
    EXPECT_TRUE(target.MessagesAfterQuiet().empty());
}

TEST_F(HotKey, HeldKeyGivesOneRelease) {
    Helper target;
    ASSERT_EQ(target.Register(WM_CAPTUREKEY, VK_F8), KB_STATUS_REGISTERED);
    xcb_keycode_t f8 = x.KeyCode(XK_F8);
    x.Press(f8);
    // Long enough for auto-repeat to set in. Its releases look like real ones, so a hook that took
    // them at face value would post several messages.
    std::this_thread::sleep_for(1500ms);
    x.Release(f8);
    EXPECT_EQ(target.MessagesAfterQuiet().size(), 1u);

    target.ClearMessages();
    // A second stroke shows that the long hold left no state behind that swallows or doubles the
    // next release.
    x.Tap(f8);
    EXPECT_EQ(target.MessagesAfterQuiet().size(), 1u);
}

TEST_F(HotKey, AKeyHeldByAnotherProgramIsTakenWhenItIsFreed) {
    xcb_keycode_t f8 = x.KeyCode(XK_F8);
    // Here the probe serves as the rival: X refuses a key grab on a window when another client
    // already has the same key and modifiers.
    ASSERT_TRUE(x.TryGrab(f8));
    Helper target;
    EXPECT_EQ(target.Register(WM_CAPTUREKEY, VK_F8), KB_STATUS_KEY_TAKEN);
    x.Ungrab(f8);
    // No new registration: the hook tries again by itself.
    EXPECT_TRUE(WaitUntil([&] { return std::stoi(target.Ask("status")) == KB_STATUS_REGISTERED; }));
    x.Tap(f8);
    EXPECT_EQ(target.MessagesAfterQuiet().size(), 1u);
    // The test gave its own grab up above, so a refusal now means that the hook has the key.
    EXPECT_FALSE(x.TryGrab(f8));
}

// The process that started the hook goes while another one's window is registered: that one
// takes the hook over, whether the first let the library go or was killed.
TEST_F(HotKey, TheHookOutlivesTheProcessThatStartedIt) {
    xcb_keycode_t f6 = x.KeyCode(XK_F6);
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "exited");
        // Held by pointer so that it can end in mid-test while second lives on.
        auto first = std::make_unique<Helper>();
        Helper second;
        ASSERT_EQ(first->Register(WM_CAPTUREKEY, VK_F5), KB_STATUS_REGISTERED);
        ASSERT_EQ(second.Register(WM_CAPTUREKEY, VK_F6), KB_STATUS_REGISTERED);
        uint32_t firstHook = x.LibraryValue("HOOK");
        if (killed)
            first->Kill();
        else
            first.reset();
        // Both conditions are needed: with no hook at all LibraryValue gives 0, which also differs
        // from firstHook, and the status alone could still speak for the old hook.
        EXPECT_TRUE(WaitUntil([&] {
            return x.LibraryValue("HOOK") != firstHook &&
                   std::stoi(second.Ask("status")) == KB_STATUS_REGISTERED;
        }));
        EXPECT_FALSE(x.TryGrab(f6)) << "nobody holds F6";
        x.Tap(f6);
        EXPECT_EQ(second.MessagesAfterQuiet().size(), 1u);
        // The hook went with nobody else: the key is free again.
        second.Ask("wep");
        EXPECT_TRUE(x.TryGrab(f6));
        x.Ungrab(f6);
        x.ResetLibraryState();
    }
}

// A killed hook leaves its window's id on the root, and X gives the ids of a closed connection
// to the next one: the next process's own hook window may carry that very id.
TEST_F(HotKey, ARegistrationAfterAKilledHookGetsTheKey) {
    xcb_keycode_t f7 = x.KeyCode(XK_F7);
    uint32_t staleHook = 0;
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        Helper helper;
        ASSERT_EQ(helper.Register(WM_CAPTUREKEY, VK_F7), KB_STATUS_REGISTERED);
        EXPECT_FALSE(x.TryGrab(f7)) << "nobody holds F7";
        x.Tap(f7);
        EXPECT_EQ(helper.MessagesAfterQuiet(150ms).size(), 1u);
        // Guards the test's own premise: if the id were not reused, the rounds would pass without
        // meeting the case. The first round has nothing to compare with.
        if (start > 0) EXPECT_EQ(x.LibraryValue("HOOK"), staleHook) << "the id was not reused";
        staleHook = x.LibraryValue("HOOK");
        helper.Kill();
    }
    // The last helper was killed too, so its variables would otherwise stay on the root.
    x.ResetLibraryState();
}

TEST_F(HotKey, OfTwoFirstRegistrationsOneHookGrabsTheKey) {
    xcb_keycode_t f5 = x.KeyCode(XK_F5);
    for (int trial = 0; trial < 5; ++trial) {
        SCOPED_TRACE(trial);
        x.ResetLibraryState();
        Helper a, b;
        // Both commands go out before either reply is read, so the registrations can overlap; Ask
        // would finish the first before the second began. The trials repeat because the
        // interleaving varies.
        a.Send("register 1024 " + std::to_string(VK_F5));
        b.Send("register 1024 " + std::to_string(VK_F5));
        EXPECT_EQ(std::stoi(a.Reply()), KB_STATUS_REGISTERED);
        EXPECT_EQ(std::stoi(b.Reply()), KB_STATUS_REGISTERED);
        EXPECT_FALSE(x.TryGrab(f5));
        x.Tap(f5);
        // Either process may come last, so the shared variable decides which one should get the
        // key.
        uint32_t target = x.LibraryValue("TARGET");
        Helper& registered = target == a.Window() ? a : b;
        Helper& replaced = target == a.Window() ? b : a;
        EXPECT_EQ(registered.MessagesAfterQuiet(150ms).size(), 1u);
        // A short wait is enough, as the quiet spell for the other helper has already passed.
        EXPECT_TRUE(replaced.MessagesAfterQuiet(10ms).empty());
    }
}

TEST_F(HotKey, ReleaseArrivesOnceWhileAnotherClientHoldsTheKeyboard) {
    Helper target;
    ASSERT_EQ(target.Register(WM_CAPTUREKEY, VK_F7), KB_STATUS_REGISTERED);
    // While a client holds the whole keyboard, key events go to it and the hook's grab of the
    // single key does not fire, so the release has to reach the library another way.
    ASSERT_TRUE(x.GrabKeyboard());

    x.Tap(x.KeyCode(XK_F7), {x.KeyCode(XK_Alt_L)});
    auto messages = target.MessagesAfterQuiet();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].wParam, 0);
    EXPECT_TRUE(static_cast<uint32_t>(messages[0].lParam) & Bit29);

    target.ClearMessages();
    // The Control rule must hold on this path as well.
    x.Tap(x.KeyCode(XK_F7), {x.KeyCode(XK_Control_L)});
    EXPECT_TRUE(target.MessagesAfterQuiet().empty());

    // Held long enough to auto-repeat.
    x.Press(x.KeyCode(XK_F7));
    std::this_thread::sleep_for(1200ms);
    x.Release(x.KeyCode(XK_F7));
    EXPECT_EQ(target.MessagesAfterQuiet().size(), 1u);
    x.UngrabKeyboard();
}

// The hook takes its key again after a mapping change; releases under another client's keyboard
// grab still reach it afterwards.
TEST_F(HotKey, AfterAMappingChangeTheReleaseStillArrivesWhileAnotherClientHoldsTheKeyboard) {
    Helper target;
    ASSERT_EQ(target.Register(WM_CAPTUREKEY, VK_F7), KB_STATUS_REGISTERED);
    x.AnnounceMappingChange();
    // The library takes the change on its own thread; nothing tells when it is done.
    std::this_thread::sleep_for(300ms);
    // Probed before the keyboard is grabbed, to show that the key itself was taken again.
    EXPECT_FALSE(x.TryGrab(x.KeyCode(XK_F7)));
    ASSERT_TRUE(x.GrabKeyboard());

    x.Tap(x.KeyCode(XK_F7));
    EXPECT_EQ(target.MessagesAfterQuiet().size(), 1u);
    x.UngrabKeyboard();
}

TEST_F(HotKey, UnregisterDropsTheGrabAndKeepsTheTarget) {
    Helper target;
    ASSERT_EQ(target.Register(WM_CAPTUREKEY, VK_F7), KB_STATUS_REGISTERED);
    xcb_keycode_t f7 = x.KeyCode(XK_F7);
    EXPECT_FALSE(x.TryGrab(f7));
    target.Ask("unregister");
    EXPECT_EQ(std::stoi(target.Ask("status")), KB_STATUS_NOT_REGISTERED);
    EXPECT_TRUE(x.TryGrab(f7));
    x.Ungrab(f7);
    x.Tap(f7);
    EXPECT_TRUE(target.MessagesAfterQuiet().empty());

    Helper other;
    // The call comes from a process that registered nothing, so a result of 0 and the message
    // below show that the target is still recorded after unregistering.
    EXPECT_EQ(other.Control(-16), 0);
    auto messages = target.Messages(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, static_cast<uint32_t>(DAXO_WM_REMOTECOMMAND));
    EXPECT_EQ(messages[0].wParam, -16);
    EXPECT_EQ(messages[0].lParam, 0);

    // Registering again brings the key back.
    EXPECT_EQ(target.Register(WM_CAPTUREKEY, VK_F7), KB_STATUS_REGISTERED);
    // Drops the remote command, which would otherwise be counted with the key release.
    target.ClearMessages();
    x.Tap(f7);
    EXPECT_EQ(target.MessagesAfterQuiet().size(), 1u);
}

TEST_F(HotKey, UnloadingOrExitDropsTheGrab) {
    xcb_keycode_t f6 = x.KeyCode(XK_F6);
    for (const char* how : {"unload", "wep"}) {
        SCOPED_TRACE(how);
        Helper target;
        ASSERT_EQ(target.Register(WM_CAPTUREKEY, VK_F6), KB_STATUS_REGISTERED);
        EXPECT_FALSE(x.TryGrab(f6));
        std::string reply = target.Ask(how);
        if (std::string(how) == "wep") {
            EXPECT_EQ(reply, "1");
        }
        // Probed right after the reply without waiting: the grab must be gone by the time the
        // entry returns.
        EXPECT_TRUE(x.TryGrab(f6));
        x.Ungrab(f6);
    }
    {
        Helper target;
        // The closing brace ends the helper, so the probe below sees the state after a plain exit.
        ASSERT_EQ(target.Register(WM_CAPTUREKEY, VK_F6), KB_STATUS_REGISTERED);
    }
    EXPECT_TRUE(x.TryGrab(f6));
    x.Ungrab(f6);
}

TEST_F(HotKey, TheOneHookFollowsARegistrationFromAnotherProcess) {
    Helper first, second;
    ASSERT_EQ(first.Register(WM_CAPTUREKEY, VK_F5), KB_STATUS_REGISTERED);
    // The second process's registration retargets the first one's hook; the last caller wins.
    ASSERT_EQ(second.Register(WM_CAPTUREKEY + 1, VK_F6), KB_STATUS_REGISTERED);
    x.Tap(x.KeyCode(XK_F5));
    x.Tap(x.KeyCode(XK_F6));
    auto messages = second.MessagesAfterQuiet();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_CAPTUREKEY + 1);
    EXPECT_TRUE(first.MessagesAfterQuiet(50ms).empty());
}

TEST_F(HotKey, RegisteringSomethingThatIsNotAWindowChangesNothing) {
    Helper target;
    ASSERT_EQ(target.Register(WM_CAPTUREKEY, VK_F5), KB_STATUS_REGISTERED);
    // The third word replaces the helper's own window. The reply is what the status entry says
    // afterwards, not a result of the refused call.
    EXPECT_EQ(
        target.Ask("register 1024 " + std::to_string(VK_F6) + " " + std::to_string(0x7ffff0u)),
        "0");
    // F6 comes first, so a single message means that F5 still works and F6 was not taken.
    x.Tap(x.KeyCode(XK_F6));
    x.Tap(x.KeyCode(XK_F5));
    EXPECT_EQ(target.MessagesAfterQuiet().size(), 1u);
}

TEST_F(HotKey, ReleaseForAWindowThatIsGoneIsWithdrawn) {
    Helper target;
    ASSERT_EQ(target.Register(WM_CAPTUREKEY, VK_F5), KB_STATUS_REGISTERED);
    target.Ask("destroy");
    // The helper and its hook still run; this stroke makes the hook find that the window is gone.
    // No reply marks the end of that, hence the sleep.
    x.Tap(x.KeyCode(XK_F5));
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(x.HasRootProperty("_ZELVANE_DAXOSPRT_TARGET"));
    EXPECT_TRUE(x.TryGrab(x.KeyCode(XK_F5)));
    x.Ungrab(x.KeyCode(XK_F5));
}

TEST(Exports, OnlyTheEntriesAreExported) {
    Finished nm = RunToEnd({"nm", "-D", "--defined-only", BuiltLibrary()});
    ASSERT_EQ(nm.status, 0) << nm.output;
    std::set<std::string> names;
    std::istringstream lines(nm.output);
    for (std::string line; std::getline(lines, line);) {
        char kind;
        char name[400];
        // A line such as "0000000000001139 T WEP" yields T and WEP; the skipped address does not
        // count towards the 2. T marks exported functions, and 399 leaves room for the terminating
        // null.
        if (sscanf(line.c_str(), "%*s %c %399s", &kind, name) == 2 && kind == 'T')
            names.insert(name);
    }
    EXPECT_EQ(names, (std::set<std::string>{"DAXOCONTROL", "KBREGISTER", "KBREGISTRATIONSTATUS",
                                            "KBRegister", "KBUNREGISTER", "KBUnRegister", "WEP"}));
}

} // namespace
