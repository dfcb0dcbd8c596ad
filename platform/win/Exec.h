// Starting programs by command line, without a shell.
#pragma once

#include <string>
#include <vector>

namespace win {

// Error results of WinExec (below 32).
constexpr unsigned WINEXEC_FILE_NOT_FOUND = 2;
constexpr unsigned WINEXEC_PATH_NOT_FOUND = 3;
constexpr unsigned WINEXEC_OUT_OF_MEMORY = 8;
constexpr unsigned WINEXEC_ACCESS_DENIED = 5;

// Starts the program named by the first word of the command line with the other words as its
// arguments. The program is looked up in the current directory, the program's own directory,
// then PATH, without regard to case in the first two. Returns 32 or more on success.
unsigned WinExec(const std::string& commandLine, int show);
// The same with the arguments already split.
unsigned ExecProgram(const std::vector<std::string>& argv);
// Where WinExec would find the program; empty when nowhere.
std::string FindProgram(const std::string& name);

} // namespace win
