#include "HotKeyLibrary.h"

void THotKeyLibrary::BindHotKeyLibrary() {
    HotKeyLibraryHandle = LoadLibrary(HotKeyLibraryName);
    KBRegister =
        reinterpret_cast<KBREGISTER_PROC>(GetProcAddress(HotKeyLibraryHandle, "KBRegister"));
    KBUnRegister =
        reinterpret_cast<KBUNREGISTER_PROC>(GetProcAddress(HotKeyLibraryHandle, "KBUnRegister"));
    KBRegistrationStatus = reinterpret_cast<KBREGISTRATIONSTATUS_PROC>(
        GetProcAddress(HotKeyLibraryHandle, "KBREGISTRATIONSTATUS"));
}

void THotKeyLibrary::FreeHotKeyLibrary() {
    FreeLibrary(HotKeyLibraryHandle);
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
