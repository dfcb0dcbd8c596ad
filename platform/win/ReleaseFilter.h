// Decides which releases of the watched key are reported. One key stroke can reach us twice
// (the passive grab's KeyRelease and the XInput2 raw release), and a held key auto-repeats as
// release/press pairs with equal timestamps; each real release is reported once.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace win {

struct KeyEvent {
    enum class Kind { Press, Release, RawPress, RawRelease };
    Kind kind;
    uint32_t time;
    xcb_keycode_t keycode;
    uint16_t state; // modifier state; raw events carry none
};

class ReleaseFilter {
  public:
    // release: a Release or RawRelease of the watched key. following: the events queued after it
    // once the server has answered a round trip, so the rest of the same input is among them.
    // currentState: the keyboard's modifiers now. Returns the modifier state to report, or
    // nothing when this release is not reported.
    std::optional<uint16_t> Take(const KeyEvent& release, std::span<const KeyEvent> following,
                                 uint16_t currentState, uint16_t numLockMask);
    // True when this release was dealt with already (its twin came first).
    bool Handled(const KeyEvent& release) const;

  private:
    std::optional<std::pair<uint32_t, xcb_keycode_t>> last_;
};

} // namespace win
