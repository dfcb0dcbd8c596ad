// The virtual keys the keyboard hook watches and the key-up message data it posts for them.
#pragma once

#include "Windows.h"

#include <xcb/xcb.h>

#include <cstdint>

namespace win {

// The X keysym of a virtual key; 0 for a key the hook does not watch.
uint32_t KeySymOf(uint16_t virtualKey);

// wParam of the registered message: the Shift key's state, negative while it is held.
WPARAM ShiftKeyState(uint16_t modifierState);
// lParam: the keystroke data of a key release (repeat count 1, scan code, bit 29 while Alt is
// held, previous state and transition bits set).
LPARAM KeyUpData(xcb_keycode_t keycode, uint16_t modifierState);

// The modifiers under which the key is grabbed: every combination of Shift, Alt, Lock and the
// NumLock modifier (0 when NumLock is not mapped).
uint16_t AcceptedModifiers(uint16_t numLockMask);

} // namespace win
