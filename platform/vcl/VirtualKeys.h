// Virtual-key codes of the keyboard's keys, and the code of a Qt key event. Every key has a
// code: the window system gives each key press one, so a handler that acts on "any other key"
// sees every key.
#pragma once

#include <win/Windows.h>

#include <cstdint>

class QKeyEvent;

// The codes beside those of win/Windows.h.
constexpr uint16_t VK_CANCEL = 0x03;
constexpr uint16_t VK_BACK = 0x08;
constexpr uint16_t VK_TAB = 0x09;
constexpr uint16_t VK_CLEAR = 0x0C;
constexpr uint16_t VK_RETURN = 0x0D;
constexpr uint16_t VK_SHIFT = 0x10;
constexpr uint16_t VK_CONTROL = 0x11;
constexpr uint16_t VK_MENU = 0x12; // Alt
constexpr uint16_t VK_PAUSE = 0x13;
constexpr uint16_t VK_CAPITAL = 0x14; // Caps Lock
constexpr uint16_t VK_KANA = 0x15;    // also Hangul
constexpr uint16_t VK_KANJI = 0x19;   // also Hanja
constexpr uint16_t VK_CONVERT = 0x1C;
constexpr uint16_t VK_NONCONVERT = 0x1D;
constexpr uint16_t VK_MODECHANGE = 0x1F;
constexpr uint16_t VK_SPACE = 0x20;
constexpr uint16_t VK_PRIOR = 0x21; // Page Up
constexpr uint16_t VK_NEXT = 0x22;  // Page Down
constexpr uint16_t VK_END = 0x23;
constexpr uint16_t VK_HOME = 0x24;
constexpr uint16_t VK_LEFT = 0x25;
constexpr uint16_t VK_UP = 0x26;
constexpr uint16_t VK_RIGHT = 0x27;
constexpr uint16_t VK_DOWN = 0x28;
constexpr uint16_t VK_SELECT = 0x29;
constexpr uint16_t VK_PRINT = 0x2A;
constexpr uint16_t VK_EXECUTE = 0x2B;
constexpr uint16_t VK_INSERT = 0x2D;
constexpr uint16_t VK_DELETE = 0x2E;
constexpr uint16_t VK_HELP = 0x2F;
// '0' to '9' and 'A' to 'Z' are their own codes.
constexpr uint16_t VK_LWIN = 0x5B; // Super
constexpr uint16_t VK_RWIN = 0x5C;
constexpr uint16_t VK_APPS = 0x5D; // Menu
constexpr uint16_t VK_SLEEP = 0x5F;
constexpr uint16_t VK_NUMPAD0 = 0x60; // to VK_NUMPAD0 + 9
constexpr uint16_t VK_MULTIPLY = 0x6A;
constexpr uint16_t VK_ADD = 0x6B;
constexpr uint16_t VK_SUBTRACT = 0x6D;
constexpr uint16_t VK_DECIMAL = 0x6E;
constexpr uint16_t VK_DIVIDE = 0x6F;
constexpr uint16_t VK_F1 = 0x70; // to VK_F1 + 23 (F24)
constexpr uint16_t VK_NUMLOCK = 0x90;
constexpr uint16_t VK_SCROLL = 0x91;
constexpr uint16_t VK_BROWSER_BACK = 0xA6;
constexpr uint16_t VK_BROWSER_FORWARD = 0xA7;
constexpr uint16_t VK_BROWSER_REFRESH = 0xA8;
constexpr uint16_t VK_BROWSER_STOP = 0xA9;
constexpr uint16_t VK_BROWSER_SEARCH = 0xAA;
constexpr uint16_t VK_BROWSER_FAVORITES = 0xAB;
constexpr uint16_t VK_BROWSER_HOME = 0xAC;
constexpr uint16_t VK_VOLUME_MUTE = 0xAD;
constexpr uint16_t VK_VOLUME_DOWN = 0xAE;
constexpr uint16_t VK_VOLUME_UP = 0xAF;
constexpr uint16_t VK_MEDIA_NEXT_TRACK = 0xB0;
constexpr uint16_t VK_MEDIA_PREV_TRACK = 0xB1;
constexpr uint16_t VK_MEDIA_STOP = 0xB2;
constexpr uint16_t VK_MEDIA_PLAY_PAUSE = 0xB3;
constexpr uint16_t VK_LAUNCH_MAIL = 0xB4;
constexpr uint16_t VK_LAUNCH_MEDIA_SELECT = 0xB5;
constexpr uint16_t VK_LAUNCH_APP1 = 0xB6;
constexpr uint16_t VK_LAUNCH_APP2 = 0xB7;
constexpr uint16_t VK_OEM_1 = 0xBA; // ; :
constexpr uint16_t VK_OEM_PLUS = 0xBB;
constexpr uint16_t VK_OEM_COMMA = 0xBC;
constexpr uint16_t VK_OEM_MINUS = 0xBD;
constexpr uint16_t VK_OEM_PERIOD = 0xBE;
constexpr uint16_t VK_OEM_2 = 0xBF;   // / ?
constexpr uint16_t VK_OEM_3 = 0xC0;   // ` ~
constexpr uint16_t VK_OEM_4 = 0xDB;   // [ {
constexpr uint16_t VK_OEM_5 = 0xDC;   // \ |
constexpr uint16_t VK_OEM_6 = 0xDD;   // ] }
constexpr uint16_t VK_OEM_7 = 0xDE;   // ' "
constexpr uint16_t VK_OEM_102 = 0xE2; // < > beside the left Shift
constexpr uint16_t VK_PLAY = 0xFA;
constexpr uint16_t VK_ZOOM = 0xFB;
constexpr uint16_t VK_UNMAPPED = 0xFF; // a key without a code of its own

namespace vcl {

// The virtual-key code of the event's key; never 0. Letters, digits and punctuation are
// named by the key of the US layout that types them; a key the table does not name (a letter
// of another alphabet, a dead key) by the US key in its place on the keyboard, and a key
// without such a place is VK_UNMAPPED.
uint16_t VirtualKeyOf(const QKeyEvent* event);

} // namespace vcl
