// The role of setup.exe, chosen by the file name it runs under.
#pragma once

#include <string>

enum TSetupRole { srNone, srInstall, srUninstall };

// "SETUP.EXE" installs and "UNINST.EXE" uninstalls, compared without regard to case and
// whatever the directory; any other name does nothing.
TSetupRole SetupRoleOf(const std::string& programPath);
