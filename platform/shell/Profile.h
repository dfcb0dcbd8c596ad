// The profile file WIN.INI: sections of key=value lines, names matched without regard to case.
// It lives at ${XDG_CONFIG_HOME:-~/.config}/win.ini and is rewritten atomically.
#pragma once

#include <optional>
#include <string>

namespace shell {

std::string ProfilePath();
std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue);
// A missing key (nullopt) deletes the whole section; a missing value deletes the key.
// False when the file cannot be written.
bool WriteProfileString(const std::string& section, const std::optional<std::string>& key,
                        const std::optional<std::string>& value);

} // namespace shell
