// Where the old platform's fixed directories are on this desktop.
#pragma once

#include <string>

namespace shell {

// The home directory, without a trailing "/" ("/" itself stays): it stands for the temporary
// drive, where software was installed by default.
std::string GetTempDrive();
// ${XDG_DATA_HOME:-~/.local/share}/win: Program Manager's group files.
std::string GetWindowsDirectory();
// GetWindowsDirectory() + "/system", made when missing as the platform always has it; "" when
// it cannot be made.
std::string GetSystemDirectory();
// ${XDG_DATA_HOME:-~/.local/share} and ${XDG_CONFIG_HOME:-~/.config}.
std::string DataHome();
std::string ConfigHome();

} // namespace shell
