#include "RemoteControl.h"

#include "DAXOSPRT.h"
#include "SharedState.h"
#include "win/Exec.h"
#include "win/FileNames.h"
#include "win/Instance.h"
#include "win/Messages.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <vector>

namespace daxosprt {

namespace {
constexpr const char* DaxoName = "daxo.exe";

int32_t StartDaxo(const char* option) {
    // The running program owns its instance selection from its start on.
    if (win::RunningInstanceWindow(DaxoName) != 0) return 0;
    std::vector<std::string> argv{DaxoProgram()};
    if (option) argv.emplace_back(option);
    return win::ExecProgram(argv) < 32 ? -1 : 0;
}

int32_t PostCommand(int32_t code) {
    const SharedState* state = CallerState();
    if (!state) return -1;
    auto target = state->ReadTarget();
    if (!target || !target->window) return -1;
    if (!state->IsOurs(target->window)) {
        // Gone; the id may be another program's window by now.
        state->WithdrawTarget(*target);
        return -1;
    }
    return win::PostMessage(target->window, DAXO_WM_REMOTECOMMAND, code, 0) ? 0 : -1;
}
} // namespace

std::string DaxoProgram() {
    Dl_info info;
    if (::dladdr(reinterpret_cast<void*>(&RemoteControl), &info) && info.dli_fname) {
        char resolved[PATH_MAX];
        if (::realpath(info.dli_fname, resolved)) {
            std::string path = resolved;
            std::string dir = path.substr(0, path.find_last_of('/') + 1);
            auto program = win::FindInDirectory(dir, DaxoName);
            if (program && !win::FindProgram(*program).empty()) return *program;
        }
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
