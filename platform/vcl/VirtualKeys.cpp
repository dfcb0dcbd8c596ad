/*
 * Translates a Qt key event into a Windows virtual key code. VirtualKeyOf tries the keypad first,
 * then the runs of letters, digits and function keys, then the table QtKeys, and last the key's
 * place on the keyboard. The tables are fixed at compile time and looked up by binary search, so
 * their order matters and is checked during the build.
 */
#include "VirtualKeys.h"

#include <QKeyEvent>

#include <algorithm>
#include <array>
#include <utility>

namespace vcl {

namespace {
using KeyCode = std::pair<int, uint16_t>;

// Qt's keys with their codes, sorted by Qt key. A shifted symbol has the code of its key.
constexpr auto QtKeys = std::to_array<KeyCode>({
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_QuoteDbl, VK_OEM_7},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_At, '2'},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_SysReq, VK_SNAPSHOT}, // Alt+Print Screen
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_End, VK_END},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Super_L, VK_LWIN},
    {Qt::Key_Super_R, VK_RWIN},
    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_Back, VK_BROWSER_BACK},
    {Qt::Key_Forward, VK_BROWSER_FORWARD},
    {Qt::Key_Stop, VK_BROWSER_STOP},
    {Qt::Key_Refresh, VK_BROWSER_REFRESH},
    {Qt::Key_VolumeDown, VK_VOLUME_DOWN},
    {Qt::Key_VolumeMute, VK_VOLUME_MUTE},
    {Qt::Key_VolumeUp, VK_VOLUME_UP},
    {Qt::Key_MediaPlay, VK_MEDIA_PLAY_PAUSE},
    {Qt::Key_MediaStop, VK_MEDIA_STOP},
    {Qt::Key_MediaPrevious, VK_MEDIA_PREV_TRACK},
    {Qt::Key_MediaNext, VK_MEDIA_NEXT_TRACK},
    {Qt::Key_MediaPause, VK_MEDIA_PLAY_PAUSE},
    {Qt::Key_MediaTogglePlayPause, VK_MEDIA_PLAY_PAUSE},
    {Qt::Key_HomePage, VK_BROWSER_HOME},
    {Qt::Key_Favorites, VK_BROWSER_FAVORITES},
    {Qt::Key_Search, VK_BROWSER_SEARCH},
    {Qt::Key_LaunchMail, VK_LAUNCH_MAIL},
    {Qt::Key_LaunchMedia, VK_LAUNCH_MEDIA_SELECT},
    {Qt::Key_Launch0, VK_LAUNCH_APP1},
    {Qt::Key_Launch1, VK_LAUNCH_APP2},
    {Qt::Key_AltGr, VK_MENU},
    {Qt::Key_Multi_key, VK_UNMAPPED},
    {Qt::Key_Kanji, VK_KANJI},
    {Qt::Key_Muhenkan, VK_NONCONVERT},
    {Qt::Key_Henkan, VK_CONVERT},
    {Qt::Key_Kana_Lock, VK_KANA},
    {Qt::Key_Kana_Shift, VK_KANA},
    {Qt::Key_Hangul, VK_KANA},
    {Qt::Key_Hangul_Hanja, VK_KANJI},
    {Qt::Key_Mode_switch, VK_MODECHANGE},
    {Qt::Key_Select, VK_SELECT},
    {Qt::Key_Cancel, VK_CANCEL},
    {Qt::Key_Printer, VK_PRINT},
    {Qt::Key_Execute, VK_EXECUTE},
    {Qt::Key_Sleep, VK_SLEEP},
    {Qt::Key_Play, VK_PLAY},
    {Qt::Key_Zoom, VK_ZOOM},
});

// The keypad's keys while Num Lock is on.
constexpr auto KeypadKeys = std::to_array<KeyCode>({
    {Qt::Key_Asterisk, VK_MULTIPLY},
    {Qt::Key_Plus, VK_ADD},
    {Qt::Key_Comma, VK_DECIMAL},
    {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},
    {Qt::Key_Slash, VK_DIVIDE},
});

