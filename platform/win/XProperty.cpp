#include "XProperty.h"

namespace win {

XReply<xcb_get_property_reply_t> GetProperty(xcb_connection_t* conn, xcb_window_t window,
                                             xcb_atom_t atom, xcb_atom_t type, uint32_t longs) {
    if (!conn || !window || !atom) return nullptr;
    XReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, window, atom, type, 0, longs), nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE) return nullptr;
    return reply;
}

std::vector<uint32_t> GetProperty32(xcb_connection_t* conn, xcb_window_t window, xcb_atom_t atom,
                                    xcb_atom_t type, uint32_t longs) {
    std::vector<uint32_t> values;
    auto reply = GetProperty(conn, window, atom, type, longs);
    if (!reply || reply->format != 32) return values;
    auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    values.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
    return values;
}

std::string GetPropertyText(xcb_connection_t* conn, xcb_window_t window, xcb_atom_t atom,
                            xcb_atom_t type, uint32_t longs) {
    auto reply = GetProperty(conn, window, atom, type, longs);
    if (!reply || reply->format != 8) return {};
    auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(data, static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

void SetProperty32(xcb_connection_t* conn, xcb_window_t window, xcb_atom_t atom, xcb_atom_t type,
                   std::span<const uint32_t> values) {
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window, atom, type, 32,
                        static_cast<uint32_t>(values.size()), values.data());
}

} // namespace win
