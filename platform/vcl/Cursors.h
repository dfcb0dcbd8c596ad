// The program-wide cursor: SetCursor shows one over every window of the program and returns
// the one it replaced.
#pragma once

namespace vcl {

using HCURSOR = int; // a Qt cursor shape; crDefault for the windows' own cursors
constexpr HCURSOR crDefault = -1;
// The hourglass.
HCURSOR LoadWaitCursor();
HCURSOR SetCursor(HCURSOR cursor);

} // namespace vcl
