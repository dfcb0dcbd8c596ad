#include "XConnection.h"

#include <poll.h>

#include <chrono>
#include <map>
#include <mutex>

namespace win {

const XDisplay& Display() {
    static XDisplay display = [] {
        XDisplay d;
        int screenNumber = 0;
        xcb_connection_t* conn = xcb_connect(nullptr, &screenNumber);
        if (!conn || xcb_connection_has_error(conn)) {
            if (conn) xcb_disconnect(conn);
            return d;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        d.conn = conn;
        d.screen = it.data;
        d.root = it.data->root;
        return d;
    }();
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

xcb_timestamp_t ServerTime() {
    const XDisplay& d = Display();
    if (!d.conn) return XCB_CURRENT_TIME;
    // An unmapped window that only reports its property changes; it lives as long as the
    // connection.
    static xcb_window_t clock = [&] {
        xcb_window_t w = xcb_generate_id(d.conn);
        uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(d.conn, XCB_COPY_FROM_PARENT, w, d.root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &mask);
        return w;
    }();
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
