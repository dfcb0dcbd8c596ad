// The text editor that stands for Notepad: the user's $VISUAL, in a terminal since most such
// editors need one; else the desktop's program for the file (xdg-open); else $VISUAL as it is
// (a graphical editor needs no terminal). Started directly, never through a shell.
#pragma once

#include <string>
#include <vector>

namespace shell {

// The command that opens the file, the file as its last argument; empty when no editor can
// be found.
std::vector<std::string> NotepadCommand(const std::string& path);
// Starts the editor on the file; the WinExec result (32 or more on success, below 32 when no
// editor could be started).
unsigned Notepad(const std::string& path);

} // namespace shell
