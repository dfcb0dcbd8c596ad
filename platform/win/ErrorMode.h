// The process's error mode. Nothing here asks the user about a failing drive, so the mode is
// only kept, for the code that saves and restores it.
#pragma once

#include "Windows.h"

namespace win {

constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

// Sets the mode and returns the one it replaced.
UINT SetErrorMode(UINT mode);

} // namespace win
