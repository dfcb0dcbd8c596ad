#include "PrevInst.h"

#include "Instance.h"
#include "WindowServices.h"

#include <unistd.h>

namespace win {

namespace {
// The process ids of this program and of the running instance. The callback gets no context
// (the enumeration's extra value is 0), so they are set before the enumeration.
uint32_t OwnInstance = 0;
uint32_t PrevInstance = 0;
} // namespace

void ActivatePrevInstance(const std::string& module) {
    HWND owner = RunningInstanceWindow(module);
    if (owner == 0) return;
    PrevInstance = InstanceProcessId(owner);
    if (PrevInstance == 0) return;
    OwnInstance = static_cast<uint32_t>(::getpid());
    EnumWindows(PrevInstanceEnumProc, 0);
}

BOOL PrevInstanceEnumProc(HWND window, LPARAM) {
    uint32_t instance = GetWindowWord(window, GWW_HINSTANCE);
    if (instance != PrevInstance) return true;
    // An owner that is never shown (the toolkit's leader window, as the application's window of
    // the old platform) leaves the window as the program's own front.
    HWND owner = GetWindowWord(window, GWW_HWNDPARENT);
    if (owner != 0 && (IsWindowVisible(owner) || IsIconic(owner))) return true;
    if (instance == OwnInstance) return true;
    // An iconified window is unmapped on X, yet it counts as shown.
    bool iconic = IsIconic(window);
    if (!iconic && !IsWindowVisible(window)) return true;
    if (iconic)
        ShowWindow(window, SW_RESTORE);
    else
        BringWindowToTop(window);
    return false;
}

} // namespace win
