// The command texts of DDE execute transactions: "[Name(arg,"arg, with comma")]..." with blanks
// and line ends between commands.
#pragma once

#include <string>
#include <vector>

namespace shell {

struct TDdeCommand {
    std::string Name;
    std::vector<std::string> Args;
};

// False when the text is not such a sequence; quoted arguments keep their blanks, bare ones
// are trimmed.
bool ParseDdeCommands(const std::string& text, std::vector<TDdeCommand>& commands);

} // namespace shell
