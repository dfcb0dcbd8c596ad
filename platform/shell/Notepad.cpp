/*
 * Builds an argument list for opening a file in an editor and starts it. With VISUAL set to "vim
 * -n" and xterm as the terminal found, the list is xterm's path, -e, vim, -n and the file.
 */
#include "Notepad.h"

#include <win/Exec.h>
#include <win/FileNames.h>

#include <cstdlib>

namespace shell {

namespace {
std::string Terminal() {
    for (const char* name : {"x-terminal-emulator", "xterm"})
        if (std::string found = win::FindProgram(name); !found.empty()) return found;
    return {};
}
} // namespace

std::vector<std::string> NotepadCommand(const std::string& path) {
    const char* visual = std::getenv("VISUAL");
    std::vector<std::string> editor =
        visual ? win::SplitCommandLine(visual) : std::vector<std::string>();
    // An editor that cannot be found is dropped here, so the choice below goes on to xdg-open as
    // if VISUAL were unset.
    if (!editor.empty() && win::FindProgram(editor[0]).empty()) editor.clear();
    std::vector<std::string> argv;
    if (const std::string terminal = Terminal(); !editor.empty() && !terminal.empty()) {
        argv = {terminal, "-e"};
        argv.insert(argv.end(), editor.begin(), editor.end());
    } else if (const std::string open = win::FindProgram("xdg-open"); !open.empty()) {
        argv = {open};
    } else if (!editor.empty()) {
        argv = editor;
    } else {
        return {};
    }
    argv.push_back(path);
    return argv;
}

unsigned Notepad(const std::string& path) {
    return win::ExecProgram(NotepadCommand(path));
}

} // namespace shell
