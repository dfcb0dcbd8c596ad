// The text editor that stands for Notepad: the user's $VISUAL, else the desktop's handler for
// the file (xdg-open). Started directly, never through a shell.
#pragma once

#include <string>
#include <vector>

namespace shell {

// The editor's words followed by the file as one argument.
std::vector<std::string> NotepadCommand(const std::string& path);
// Starts the editor on the file; the WinExec result (32 or more on success).
unsigned Notepad(const std::string& path);

} // namespace shell
