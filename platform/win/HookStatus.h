// How the keyboard hook watches the registration in force, as the hook reports it to every
// process.
#pragma once

#include <cstdint>

namespace win {

enum class HookStatus : int32_t {
    Registered = 0,    // the key is grabbed and its releases are posted
    KeyTaken = 1,      // another program holds the key; tried again every second
    NoDisplay = 2,     // no X display could be reached
    NotRegistered = 3, // no registration, or the hook was removed
    UnknownKey = 4,    // not a virtual key the hook can watch
};

} // namespace win
