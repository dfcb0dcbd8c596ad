#include "KeyHook.h"

#include "KeyCodes.h"
#include "ReleaseFilter.h"
#include "SharedState.h"
#include "XConnection.h"
#include "XMessages.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace win {

namespace {
constexpr uint32_t XK_Num_Lock = 0xff7f;
// While another program holds the key, the grab is tried again this often: X tells nobody when
// a passive grab is released.
constexpr int RetryMilliseconds = 1000;

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;
using KeySymbols = std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)>;
using Event = XReply<xcb_generic_event_t>;

std::vector<xcb_keycode_t> KeyCodesOf(xcb_key_symbols_t* syms, uint32_t keysym) {
    std::vector<xcb_keycode_t> result;
    XReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(syms, keysym));
    for (const xcb_keycode_t* k = codes.get(); k && *k != XCB_NO_SYMBOL; ++k)
        result.push_back(*k);
    return result;
}
} // namespace

struct KeyHook::Impl {
    Impl(Connection c, xcb_window_t r)
        : conn(std::move(c)), root(r), state(conn.get(), r),
          syms(xcb_key_symbols_alloc(conn.get()), &xcb_key_symbols_free) {}

    Connection conn;
    xcb_window_t root;
    xcb_window_t owner = 0;
    SharedState state;
    KeySymbols syms;
    uint8_t xiOpcode = 0;
    bool haveXi = false;
    int stopPipe[2] = {-1, -1};
    std::thread thread;
    std::atomic<bool> running{true};

    std::mutex ownedLock;
    std::vector<xcb_window_t> owned; // the windows this process registered
    bool hook = false;               // this thread is the desktop's hook
    xcb_window_t watchedHook = 0;    // another process's hook, whose end we wait for

    uint16_t grabbedKey = 0;
    bool grabbed = false;
    HookStatus grabStatus = HookStatus::NotRegistered;
    std::optional<GrabStatus> written;
    std::vector<xcb_keycode_t> keycodes;
    uint16_t numLock = 0;

    std::deque<Event> pending;
    ReleaseFilter filter;

    void Run();
    bool Owns(xcb_window_t window);
    void WatchHook();
    void TakeOverIfOurs(bool afterWithdrawal);
    void StandBy();
    void WriteStatus(uint32_t nonce);
    void Apply(bool regrab);
    HookStatus Grab(uint16_t key);
    void Ungrab();
    void UngrabKeys(); // the raw selection stays
    void SelectRaw(bool on);
    uint16_t NumLockMask();
    Event Next();
    // A round trip that queues the rest of the input in pending; the modifiers now.
    uint16_t RoundTrip();
    void OnEvent(xcb_generic_event_t* ev);
    void OnRelease(const KeyEvent& release);
    void Post(xcb_keycode_t keycode, uint16_t modifiers);
    std::optional<KeyEvent> AsKeyEvent(const xcb_generic_event_t* ev) const;
    bool Watched(xcb_keycode_t keycode) const {
        return grabbed && std::find(keycodes.begin(), keycodes.end(), keycode) != keycodes.end();
    }
};

std::unique_ptr<KeyHook> KeyHook::Start() {
    XDisplay display = Connect();
    Connection conn(display.conn, &xcb_disconnect);
    if (!conn) return nullptr;

    auto impl = std::make_unique<Impl>(std::move(conn), display.root);
    xcb_connection_t* c = impl->conn.get();
    if (!impl->syms || ::pipe2(impl->stopPipe, O_CLOEXEC) != 0) return nullptr;

    impl->owner = CreateHiddenWindow(c, impl->root);
    impl->state.Mark(impl->owner);
    // Before the shared state is read, so that no change of it goes unseen.
    uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, impl->root, XCB_CW_EVENT_MASK, &mask);

    // Raw events reach every client that selects them, even while another client holds the
    // keyboard, from version 2.1 of the extension on.
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xcb_input_id);
    if (xi && xi->present) {
        XReply<xcb_input_xi_query_version_reply_t> version(
            xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
        impl->haveXi = version && (version->major_version > 2 ||
                                   (version->major_version == 2 && version->minor_version >= 1));
        impl->xiOpcode = xi->major_opcode;
    }

    Impl* raw = impl.get();
    raw->thread = std::thread([raw] { raw->Run(); });
    return std::unique_ptr<KeyHook>(new KeyHook(std::move(impl)));
}

