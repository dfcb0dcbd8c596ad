#include "XConnection.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>

namespace win {

XDisplay Connect() {
    int screenNumber = 0;
    xcb_connection_t* conn = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(conn)) {
        xcb_disconnect(conn);
        return {};
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(conn);
        return {};
    }
    return {conn, it.data, it.data->root};
}

const XDisplay& Display() {
    static XDisplay display = Connect();
    return display;
}

xcb_atom_t InternAtom(xcb_connection_t* conn, const std::string& name) {
    if (!conn) return XCB_ATOM_NONE;
    XReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        conn, xcb_intern_atom(conn, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_atom_t Atom(const std::string& name) {
    static std::mutex lock;
    static std::map<std::string, xcb_atom_t> cache;
    std::lock_guard<std::mutex> guard(lock);
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    xcb_atom_t atom = InternAtom(Display().conn, name);
    if (atom != XCB_ATOM_NONE) cache[name] = atom;
    return atom;
}

void Sync(xcb_connection_t* conn) {
    if (!conn) return;
    XReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
}

xcb_window_t CreateHiddenWindow(xcb_connection_t* conn, xcb_window_t root, uint32_t eventMask) {
    xcb_window_t window = xcb_generate_id(conn);
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, window, root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      eventMask ? XCB_CW_EVENT_MASK : 0, eventMask ? &eventMask : nullptr);
    return window;
}

xcb_window_t SelectionOwner(xcb_connection_t* conn, xcb_atom_t selection) {
    XReply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(conn, xcb_get_selection_owner(conn, selection), nullptr));
    return reply ? reply->owner : 0;
}

xcb_client_message_event_t ClientMessage(xcb_window_t window, xcb_atom_t type,
                                         const std::array<uint32_t, 5>& data) {
    xcb_client_message_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = type;
    std::copy(data.begin(), data.end(), ev.data.data32);
    return ev;
}

xcb_timestamp_t ServerTime() {
    const XDisplay& d = Display();
    if (!d.conn) return XCB_CURRENT_TIME;
    // It only reports its property changes.
    static xcb_window_t clock = CreateHiddenWindow(d.conn, d.root, XCB_EVENT_MASK_PROPERTY_CHANGE);
    xcb_atom_t atom = Atom("_ZELVANE_TIMESTAMP");
    xcb_change_property(d.conn, XCB_PROP_MODE_APPEND, clock, atom, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(d.conn);
    // No one else reads events on this connection: what comes before the notification (errors
    // of requests that nobody checks) is dropped.
    using namespace std::chrono;
    auto deadline = steady_clock::now() + seconds(1);
    while (!xcb_connection_has_error(d.conn)) {
        while (XReply<xcb_generic_event_t> ev{xcb_poll_for_event(d.conn)}) {
            if ((ev->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) continue;
            auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(ev.get());
            if (notify->window == clock && notify->atom == atom) return notify->time;
        }
        auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) break;
        pollfd fd{xcb_get_file_descriptor(d.conn), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left));
    }
    return XCB_CURRENT_TIME;
}

} // namespace win
