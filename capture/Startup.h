// The steps of the program's start that stand on their own.
#pragma once

#include <string>

// The program directory for a current directory: it always ends in one "/".
std::string ProgramDirOf(const std::string& currentDirectory);

// The image store in the program directory: "scrn-pix".
std::string ImageDirOf(const std::string& programDir);

// "/HIDE", "/SHOW", and "/HELP", which shows the help window alone (the menu's help item).
enum TStartSwitch { swNone, swHide, swShow, swHelp };
// Only the first parameter counts, compared without regard to case.
TStartSwitch StartSwitchOf(int argc, const char* const* argv);

// Creates the image store when missing and makes it the current directory; EInOutError on failure.
void EnterImageStore(const std::string& imageDir);

std::string CurrentDirectory();
