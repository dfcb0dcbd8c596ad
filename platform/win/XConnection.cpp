#include "XConnection.h"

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

} // namespace win
