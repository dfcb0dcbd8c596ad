// File names matched the way the old platform matched them: without regard to case.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace win {

// The directory of the running program, ending in '/'.
std::string ProgramDirectory();
// The entry of dir whose name equals name without regard to ASCII case; the exact spelling is
// preferred. The result is dir joined with the entry's real name.
std::optional<std::string> FindInDirectory(const std::string& dir, const std::string& name);
// Splits a command line into arguments: blanks separate, double quotes group, \" is a quote;
// backslashes before a quote come in pairs (\\" is one backslash, then the quote), elsewhere
// they are themselves.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);
// The argument in double quotes, its quotes and the backslashes before them escaped, so
// SplitCommandLine gives it back.
std::string QuoteArgument(const std::string& argument);

} // namespace win
