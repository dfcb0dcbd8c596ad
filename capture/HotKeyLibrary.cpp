#include "HotKeyLibrary.h"

void THotKeyLibrary::BindHotKeyLibrary() {
    HotKeyLibraryHandle = win::LoadLibrary(HotKeyLibraryName);
    KBRegister =
        reinterpret_cast<KBREGISTER_PROC>(win::GetProcAddress(HotKeyLibraryHandle, "KBRegister"));
    KBUnRegister = reinterpret_cast<KBUNREGISTER_PROC>(
        win::GetProcAddress(HotKeyLibraryHandle, "KBUnRegister"));
    KBRegistrationStatus = reinterpret_cast<KBREGISTRATIONSTATUS_PROC>(
        win::GetProcAddress(HotKeyLibraryHandle, "KBREGISTRATIONSTATUS"));
}

void THotKeyLibrary::FreeHotKeyLibrary() {
    win::FreeLibrary(HotKeyLibraryHandle);
    *this = THotKeyLibrary();
}

void THotKeyLibrary::Register(HWND window, UINT message, uint16_t virtualKey) const {
    if (KBRegister) KBRegister(window, static_cast<uint16_t>(message), virtualKey);
}

void THotKeyLibrary::Unregister() const {
    if (KBUnRegister) KBUnRegister();
}

bool THotKeyLibrary::KeyTaken() const {
    return KBRegistrationStatus && KBRegistrationStatus() == KB_STATUS_KEY_TAKEN;
}
