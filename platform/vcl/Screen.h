// The screen the program's windows stand on: the primary monitor.
#pragma once

#include <win/Windows.h>

namespace vcl {

// The top-left corner that centres a window of that size on the screen, with the old
// platform's signed division that truncates.
POINT ScreenCentre(int width, int height);
// The part of the screen that the desktop's panels leave to windows.
RECT WorkAreaRect();

} // namespace vcl
