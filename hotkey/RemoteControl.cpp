/*
 * Carries out a remote command code by starting the program or by posting the code to the
 * registered window. The three start codes differ in the option StartDaxo passes on, which has no
 * effect when the program already runs.
 */
#include "RemoteControl.h"

#include "DAXOSPRT.h"
#include <win/Exec.h>
#include <win/FileNames.h>
#include <win/Hooks.h>
#include <win/Instance.h>
#include <win/Library.h>
#include <win/Messages.h>

#include <vector>

namespace daxosprt {

namespace {
constexpr const char* DaxoName = "daxo.exe";

int32_t StartDaxo(const char* option) {
    // The running program owns its instance selection from its start on.
    if (win::RunningInstanceWindow(DaxoName) != 0) return 0;
    std::vector<std::string> argv{DaxoProgram()};
    if (option) argv.emplace_back(option);
    // As with WinExec, a result below 32 is an error code.
    return win::ExecProgram(argv) < 32 ? -1 : 0;
}

int32_t PostCommand(int32_t code) {
    HWND target = win::KeyboardHookTarget();
    return target && win::PostMessage(target, DAXO_WM_REMOTECOMMAND, code, 0) ? 0 : -1;
}
} // namespace

std::string DaxoProgram() {
    // The address of a function in this library leads to the library's own directory, not that of
    // the program that loaded it.
    std::string dir = win::ModuleDirectory(reinterpret_cast<const void*>(&RemoteControl));
    if (!dir.empty()) {
        auto program = win::FindInDirectory(dir, DaxoName);
        if (program && !win::FindProgram(*program).empty()) return *program;
    }
    return DaxoName;
}

int32_t RemoteControl(int32_t code) {
    switch (code) {
    case DAXO_START_PROGRAM:
        return StartDaxo(nullptr);
    case DAXO_START_HIDDEN:
        return StartDaxo("/hide");
    case DAXO_START_SHOWN:
        return StartDaxo("/show");
    default:
        return PostCommand(code);
    }
}

} // namespace daxosprt