KeyHook::KeyHook(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

KeyHook::~KeyHook() {
    impl_->running = false;
    char byte = 0;
    ssize_t ignored = ::write(impl_->stopPipe[1], &byte, 1);
    (void)ignored;
    if (impl_->thread.joinable()) impl_->thread.join();
    ::close(impl_->stopPipe[0]);
    ::close(impl_->stopPipe[1]);
}

void KeyHook::Own(xcb_window_t window) {
    std::lock_guard<std::mutex> guard(impl_->ownedLock);
    if (std::find(impl_->owned.begin(), impl_->owned.end(), window) == impl_->owned.end())
        impl_->owned.push_back(window);
}

bool KeyHook::Running() const {
    return impl_->running;
}

void KeyHook::Impl::Run() {
    xcb_connection_t* c = conn.get();
    int fd = xcb_get_file_descriptor(c);
    WatchHook();
    TakeOverIfOurs(false);
    while (running) {
        while (running) {
            Event ev = Next();
            if (!ev) break;
            OnEvent(ev.get());
        }
        if (!running || xcb_connection_has_error(c)) break;
        pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
        bool retry = hook && grabStatus == HookStatus::KeyTaken;
        int ready = ::poll(fds, 2, retry ? RetryMilliseconds : -1);
        if (ready < 0 && errno != EINTR) break;
        if (fds[1].revents) break;
        if (ready == 0 && retry) Apply(true);
    }
    running = false;
    if (xcb_connection_has_error(c)) return;
    // The grab goes before the hook is handed on, so the next hook can take the key.
    Ungrab();
    if (hook) state.ReleaseHook(owner);
    xcb_destroy_window(c, owner);
    // The server has dropped the grab before whoever stopped us goes on.
    Sync(c);
}

Event KeyHook::Impl::Next() {
    if (!pending.empty()) {
        Event ev = std::move(pending.front());
        pending.pop_front();
        return ev;
    }
    return Event(xcb_poll_for_event(conn.get()));
}

uint16_t KeyHook::Impl::RoundTrip() {
    xcb_connection_t* c = conn.get();
    XReply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr));
    while (xcb_generic_event_t* ev = xcb_poll_for_queued_event(c))
        pending.emplace_back(ev);
    return pointer ? pointer->mask : 0;
}

bool KeyHook::Impl::Owns(xcb_window_t window) {
    std::lock_guard<std::mutex> guard(ownedLock);
    return std::find(owned.begin(), owned.end(), window) != owned.end();
}

void KeyHook::Impl::WatchHook() {
    xcb_window_t live = state.LiveHook();
    if (hook || live == owner || live == watchedHook) return;
    watchedHook = live;
    if (!live) return;
    // Its window dies with its process's connection, however that process ends.
    uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn.get(), live, XCB_CW_EVENT_MASK, &mask);
    // It may have died before it was watched.
    if (!state.IsOurs(live)) watchedHook = 0;
}

void KeyHook::Impl::TakeOverIfOurs(bool afterWithdrawal) {
    if (hook) return;
    auto target = state.ReadTarget();
    if (!target || !Owns(target->window) || !state.IsOurs(target->window)) return;
    if (!state.ClaimHook(owner, afterWithdrawal)) return;
    hook = true;
    watchedHook = 0;
    written.reset();
    Apply(true);
}

void KeyHook::Impl::StandBy() {
    Ungrab();
    hook = false;
    grabbedKey = 0;
    grabStatus = HookStatus::NotRegistered;
    if (auto target = state.ReadTarget()) WriteStatus(target->nonce);
}

void KeyHook::Impl::OnEvent(xcb_generic_event_t* ev) {
    uint8_t type = ev->response_type & 0x7F;
    if (type == XCB_PROPERTY_NOTIFY) {
        auto* p = reinterpret_cast<xcb_property_notify_event_t*>(ev);
        if (p->window != root) return;
        if (p->atom == state.HookAtom()) {
            // UnhookKeyboardHook, or the hook's process has let it go.
            if (hook && state.ReadHook() != owner) StandBy();
            WatchHook();
            TakeOverIfOurs(false);
        } else if (p->atom == state.TargetAtom()) {
            // A registration; after UnhookKeyboardHook it brings the hook back.
            if (hook)
                Apply(false);
            else
                TakeOverIfOurs(true);
        }
    } else if (type == XCB_DESTROY_NOTIFY) {
        auto* d = reinterpret_cast<xcb_destroy_notify_event_t*>(ev);
        if (d->window != watchedHook) return;
        // The hook's process ended without letting it go.
        watchedHook = 0;
        TakeOverIfOurs(false);
    } else if (type == XCB_MAPPING_NOTIFY) {
        auto* m = reinterpret_cast<xcb_mapping_notify_event_t*>(ev);
        xcb_refresh_keyboard_mapping(syms.get(), m);
        if (hook && m->request != XCB_MAPPING_POINTER) Apply(true);
    } else if (auto key = AsKeyEvent(ev)) {
        bool release =
            key->kind == KeyEvent::Kind::Release || key->kind == KeyEvent::Kind::RawRelease;
        if (release && Watched(key->keycode)) OnRelease(*key);
    }
}

std::optional<KeyEvent> KeyHook::Impl::AsKeyEvent(const xcb_generic_event_t* ev) const {
    uint8_t type = ev->response_type & 0x7F;
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
        auto* k = reinterpret_cast<const xcb_key_press_event_t*>(ev);
        return KeyEvent{type == XCB_KEY_PRESS ? KeyEvent::Kind::Press : KeyEvent::Kind::Release,
                        k->time, k->detail, k->state};
    }
    if (type == XCB_GE_GENERIC && haveXi) {
        auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(ev);
        if (ge->extension != xiOpcode) return std::nullopt;
        if (ge->event_type != XCB_INPUT_RAW_KEY_PRESS &&
            ge->event_type != XCB_INPUT_RAW_KEY_RELEASE)
            return std::nullopt;
        auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(ev);
        if (raw->detail > 255) return std::nullopt;
        return KeyEvent{ge->event_type == XCB_INPUT_RAW_KEY_PRESS ? KeyEvent::Kind::RawPress
                                                                  : KeyEvent::Kind::RawRelease,
                        raw->time, static_cast<xcb_keycode_t>(raw->detail), 0};
    }
    return std::nullopt;
}

