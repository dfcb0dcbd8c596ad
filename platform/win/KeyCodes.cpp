#include "KeyCodes.h"

namespace win {

namespace {
constexpr uint32_t XK_Print = 0xff61;
constexpr uint32_t XK_F5 = 0xffc2;
} // namespace

uint32_t KeySymOf(uint16_t virtualKey) {
    if (virtualKey == VK_SNAPSHOT) return XK_Print;
    if (virtualKey >= VK_F5 && virtualKey <= VK_F8) return XK_F5 + (virtualKey - VK_F5);
    return 0;
}

WPARAM ShiftKeyState(uint16_t modifierState) {
    // The sign bit of the 16-bit key state, widened.
    return (modifierState & XCB_MOD_MASK_SHIFT) ? -32768 : 0;
}

LPARAM KeyUpData(xcb_keycode_t keycode, uint16_t modifierState) {
    // X key codes are the kernel's key codes plus 8; for these keys the kernel's codes are the
    // keyboard's scan codes.
    uint32_t scanCode = keycode >= 8 ? static_cast<uint32_t>(keycode - 8) & 0xFF : 0;
    uint32_t data = 1 | (scanCode << 16) | (1u << 30) | (1u << 31);
    if (modifierState & XCB_MOD_MASK_1) data |= 1u << 29;
    return static_cast<LPARAM>(data);
}

uint16_t AcceptedModifiers(uint16_t numLockMask) {
    return XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_1 | numLockMask;
}

} // namespace win
