#include "PrevInst.h"

#include "win/Instance.h"
#include "win/WindowServices.h"

#include <unistd.h>

namespace {
// Set before the enumeration for its callback, which gets no context: this process, and the
// process of the running instance.
uint32_t OwnInstance = 0;
uint32_t PrevInstance = 0;
} // namespace

void ActivatePrevInstance(const std::string& module) {
    HWND owner = win::RunningInstanceWindow(module);
    if (owner == 0) return;
    PrevInstance = win::InstanceProcessId(owner);
    if (PrevInstance == 0) return;
    OwnInstance = static_cast<uint32_t>(::getpid());
    win::EnumWindows(PrevInstanceEnumProc, 0);
}

BOOL PrevInstanceEnumProc(HWND window, LPARAM) {
    uint32_t instance = win::GetWindowWord(window, win::GWW_HINSTANCE);
    if (instance != PrevInstance) return true;
    // An owner that is never shown (the toolkit's leader window, as the application's window of
    // the old platform) leaves the window as the program's own front.
    HWND owner = win::GetWindowWord(window, win::GWW_HWNDPARENT);
    if (owner != 0 && (win::IsWindowVisible(owner) || win::IsIconic(owner))) return true;
    if (instance == OwnInstance) return true;
    // An iconified window is unmapped on X, yet it counts as shown.
    bool iconic = win::IsIconic(window);
    if (!iconic && !win::IsWindowVisible(window)) return true;
    if (iconic)
        win::ShowWindow(window, SW_RESTORE);
    else
        win::BringWindowToTop(window);
    return false;
}
