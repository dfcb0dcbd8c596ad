// The library's entries. Everything else in the library is hidden.
#include "DAXOSPRT.h"

#include "RemoteControl.h"
#include <win/Hooks.h>
#include <win/WindowServices.h>

#define DAXOSPRT_EXPORT extern "C" __attribute__((visibility("default")))

// KBREGISTRATIONSTATUS hands on the hook's own codes.
static_assert(KB_STATUS_REGISTERED == int32_t(win::HookStatus::Registered));
static_assert(KB_STATUS_KEY_TAKEN == int32_t(win::HookStatus::KeyTaken));
static_assert(KB_STATUS_NO_DISPLAY == int32_t(win::HookStatus::NoDisplay));
static_assert(KB_STATUS_NOT_REGISTERED == int32_t(win::HookStatus::NotRegistered));
static_assert(KB_STATUS_UNKNOWN_KEY == int32_t(win::HookStatus::UnknownKey));

namespace {
// The library's exit procedure: this process's hook thread goes with the library.
__attribute__((destructor)) void Unload() {
    win::EndKeyboardHook();
}
} // namespace

DAXOSPRT_EXPORT void KBREGISTER(uint32_t window, uint16_t message, uint16_t virtualKey) {
    if (!win::IsWindow(window)) return;
    // One registration for every program; the last caller wins, and the one hook follows it.
    win::SetKeyboardHook(window, message, virtualKey);
}

DAXOSPRT_EXPORT void KBUNREGISTER(void) {
    win::UnhookKeyboardHook();
}

DAXOSPRT_EXPORT void KBRegister(uint32_t, uint16_t, uint16_t) __attribute__((alias("KBREGISTER")));
DAXOSPRT_EXPORT void KBUnRegister(void) __attribute__((alias("KBUNREGISTER")));

DAXOSPRT_EXPORT int32_t KBREGISTRATIONSTATUS(void) {
    return static_cast<int32_t>(win::KeyboardHookStatus());
}

DAXOSPRT_EXPORT int32_t DAXOCONTROL(int32_t code) {
    return daxosprt::RemoteControl(code);
}

DAXOSPRT_EXPORT int16_t WEP(int16_t) {
    win::EndKeyboardHook();
    return 1;
}
