// Bringing the running instance of a program to the front from a second start.
#pragma once

#include "Windows.h"

#include <string>

namespace win {

// Restores (when iconic) or raises the first visible unowned top-level window of the instance
// that holds the module's instance selection ("daxo.exe"); an owner that is never shown (the
// toolkit's leader window) does not count. Does nothing when none runs.
void ActivatePrevInstance(const std::string& module);

// The enumeration callback: false (stop) once it has acted on a window.
BOOL PrevInstanceEnumProc(HWND window, LPARAM lParam);

} // namespace win
