// The hot-key library DAXOSPRT.DLL as the main window binds it: loaded by name when the window
// is made, freed when it closes. No call goes through an entry that was not found.
#pragma once

#include <hotkey/DAXOSPRT.h>
#include <win/Library.h>
#include <win/Windows.h>

#include <cstdint>
#include <type_traits>

static_assert(std::is_same_v<HWND, uint32_t>, "the library takes window handles as X window ids");

class THotKeyLibrary {
  public:
    static constexpr const char* HotKeyLibraryName = "DAXOSPRT.DLL";

    // Loads the library and resolves "KBRegister", "KBUnRegister" and the registration status.
    void BindHotKeyLibrary();
    void FreeHotKeyLibrary();
    bool Bound() const { return KBRegister != nullptr; }
    void Register(HWND window, UINT message, uint16_t virtualKey) const;
    void Unregister() const;
    // Another program holds the key of the last registration.
    bool KeyTaken() const;

    win::HMODULE HotKeyLibraryHandle = nullptr;
    KBREGISTER_PROC KBRegister = nullptr;
    KBUNREGISTER_PROC KBUnRegister = nullptr;
    KBREGISTRATIONSTATUS_PROC KBRegistrationStatus = nullptr;
};
