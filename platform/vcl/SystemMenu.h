// The window's own command menu. X window managers keep their window menu to themselves, so
// each top-level window of the program carries its own instead: it opens on a right click on
// the window where no control has a menu or a mouse handler of its own, and a chosen entry
// arrives as WM_SYSCOMMAND with the entry's identifier at the window's message handler.
#pragma once

#include <win/Windows.h>

#include <string>

class QMenu;

namespace vcl {

using HMENU = QMenu*;

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

// The window's menu, made on first use (it starts empty: the window manager owns the usual
// window commands). revert: drops the window's menu and returns nullptr. nullptr for a window
// that is not one of the program's.
HMENU GetSystemMenu(HWND window, bool revert);
// Appends a separator (MF_SEPARATOR, identifier 0) or a text entry; "&" marks the accelerator.
bool AppendMenu(HMENU menu, UINT flags, UINT id, const std::string& text);
// Removes the entry at a position (MF_BYPOSITION) or the first one with an identifier.
bool DeleteMenu(HMENU menu, UINT position, UINT flags);
int GetMenuItemCount(HMENU menu);
// The entry's identifier: 0 for a separator, UINT(-1) for a position out of range.
UINT GetMenuItemID(HMENU menu, int position);
// The entry's text as appended.
std::string GetMenuString(HMENU menu, int position);
// Chooses the entry at a position as the user would (tests).
bool ChooseMenuItem(HMENU menu, int position);

} // namespace vcl
