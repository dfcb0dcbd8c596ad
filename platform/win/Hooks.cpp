#include "Hooks.h"

#include "KeyHook.h"
#include "SharedState.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace win {

namespace {
std::mutex hookLock;
// This process's hook thread, started by its first registration. A plain pointer: the
// library's unload ends it, and no static destructor may run first.
KeyHook* localHook = nullptr;

// Until the hook has answered the registration now in force, for a short while at most.
void WaitForStatus(const SharedState& state, const std::function<bool(HookStatus)>& answered) {
    using namespace std::chrono;
    auto deadline = steady_clock::now() + seconds(2);
    while (steady_clock::now() < deadline) {
        auto target = state.ReadTarget();
        if (!target) return;
        auto status = state.ReadStatus();
        if (status && status->nonce == target->nonce && answered(status->status)) return;
        std::this_thread::sleep_for(milliseconds(2));
    }
}
} // namespace

void SetKeyboardHook(HWND window, UINT message, uint16_t virtualKey) {
    const SharedState* state = CallerState();
    if (!state) return;
    std::lock_guard<std::mutex> guard(hookLock);
    state->Mark(window);
    if (localHook && !localHook->Running()) {
        delete localHook;
        localHook = nullptr;
    }
    // One hook on the desktop: when another process holds it, that hook moves its grab; this
    // process's thread stands by to take it over.
    if (!localHook) localHook = KeyHook::Start().release();
    if (localHook) localHook->Own(window);
    state->WriteTarget({window, message, virtualKey, NewNonce()});
    WaitForStatus(*state, [](HookStatus) { return true; });
}

void UnhookKeyboardHook() {
    const SharedState* state = CallerState();
    if (!state) return;
    std::lock_guard<std::mutex> guard(hookLock);
    bool hooked = state->LiveHook() != 0;
    // The hook, in whichever process, drops its grab and stands by until the next registration.
    state->WithdrawHook();
    if (hooked)
        WaitForStatus(*state,
                      [](HookStatus status) { return status == HookStatus::NotRegistered; });
}

HookStatus KeyboardHookStatus() {
    const SharedState* state = CallerState();
    if (!state) return HookStatus::NoDisplay;
    auto target = state->ReadTarget();
    if (!target || !state->IsOurs(target->window) || !state->LiveHook())
        return HookStatus::NotRegistered;
    auto status = state->ReadStatus();
    return status && status->nonce == target->nonce ? status->status : HookStatus::NotRegistered;
}

HWND KeyboardHookTarget() {
    const SharedState* state = CallerState();
    if (!state) return 0;
    auto target = state->ReadTarget();
    if (!target || !target->window || !state->TargetLives(*target)) return 0;
    return target->window;
}

void EndKeyboardHook() {
    std::lock_guard<std::mutex> guard(hookLock);
    delete localHook;
    localHook = nullptr;
}

} // namespace win