void KeyHook::Impl::OnRelease(const KeyEvent& release) {
    if (filter.Handled(release)) return;
    // After the round trip the rest of this input (the twin event, the press of an
    // auto-repeat pair) is queued, so the filter can see it.
    uint16_t now = RoundTrip();
    std::vector<KeyEvent> following;
    for (const Event& ev : pending) {
        if (auto key = AsKeyEvent(ev.get())) following.push_back(*key);
    }
    if (auto modifiers = filter.Take(release, following, now, numLock))
        Post(release.keycode, *modifiers);
}

void KeyHook::Impl::Post(xcb_keycode_t keycode, uint16_t modifiers) {
    auto target = state.ReadTarget();
    if (!target || target->key != grabbedKey || !state.TargetLives(*target)) return;
    PostMessageOn(conn.get(), target->window, target->message, ShiftKeyState(modifiers),
                  KeyUpData(keycode, modifiers));
}

void KeyHook::Impl::WriteStatus(uint32_t nonce) {
    GrabStatus status{nonce, grabStatus};
    if (written && written->nonce == status.nonce && written->status == status.status) return;
    state.WriteStatus(status);
    written = status;
}

void KeyHook::Impl::Apply(bool regrab) {
    auto target = state.ReadTarget();
    if (!target) {
        Ungrab();
        grabbedKey = 0;
        grabStatus = HookStatus::NotRegistered;
        return;
    }
    if (regrab || !grabbed || target->key != grabbedKey) {
        // The raw selection stays through a new grab: dropped and selected again on a mapping
        // change, raw events stopped coming while another client held the keyboard.
        UngrabKeys();
        grabbedKey = static_cast<uint16_t>(target->key);
        grabStatus = Grab(grabbedKey);
        if (grabStatus != HookStatus::Registered) SelectRaw(false);
    }
    WriteStatus(target->nonce);
}

HookStatus KeyHook::Impl::Grab(uint16_t key) {
    uint32_t keysym = KeySymOf(key);
    if (!keysym) return HookStatus::UnknownKey;
    std::vector<xcb_keycode_t> codes = KeyCodesOf(syms.get(), keysym);
    if (codes.empty()) return HookStatus::UnknownKey;
    numLock = NumLockMask();

    xcb_connection_t* c = conn.get();
    uint16_t accepted = AcceptedModifiers(numLock);
    std::vector<xcb_void_cookie_t> cookies;
    for (xcb_keycode_t code : codes) {
        // Every subset of the accepted modifiers, the empty one last.
        for (uint16_t mods = accepted;; mods = (mods - 1) & accepted) {
            cookies.push_back(xcb_grab_key_checked(c, 0, root, mods, code, XCB_GRAB_MODE_ASYNC,
                                                   XCB_GRAB_MODE_ASYNC));
            if (mods == 0) break;
        }
    }
    bool taken = false;
    for (xcb_void_cookie_t cookie : cookies) {
        XReply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
        if (error) taken = true;
    }
    keycodes = std::move(codes);
    grabbed = true;
    if (taken) {
        Ungrab();
        return HookStatus::KeyTaken;
    }
    SelectRaw(true);
    return HookStatus::Registered;
}

void KeyHook::Impl::Ungrab() {
    if (!grabbed) return;
    SelectRaw(false);
    UngrabKeys();
}

void KeyHook::Impl::UngrabKeys() {
    if (!grabbed) return;
    for (xcb_keycode_t code : keycodes)
        xcb_ungrab_key(conn.get(), code, root, XCB_MOD_MASK_ANY);
    keycodes.clear();
    grabbed = false;
    xcb_flush(conn.get());
}

void KeyHook::Impl::SelectRaw(bool on) {
    if (!haveXi) return;
    struct {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           on ? uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS |
                         XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE)
              : 0u};
    xcb_input_xi_select_events(conn.get(), root, 1, &mask.head);
}

uint16_t KeyHook::Impl::NumLockMask() {
    std::vector<xcb_keycode_t> numLockCodes = KeyCodesOf(syms.get(), XK_Num_Lock);
    xcb_connection_t* c = conn.get();
    XReply<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    if (!map) return 0;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
    int perModifier = map->keycodes_per_modifier;
    for (int mod = 0; mod < 8; ++mod) {
        for (int j = 0; j < perModifier; ++j) {
            xcb_keycode_t code = codes[mod * perModifier + j];
            if (code &&
                std::find(numLockCodes.begin(), numLockCodes.end(), code) != numLockCodes.end())
                return static_cast<uint16_t>(1u << mod);
        }
    }
    return 0;
}

} // namespace win
