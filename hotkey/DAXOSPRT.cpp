// The library's entries. Everything else in the library is hidden.
#include "DAXOSPRT.h"

#include "KeyHook.h"
#include "RemoteControl.h"
#include "SharedState.h"

#include <chrono>
#include <mutex>
#include <thread>

#define DAXOSPRT_EXPORT extern "C" __attribute__((visibility("default")))

using namespace daxosprt;

namespace {
std::mutex hookLock;
// This process's hook thread. A plain pointer: the unload function ends it, and no static
// destructor may run first.
KeyHook* localHook = nullptr;

bool HookAlive(const SharedState& state) {
    xcb_window_t hook = state.ReadHook();
    return hook && state.IsOurs(hook);
}

void WaitForStatus(const SharedState& state, uint32_t nonce) {
    using namespace std::chrono;
    auto deadline = steady_clock::now() + seconds(2);
    while (steady_clock::now() < deadline) {
        auto status = state.ReadStatus();
        if (status && status->nonce == nonce) return;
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
    if (!state || !state->WindowExists(window)) return;
    std::lock_guard<std::mutex> guard(hookLock);
    state->Mark(window);
    uint32_t nonce = NewNonce();
    state->WriteTarget({window, message, virtualKey, nonce});
    if (localHook && !localHook->Running()) {
        delete localHook;
        localHook = nullptr;
    }
    // One hook on the desktop: when another process holds it, that hook moves its grab.
    if (!localHook && !HookAlive(*state)) localHook = KeyHook::Start().release();
    WaitForStatus(*state, nonce);
}

DAXOSPRT_EXPORT void KBUNREGISTER(void) {
    const SharedState* state = CallerState();
    std::lock_guard<std::mutex> guard(hookLock);
    // The hook's thread, in whichever process, ends when the hook is withdrawn.
    if (state && state->ReadHook()) state->ClearHook();
    delete localHook;
    localHook = nullptr;
}

DAXOSPRT_EXPORT void KBRegister(uint32_t, uint16_t, uint16_t) __attribute__((alias("KBREGISTER")));
DAXOSPRT_EXPORT void KBUnRegister(void) __attribute__((alias("KBUNREGISTER")));

DAXOSPRT_EXPORT int32_t KBREGISTRATIONSTATUS(void) {
    const SharedState* state = CallerState();
    if (!state) return KB_STATUS_NO_DISPLAY;
    auto target = state->ReadTarget();
    if (!target || !state->IsOurs(target->window) || !HookAlive(*state))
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
