/*
 * Lets processes share one key registration through properties on the X root window: the target,
 * the hook's owner window and the grab status, each an array of 32-bit values. Reads ask the
 * server afresh, so another process's change is seen at the next call. The hook is claimed and
 * released under a server grab, and a marker property on the owner window shows whether that hook
 * is still alive.
 */
#include "SharedState.h"

#include "win/XConnection.h"

#include <atomic>
#include <chrono>
#include <unistd.h>

namespace daxosprt {

SharedState::SharedState(xcb_connection_t* conn, xcb_window_t root)
    : conn_(conn), root_(root), target_(win::InternAtom(conn, "_ZELVANE_DAXOSPRT_TARGET")),
      hook_(win::InternAtom(conn, "_ZELVANE_DAXOSPRT_HOOK")),
      status_(win::InternAtom(conn, "_ZELVANE_DAXOSPRT_STATUS")),
      marker_(win::InternAtom(conn, "_ZELVANE_DAXOSPRT_MARKER")) {}

std::optional<std::vector<uint32_t>>
SharedState::ReadCardinals(xcb_window_t window, xcb_atom_t atom, uint32_t count) const {
    if (!conn_ || !window || !atom) return std::nullopt;
    win::XReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        conn_, xcb_get_property(conn_, 0, window, atom, XCB_ATOM_CARDINAL, 0, count), nullptr));
    // A missing, mistyped or short property reads as no value: four values need 16 bytes, so a
    // 12-byte one is refused. A vanished window gives a null reply and ends here too.
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < static_cast<int>(count * 4))
        return std::nullopt;
    auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(values, values + count);
}

std::optional<Target> SharedState::ReadTarget() const {
    auto v = ReadCardinals(root_, target_, 4);
    if (!v) return std::nullopt;
    return Target{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
}

void SharedState::WriteTarget(const Target& t) const {
    uint32_t values[4] = {t.window, t.message, t.key, t.nonce};
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, root_, target_, XCB_ATOM_CARDINAL, 32, 4,
                        values);
    xcb_flush(conn_);
}

void SharedState::WithdrawTarget(const Target& expected) const {
    if (ReadTarget() == expected) xcb_delete_property(conn_, root_, target_);
    xcb_flush(conn_);
}

std::optional<xcb_window_t> SharedState::ReadHook() const {
    auto v = ReadCardinals(root_, hook_, 1);
    if (!v) return std::nullopt;
    return (*v)[0];
}

xcb_window_t SharedState::LiveHook() const {
    auto hook = ReadHook();
    return hook && *hook != kWithdrawn && IsOurs(*hook) ? *hook : 0;
}

void SharedState::WithdrawHook() const {
    // Overwritten rather than deleted, so that ClaimHook can tell a withdrawn hook from none and
    // refuse the claim without afterWithdrawal.
    xcb_window_t withdrawn = kWithdrawn;
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, root_, hook_, XCB_ATOM_CARDINAL, 32, 1,
                        &withdrawn);
    xcb_flush(conn_);
}

void SharedState::ReleaseHook(xcb_window_t owner) const {
    // The grab makes reading and deleting one step; otherwise a hook claimed in between by another
    // process would be deleted.
    xcb_grab_server(conn_);
    if (ReadHook() == owner) xcb_delete_property(conn_, root_, hook_);
    xcb_ungrab_server(conn_);
    xcb_flush(conn_);
}

// The hook is free when unset, already the caller's, or naming a window without its marker;
// another window that has its marker keeps it.
bool SharedState::ClaimHook(xcb_window_t owner, bool afterWithdrawal) const {
    xcb_grab_server(conn_);
    auto hook = ReadHook();
    // A hook naming our own window is a dead process's: X reuses the ids of closed connections.
    bool free = !hook || *hook == owner || (*hook == kWithdrawn ? afterWithdrawal : !IsOurs(*hook));
    if (free)
        xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, root_, hook_, XCB_ATOM_CARDINAL, 32, 1,
                            &owner);
    xcb_ungrab_server(conn_);
    // The ungrab must leave the buffer at once, since other clients are held up until the server
    // gets it.
    xcb_flush(conn_);
    return free;
}

std::optional<GrabStatus> SharedState::ReadStatus() const {
    auto v = ReadCardinals(root_, status_, 2);
    if (!v) return std::nullopt;
    return GrabStatus{(*v)[0], static_cast<int32_t>((*v)[1])};
}

void SharedState::WriteStatus(const GrabStatus& s) const {
    // The cast keeps the bits: -1 travels as 4294967295 and ReadStatus turns it back into -1.
    uint32_t values[2] = {s.nonce, static_cast<uint32_t>(s.status)};
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, root_, status_, XCB_ATOM_CARDINAL, 32, 2,
                        values);
    xcb_flush(conn_);
}

// Needed before ClaimHook, since an owner without its mark looks dead to other claimers.
void SharedState::Mark(xcb_window_t window) const {
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window, marker_, XCB_ATOM_CARDINAL, 32, 1,
                        &window);
    xcb_flush(conn_);
}

bool SharedState::IsOurs(xcb_window_t window) const {
    auto v = ReadCardinals(window, marker_, 1);
    return v && (*v)[0] == window;
}

bool SharedState::WindowExists(xcb_window_t window) const {
    if (!conn_ || !window) return false;
    win::XReply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, window), nullptr));
    return reply != nullptr;
}

uint32_t NewNonce() {
    static std::atomic<uint32_t> counter{0};
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    // The counter tells apart two calls in the same clock tick, and the process id helps to
    // separate processes; 0 is never returned.
    uint32_t n = static_cast<uint32_t>(now) ^ (static_cast<uint32_t>(::getpid()) << 16) ^
                 (++counter * 2654435761u);
    return n ? n : 1;
}

} // namespace daxosprt

namespace daxosprt {
const SharedState* CallerState() {
    // Made at the first call and kept for the life of the process, a null for a missing display
    // included.
    static const SharedState* state = []() -> const SharedState* {
        const win::XDisplay& d = win::Display();
        return d.conn ? new SharedState(d.conn, d.root) : nullptr;
    }();
    return state;
}
} // namespace daxosprt
