#include "ReleaseFilter.h"

#include "KeyCodes.h"

namespace win {

namespace {
bool SameStroke(const KeyEvent& a, const KeyEvent& b) {
    return a.time == b.time && a.keycode == b.keycode;
}
constexpr uint16_t KeyboardModifiers = 0xFF;
} // namespace

bool ReleaseFilter::Handled(const KeyEvent& release) const {
    return last_ && last_->first == release.time && last_->second == release.keycode;
}

std::optional<uint16_t> ReleaseFilter::Take(const KeyEvent& release,
                                            std::span<const KeyEvent> following,
                                            uint16_t currentState, uint16_t numLockMask) {
    if (Handled(release)) return std::nullopt;
    last_ = {release.time, release.keycode};

    for (const KeyEvent& e : following) {
        bool press = e.kind == KeyEvent::Kind::Press || e.kind == KeyEvent::Kind::RawPress;
        if (press && SameStroke(e, release)) return std::nullopt; // auto-repeat
    }
    if (release.kind == KeyEvent::Kind::Release) return release.state;
    for (const KeyEvent& e : following) {
        if (e.kind == KeyEvent::Kind::Release && SameStroke(e, release)) return e.state;
    }
    // Only the raw release came: another client holds the keyboard. Report it when the grab
    // would have taken it.
    uint16_t state = currentState & KeyboardModifiers;
    if (state & ~AcceptedModifiers(numLockMask)) return std::nullopt;
    return state;
}

} // namespace win
