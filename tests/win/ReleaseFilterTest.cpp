// Which releases of the watched key are reported.
#include <win/KeyCodes.h>
#include <win/ReleaseFilter.h>

#include <gtest/gtest.h>

#include <vector>

using namespace win;
using Kind = KeyEvent::Kind;

namespace {

constexpr uint16_t Shift = XCB_MOD_MASK_SHIFT, Alt = XCB_MOD_MASK_1, Control = XCB_MOD_MASK_CONTROL;
constexpr uint16_t NumLock = XCB_MOD_MASK_2;
// X keycodes lie 8 above the kernel's: 65 + 8 = 73.
constexpr xcb_keycode_t F7 = 73; // kernel key 65

TEST(ReleaseFilter, EachRealReleaseIsReportedOnce) {
    // release is handed to Take together with the events queued behind it and the modifier state
    // now; reported is the state expected back, or nothing. A press marks auto-repeat only if both
    // time and key agree: in the last case one press differs in time (101) and the other in key,
    // so the release counts, with state 0.
    struct Case {
        const char* name;
        KeyEvent release;
        std::vector<KeyEvent> following;
        uint16_t now;
        std::optional<uint16_t> reported;
    } cases[] = {
        {"grab release", {Kind::Release, 100, F7, Shift}, {}, 0, Shift},
        {"raw release, then its grab twin: the twin's state",
         {Kind::RawRelease, 100, F7, 0},
         {{Kind::Release, 100, F7, Alt}},
         0,
         Alt},
        {"raw release alone (keyboard held by another client): the state now",
         {Kind::RawRelease, 100, F7, 0},
         {},
         Alt | Shift | NumLock,
         Alt | Shift | NumLock},
        {"raw release alone under Control: not taken",
         {Kind::RawRelease, 100, F7, 0},
         {},
         Control,
         std::nullopt},
        {"auto-repeat release",
         {Kind::Release, 100, F7, 0},
         {{Kind::Press, 100, F7, 0}},
         0,
         std::nullopt},
        {"raw auto-repeat release",
         {Kind::RawRelease, 100, F7, 0},
         {{Kind::RawPress, 100, F7, 0}},
         0,
         std::nullopt},
        {"a later press is another stroke",
         {Kind::Release, 100, F7, 0},
         {{Kind::Press, 101, F7, 0}, {Kind::Press, 100, F7 + 1, 0}},
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The filter remembers what it has handled, and all cases use time 100 and F7, so each
        // needs a new one.
        ReleaseFilter filter;
        EXPECT_EQ(filter.Take(c.release, c.following, c.now, NumLock), c.reported);
        // Its twin, whichever kind, is not reported again.
        KeyEvent twin = c.release;
        // Same time and key, other kind. This holds for refused releases too: having been refused
        // once, they must not come back as their twin.
        twin.kind = c.release.kind == Kind::Release ? Kind::RawRelease : Kind::Release;
        EXPECT_TRUE(filter.Handled(twin));
        EXPECT_EQ(filter.Take(twin, {}, c.now, NumLock), std::nullopt);
    }
}

TEST(ReleaseFilter, HeldKeyGivesOneRelease) {
    ReleaseFilter filter;
    int reported = 0;
    // Three auto-repeat pairs, then the real release.
    for (uint32_t t : {700u, 740u, 780u}) {
        // Each release has a press of the same time behind it, so 700, 740 and 780 report nothing.
        if (filter.Take({Kind::Release, t, F7, 0}, std::vector<KeyEvent>{{Kind::Press, t, F7, 0}},
                        0, 0))
            ++reported;
    }
    // No press follows, so this one counts. The optional is tested for having a value, and a
    // reported state of 0 is one.
    if (filter.Take({Kind::Release, 800, F7, 0}, {}, 0, 0)) ++reported;
    EXPECT_EQ(reported, 1);
}

TEST(KeyCodes, WatchedKeysAndKeyUpData) {
    EXPECT_EQ(KeySymOf(VK_SNAPSHOT), 0xff61u);
    EXPECT_EQ(KeySymOf(VK_F5), 0xffc2u);
    EXPECT_EQ(KeySymOf(VK_F8), 0xffc5u);
    // Virtual keys 115 and 120 are F4 and F9, the neighbours of F5 to F8, and have no key symbol
    // here.
    EXPECT_EQ(KeySymOf(115), 0u);
    EXPECT_EQ(KeySymOf(120), 0u);
    // -32768 is the top bit of a 16-bit value, by which Windows marks a key as down. Caps Lock
    // does not count as Shift.
    EXPECT_EQ(ShiftKeyState(Shift | Alt), -32768);
    EXPECT_EQ(ShiftKeyState(Alt | XCB_MOD_MASK_LOCK), 0);
    // F7 is kernel key 65: scan code 0x41.
    EXPECT_EQ(static_cast<uint32_t>(KeyUpData(F7, 0)), 0xC0410001u);
    // Alt adds bit 29 and turns the leading C into E; Shift changes nothing.
    EXPECT_EQ(static_cast<uint32_t>(KeyUpData(F7, Alt | Shift)), 0xE0410001u);
}

} // namespace