// The keys of the typing block by their place: X key codes 10 to 61 of the US layout.
constexpr uint16_t FirstPlacedKeyCode = 10;
// clang-format off
constexpr auto PlacedKeys = std::to_array<uint16_t>({
    '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', VK_OEM_MINUS, VK_OEM_PLUS, VK_BACK,
    VK_TAB, 'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', VK_OEM_4, VK_OEM_6, VK_RETURN,
    VK_CONTROL, 'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L', VK_OEM_1, VK_OEM_7, VK_OEM_3,
    VK_SHIFT, VK_OEM_5, 'Z', 'X', 'C', 'V', 'B', 'N', 'M', VK_OEM_COMMA, VK_OEM_PERIOD, VK_OEM_2,
});
// clang-format on
constexpr uint16_t IsoExtraKeyCode = 94; // the key beside the left Shift on European keyboards

// Find's binary search relies on this order; in an unsorted table it would miss entries that are
// there. Being constexpr, the check costs nothing at run time.
constexpr bool Sorted(const auto& table) {
    return std::is_sorted(table.begin(), table.end(),
                          [](const KeyCode& a, const KeyCode& b) { return a.first < b.first; });
}
// A new entry put in the wrong place stops the build here. Equal keys would pass, but Find would
// return only the first of them.
static_assert(Sorted(QtKeys) && Sorted(KeypadKeys));
// 61 - 10 + 1 makes 52 entries. A code left out or added by accident would shift every later key
// to its neighbour's code, and this catches the changed count, though not two entries swapped.
static_assert(PlacedKeys.size() == 61 - FirstPlacedKeyCode + 1);

// lower_bound stops at the first entry not below key, which may be a larger one or the end, hence
// both tests. 0 means "not found" and lets callers test the result directly, so no table entry may
// have the code 0.
uint16_t Find(const auto& table, int key) {
    auto it = std::lower_bound(table.begin(), table.end(), key,
                               [](const KeyCode& entry, int k) { return entry.first < k; });
    return it != table.end() && it->first == key ? it->second : 0;
}

uint16_t ByPlace(quint32 xKeyCode) {
    // Key code 24 gives index 14, which is 'Q', whatever letter the layout puts there. The lower
    // bound has to be tested too, since the subtraction is unsigned and would wrap for codes below
    // 10.
    if (xKeyCode >= FirstPlacedKeyCode && xKeyCode < FirstPlacedKeyCode + PlacedKeys.size())
        return PlacedKeys[xKeyCode - FirstPlacedKeyCode];
    if (xKeyCode == IsoExtraKeyCode) return VK_OEM_102;
    return VK_UNMAPPED;
}
} // namespace

// The order of the steps matters: the keypad shares Qt keys with the typing block, and place is
// the last resort because it ignores the user's layout.
uint16_t VirtualKeyOf(const QKeyEvent* event) {
    const int k = event->key();
    // Keypad keys without a match here go on to the general steps: with Num Lock off, the 7 key
    // arrives as Key_Home and gets VK_HOME from QtKeys, and the keypad's Enter gets VK_RETURN.
    if (event->modifiers() & Qt::KeypadModifier) {
        // A keypad 7 gives VK_NUMPAD0 + 7, while the 7 of the typing block reaches the digit step
        // below and gives '7'.
        if (k >= Qt::Key_0 && k <= Qt::Key_9)
            return static_cast<uint16_t>(VK_NUMPAD0 + k - Qt::Key_0);
        // Must come before QtKeys, where the same Key_Asterisk stands for the shifted 8 and would
        // give '8' instead of VK_MULTIPLY.
        if (uint16_t code = Find(KeypadKeys, k)) return code;
    }
    // Qt reports the same key for "a" and "A", so Shift makes no difference to the code. The
    // letter comes from the layout: on a French keyboard the key in the place of the US Q gives
    // 'A'.
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<uint16_t>('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<uint16_t>('0' + (k - Qt::Key_0));
    // Both sets of numbers run without gaps, so F5 gives VK_F1 + 4. Keys from F25 up have no such
    // code and fall through to the steps below.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return static_cast<uint16_t>(VK_F1 + (k - Qt::Key_F1));
    // Symbols get the code of a key on the US layout: "!" gives '1' and "?" gives VK_OEM_2, the
    // same as "/".
    if (uint16_t code = Find(QtKeys, k)) return code;
    // Reached by keys that no step above knows, such as Cyrillic letters: the one in the place of
    // the US Q has X key code 24 and gives 'Q', so shortcuts work by position there. Under X11
    // Qt's native scan code is the X key code, which ByPlace expects. An event without one reports
    // 0 and ends as VK_UNMAPPED.
    return ByPlace(event->nativeScanCode());
}

} // namespace vcl
