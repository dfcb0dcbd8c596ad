#include "Notepad.h"

#include <win/Exec.h>
#include <win/FileNames.h>

#include <cstdlib>

namespace shell {

std::vector<std::string> NotepadCommand(const std::string& path) {
    const char* visual = std::getenv("VISUAL");
    std::vector<std::string> argv;
    if (visual) argv = win::SplitCommandLine(visual);
    if (argv.empty()) argv = {"xdg-open"};
    argv.push_back(path);
    return argv;
}

unsigned Notepad(const std::string& path) {
    return win::ExecProgram(NotepadCommand(path));
}

} // namespace shell
