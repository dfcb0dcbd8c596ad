// The desktop-wide keyboard hook of a library that every process may load. One window's
// registration of a message and a key is shared by all of them, and one hook on the desktop
// watches that key: each release is posted to the window as the message. Every process that
// has registered runs a hook thread (KeyHook) on its own X connection; one of them holds the
// key, and another of them takes it over when that one's process ends or unloads the library.
#pragma once

#include "HookStatus.h"
#include "Windows.h"

#include <cstdint>

namespace win {

// Registers the window, message and virtual key for every process, replacing the registration
// before, and starts this process's hook thread unless it runs. The hook, in whichever process,
// follows the registration at once; returns when it has (a short while at most).
void SetKeyboardHook(HWND window, UINT message, uint16_t virtualKey);
// The hook, in whichever process, drops its grab and stands by until the next registration.
// The registration stays: KeyboardHookTarget still names its window.
void UnhookKeyboardHook();
HookStatus KeyboardHookStatus();
// The registered window while it is still the window registered; 0 otherwise. A registration
// whose window is gone is withdrawn: its id may be another program's window by now.
HWND KeyboardHookTarget();
// Ends this process's hook thread; when it held the key, it hands the hook on.
void EndKeyboardHook();

} // namespace win
