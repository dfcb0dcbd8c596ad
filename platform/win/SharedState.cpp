#include "SharedState.h"

#include "XConnection.h"
#include "XProperty.h"

#include <array>
#include <atomic>
#include <chrono>
#include <unistd.h>

namespace win {

SharedState::SharedState(xcb_connection_t* conn, xcb_window_t root)
    : conn_(conn), root_(root), target_(InternAtom(conn, "_ZELVANE_DAXOSPRT_TARGET")),
      hook_(InternAtom(conn, "_ZELVANE_DAXOSPRT_HOOK")),
      status_(InternAtom(conn, "_ZELVANE_DAXOSPRT_STATUS")),
      marker_(InternAtom(conn, "_ZELVANE_DAXOSPRT_MARKER")) {}

std::vector<uint32_t> SharedState::Read(xcb_window_t window, xcb_atom_t atom,
                                        uint32_t count) const {
    auto values = GetProperty32(conn_, window, atom, XCB_ATOM_CARDINAL, count);
    if (values.size() < count) values.clear();
    return values;
}

void SharedState::Write(xcb_window_t window, xcb_atom_t atom,
                        std::span<const uint32_t> values) const {
    SetProperty32(conn_, window, atom, XCB_ATOM_CARDINAL, values);
}

std::optional<Target> SharedState::ReadTarget() const {
    auto v = Read(root_, target_, 4);
    if (v.empty()) return std::nullopt;
    return Target{v[0], v[1], v[2], v[3]};
}

void SharedState::WriteTarget(const Target& t) const {
    Write(root_, target_, std::array{t.window, t.message, t.key, t.nonce});
    xcb_flush(conn_);
}

void SharedState::WithdrawTarget(const Target& expected) const {
    if (ReadTarget() == expected) xcb_delete_property(conn_, root_, target_);
    xcb_flush(conn_);
}

bool SharedState::TargetLives(const Target& target) const {
    if (IsOurs(target.window)) return true;
    WithdrawTarget(target);
    return false;
}

std::optional<xcb_window_t> SharedState::ReadHook() const {
    auto v = Read(root_, hook_, 1);
    if (v.empty()) return std::nullopt;
    return v[0];
}

xcb_window_t SharedState::LiveHook() const {
    auto hook = ReadHook();
    return hook && *hook != kWithdrawn && IsOurs(*hook) ? *hook : 0;
}

void SharedState::WithdrawHook() const {
    Write(root_, hook_, std::array{kWithdrawn});
    xcb_flush(conn_);
}

void SharedState::ReleaseHook(xcb_window_t owner) const {
    xcb_grab_server(conn_);
    if (ReadHook() == owner) xcb_delete_property(conn_, root_, hook_);
    xcb_ungrab_server(conn_);
    xcb_flush(conn_);
}

bool SharedState::ClaimHook(xcb_window_t owner, bool afterWithdrawal) const {
    xcb_grab_server(conn_);
    auto hook = ReadHook();
    // A hook naming our own window is a dead process's: X reuses the ids of closed connections.
    bool free = !hook || *hook == owner || (*hook == kWithdrawn ? afterWithdrawal : !IsOurs(*hook));
    if (free) Write(root_, hook_, std::array{owner});
    xcb_ungrab_server(conn_);
    xcb_flush(conn_);
    return free;
}

std::optional<GrabStatus> SharedState::ReadStatus() const {
    auto v = Read(root_, status_, 2);
    if (v.empty()) return std::nullopt;
    return GrabStatus{v[0], static_cast<HookStatus>(v[1])};
}

void SharedState::WriteStatus(const GrabStatus& s) const {
    Write(root_, status_, std::array{s.nonce, static_cast<uint32_t>(s.status)});
    xcb_flush(conn_);
}

void SharedState::Mark(xcb_window_t window) const {
    Write(window, marker_, std::array{window});
    xcb_flush(conn_);
}

bool SharedState::IsOurs(xcb_window_t window) const {
    auto v = Read(window, marker_, 1);
    return !v.empty() && v[0] == window;
}

uint32_t NewNonce() {
    static std::atomic<uint32_t> counter{0};
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    uint32_t n = static_cast<uint32_t>(now) ^ (static_cast<uint32_t>(::getpid()) << 16) ^
                 (++counter * 2654435761u);
    return n ? n : 1;
}

const SharedState* CallerState() {
    static const SharedState* state = []() -> const SharedState* {
        const XDisplay& d = Display();
        return d.conn ? new SharedState(d.conn, d.root) : nullptr;
    }();
    return state;
}

} // namespace win
