// The help viewer: shows an HTML help file whose <a name="..."> anchors are its keywords.
#pragma once

#include <string>
#include <vector>

namespace shell {

// Carries out a help command (vcl::HELP_CONTENTS, HELP_KEY, HELP_PARTIALKEY, HELP_HELPONHELP,
// HELP_QUIT). A bare file name is looked for in the program's directory, then the current one.
// False when the help file cannot be read.
bool WinHelp(const std::string& helpFile, int command, const std::string& data);
// The help viewer as a program of its own: the help file's contents until its window is
// closed. False when the help file cannot be read.
bool RunWinHelp(const std::string& helpFile);
// The keywords of a help file, in the order they stand (for the search and for tests).
std::vector<std::string> HelpKeywords(const std::string& html);

} // namespace shell
