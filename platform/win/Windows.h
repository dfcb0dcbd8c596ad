// Types, constants and messages of the window system as the system's code uses them.
// Window handles are X window ids.
#pragma once

#include <cstdint>

using HWND = uint32_t;
using UINT = uint32_t;
using WPARAM = int32_t; // carries a 32-bit window handle or a signed code
using LPARAM = int32_t;
using BOOL = bool;

struct RECT {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const RECT&) const = default;
};
struct POINT {
    int32_t x = 0, y = 0;
};

constexpr UINT WM_SYSCOMMAND = 0x0112; // wParam: the chosen command of the window's menu
constexpr UINT WM_USER = 1024;

// Virtual-key codes the system names.
constexpr uint16_t VK_ESCAPE = 27;
constexpr uint16_t VK_SNAPSHOT = 44;
constexpr uint16_t VK_F5 = 116;
constexpr uint16_t VK_F6 = 117;
constexpr uint16_t VK_F7 = 118;
constexpr uint16_t VK_F8 = 119;

// MessageBeep sounds.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;

// ShowWindow / WinExec show commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_RESTORE = 9;

// SetWindowPos.
constexpr HWND HWND_TOP = 0;
constexpr HWND HWND_BOTTOM = 1;
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;

// GetNextWindow.
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
