// The keyboard hook's shared variables, kept as properties of the root window so that every
// process that loads the library sees the same registration.
#pragma once

#include "HookStatus.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace win {

struct Target {
    uint32_t window = 0;
    uint32_t message = 0;
    uint32_t key = 0;
    // Changes with every registration, so a caller can tell that the hook has answered it.
    uint32_t nonce = 0;
    bool operator==(const Target&) const = default;
};

struct GrabStatus {
    uint32_t nonce = 0;
    HookStatus status = HookStatus::Registered;
};

class SharedState {
  public:
    SharedState(xcb_connection_t* conn, xcb_window_t root);

    xcb_atom_t TargetAtom() const { return target_; }
    xcb_atom_t HookAtom() const { return hook_; }

    std::optional<Target> ReadTarget() const;
    void WriteTarget(const Target& target) const;
    // Deletes the registration unless another one has replaced it meanwhile.
    void WithdrawTarget(const Target& expected) const;
    // True while the registration's window is the one registered; else withdraws it.
    bool TargetLives(const Target& target) const;

    // The hook: absent until a hook starts, and again once its process has let it go (another
    // registrant may take it over then); kWithdrawn after UnhookKeyboardHook, until the next
    // registration; else the window of the hook's thread, which dies with its process.
    static constexpr xcb_window_t kWithdrawn = 0;
    std::optional<xcb_window_t> ReadHook() const;
    // The hook's window while it is alive; 0 when there is no live hook.
    xcb_window_t LiveHook() const;
    void WithdrawHook() const;
    // Deletes the hook unless another one has replaced it meanwhile.
    void ReleaseHook(xcb_window_t owner) const;
    // Makes owner the hook unless a live one exists (or, without afterWithdrawal, unless the
    // hook was withdrawn). Test and claim run under a server grab, so of two claims at the same
    // moment one wins. Must be called on the connection this state was made with.
    bool ClaimHook(xcb_window_t owner, bool afterWithdrawal) const;

    std::optional<GrabStatus> ReadStatus() const;
    void WriteStatus(const GrabStatus& status) const;

    // A window id alone may have been handed to another client since; our marker proves that
    // the window is still the one registered.
    void Mark(xcb_window_t window) const;
    bool IsOurs(xcb_window_t window) const;

  private:
    // The property's first count values; empty when it is absent or shorter.
    std::vector<uint32_t> Read(xcb_window_t window, xcb_atom_t atom, uint32_t count) const;
    void Write(xcb_window_t window, xcb_atom_t atom, std::span<const uint32_t> values) const;

    xcb_connection_t* conn_;
    xcb_window_t root_;
    xcb_atom_t target_, hook_, status_, marker_;
};

// A fresh value for Target::nonce.
uint32_t NewNonce();

// The shared state on this process's connection (the library's callers); nullptr without a
// display.
const SharedState* CallerState();

} // namespace win
