// The library's entries. Everything else in the library is hidden.
#include "DAXOSPRT.h"

#include "KeyHook.h"
#include "RemoteControl.h"
#include "SharedState.h"
#include "win/WindowServices.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#define DAXOSPRT_EXPORT extern "C" __attribute__((visibility("default")))

using namespace daxosprt;

namespace {
std::mutex hookLock;
// This process's hook thread, started by its first registration. A plain pointer: the unload
// function ends it, and no static destructor may run first.
KeyHook* localHook = nullptr;

// Until the hook has answered the registration now in force, for a short while at most.
void WaitForStatus(const SharedState& state, const std::function<bool(int32_t)>& answered) {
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

void StopLocalHook() {
    std::lock_guard<std::mutex> guard(hookLock);
    delete localHook;
    localHook = nullptr;
}

__attribute__((destructor)) void Unload() {
    StopLocalHook();
}
} // namespace

DAXOSPRT_EXPORT void KBREGISTER(uint32_t window, uint16_t message, uint16_t virtualKey) {
    const SharedState* state = CallerState();
    if (!state || !win::IsWindow(window)) return;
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
    WaitForStatus(*state, [](int32_t) { return true; });
}

DAXOSPRT_EXPORT void KBUNREGISTER(void) {
    const SharedState* state = CallerState();
    if (!state) return;
    std::lock_guard<std::mutex> guard(hookLock);
    bool hooked = state->LiveHook() != 0;
    // The hook, in whichever process, drops its grab and stands by until the next registration.
    state->WithdrawHook();
    if (hooked)
        WaitForStatus(*state, [](int32_t status) { return status == KB_STATUS_NOT_REGISTERED; });
}

DAXOSPRT_EXPORT void KBRegister(uint32_t, uint16_t, uint16_t) __attribute__((alias("KBREGISTER")));
DAXOSPRT_EXPORT void KBUnRegister(void) __attribute__((alias("KBUNREGISTER")));

DAXOSPRT_EXPORT int32_t KBREGISTRATIONSTATUS(void) {
    const SharedState* state = CallerState();
    if (!state) return KB_STATUS_NO_DISPLAY;
    auto target = state->ReadTarget();
    if (!target || !state->IsOurs(target->window) || !state->LiveHook())
        return KB_STATUS_NOT_REGISTERED;
    auto status = state->ReadStatus();
    return status && status->nonce == target->nonce ? status->status : KB_STATUS_NOT_REGISTERED;
}

DAXOSPRT_EXPORT int32_t DAXOCONTROL(int32_t code) {
    return RemoteControl(code);
}

DAXOSPRT_EXPORT int16_t WEP(int16_t) {
    StopLocalHook();
    return 1;
}
