// The program's own window messages and the remote command codes other programs send.
#pragma once

#include <hotkey/DAXOSPRT.h>
#include <win/Windows.h>

#include <array>
#include <cstdint>

// Posted by the hot-key library on each release of the capture key: wParam is negative while
// Shift is held; bit 29 of lParam is set while Alt is held.
constexpr UINT WM_CAPTUREKEY = WM_USER;
// Posted by the main window to itself for a hidden start.
constexpr UINT WM_RESTOREPOSITION = WM_USER + 1;
// Posted by DAXOCONTROL: wParam is the command code.
constexpr UINT WM_REMOTECOMMAND = DAXO_WM_REMOTECOMMAND;
static_assert(WM_REMOTECOMMAND == WM_USER + 4, "the library posts the program's fifth message");

constexpr int AltHeldBit = 29;

// Remote command codes; a positive code is a window to capture.
enum TRemoteCode : int32_t {
    rcClose = 0,
    // DAXOCONTROL starts the program for these and never posts them.
    rcStartProgram = DAXO_START_PROGRAM,
    rcStartHidden = DAXO_START_HIDDEN,
    rcStartShown = DAXO_START_SHOWN,
    rcAddonProgramOff = -4,
    rcAddonProgramCheck = -5,
    rcUnloadAddon = -6,
    rcLoadAddon = -7,
    rcUnregisterKey = -8,
    rcRegisterKey = -9,
    rcDisable = -10,
    rcEnable = -11,
    rcHide = -12,
    rcShow = -13,
    rcInterfaceDefaults = -14,
    rcResetConfiguration = -15,
    rcCaptureScreen = -16,
    rcCaptureActiveWindow = -17,
    rcCaptureClientArea = -18,
    rcResequence = -19,
    rcDeleteAll = -20,
    rcPrintAll = -21,
    rcAbortPrinting = -22,
    rcListImages = -23,
    rcCompactMemory = -24,
    rcDeleteCorrupt = -25,
    rcKeyPrintScreen = -26,
    rcKeyF5 = -27,
    rcKeyF6 = -28,
    rcKeyF7 = -29,
    rcKeyF8 = -30,
};

class TMainForm;
// What a command code does to the main window. The codes that choose the capture key are the
// capture keys' own (CaptureKeys, Main.h); a positive code is a capture, any other does nothing.
struct TRemoteCommand {
    TRemoteCode Code;
    void (*Run)(TMainForm& form);
};
extern const std::array<TRemoteCommand, 23> RemoteCommands; // Main.cpp
