// Window services over the process's X connection. Top-level windows are the client windows:
// those the window manager lists, or the root's children when no window manager runs.
// Requests that fail come back as errors in replies; nothing here installs an error handler.
#pragma once

#include "Windows.h"

#include <string>

namespace win {

// GetWindowWord indices.
constexpr int GWW_HINSTANCE = -6;  // here: the process id the window carries (_NET_WM_PID)
constexpr int GWW_HWNDPARENT = -8; // the owner of a top-level window, the parent of a child

using WNDENUMPROC = BOOL (*)(HWND window, LPARAM lParam);

BOOL IsWindow(HWND window);
// The whole screen; the root window.
HWND GetDesktopWindow();
// The active top-level window of the desktop, whichever program owns it; 0 when none.
HWND GetActiveWindow();

// Screen coordinates; a managed top-level window's rectangle is the frame the user sees: the
// client grown by the manager's _NET_FRAME_EXTENTS, else the manager's frame window.
BOOL GetWindowRect(HWND window, RECT* rect);
// (0, 0, width, height) of the window itself.
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);

// GWW_HWNDPARENT and GWW_HINSTANCE; 0 when the window has none or does not exist.
uint32_t GetWindowWord(HWND window, int index);
// Title (_NET_WM_NAME, else WM_NAME) in UTF-8; empty when it has none.
std::string GetWindowText(HWND window);

// Minimised: WM_STATE iconic or _NET_WM_STATE_HIDDEN.
BOOL IsIconic(HWND window);
// Mapped and all of its ancestors mapped.
BOOL IsWindowVisible(HWND window);

// Map the window's top-level and ask the window manager to activate it, which restores it.
BOOL OpenIcon(HWND window);
// SW_RESTORE and SW_SHOWNORMAL restore as OpenIcon does; other commands are not supported and
// return false.
BOOL ShowWindow(HWND window, int command);
// Activate and raise the window's top-level.
BOOL BringWindowToTop(HWND window);
// Returns the window that was active before.
HWND SetActiveWindow(HWND window);
// Waits, for a bounded time, until the requests made for the window have taken effect and the
// window shows on the screen, so a copy of the screen sees its current contents.
BOOL UpdateWindow(HWND window);
// The window manager may not have taken a new window on when the program's message loop starts:
// until it has, the stacking order does not hold the window, and the manager's own focusing of
// a new window would undo an activation made before. Waits, for a bounded time, until the
// window is among the top-level windows and visible.
void WaitUntilManaged(HWND window);
// Activates the window and waits, for a bounded time, until it stays active: a window manager
// still busy with a new window of ours may hand the focus to it once more.
void KeepActive(HWND window);
// insertAfter HWND_TOP raises, HWND_BOTTOM lowers (unless SWP_NOZORDER); moves and sizes unless
// SWP_NOMOVE / SWP_NOSIZE. Other insertAfter values are not supported and return false.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

// Top-level windows in Z order: GW_HWNDNEXT is the one below, GW_HWNDPREV the one above.
HWND GetNextWindow(HWND window, UINT direction);
// Calls proc for each top-level window, topmost first, until it returns false.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
// The topmost top-level window whose WM_CLASS class and title match, without regard to case;
// nullptr matches any. 0 when none.
HWND FindWindow(const char* className, const char* windowName);

} // namespace win
