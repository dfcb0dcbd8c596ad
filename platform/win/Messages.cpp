#include "Messages.h"

#include "XConnection.h"
#include "XMessages.h"

namespace win {

namespace {
constexpr const char* PostedMessageAtomName = "_ZELVANE_POSTED_MESSAGE";

xcb_atom_t PostedMessageAtom(xcb_connection_t* conn) {
    if (conn == Display().conn) return Atom(PostedMessageAtomName);
    return InternAtom(conn, PostedMessageAtomName);
}
} // namespace

BOOL PostMessageOn(xcb_connection_t* conn, HWND window, UINT message, WPARAM wParam,
                   LPARAM lParam) {
    if (!conn || window == 0) return false;
    xcb_atom_t type = PostedMessageAtom(conn);
    if (type == XCB_ATOM_NONE) return false;
    xcb_client_message_event_t ev = ClientMessage(
        window, type,
        {message, static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam), 0, 0});
    xcb_void_cookie_t cookie = xcb_send_event_checked(conn, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                      reinterpret_cast<const char*>(&ev));
    XReply<xcb_generic_error_t> error(xcb_request_check(conn, cookie));
    return !error;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostMessageOn(Display().conn, window, message, wParam, lParam);
}

bool DecodePostedMessage(const xcb_generic_event_t* event, PostedMessage& out) {
    if (!event || (event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
    auto* cm = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (cm->format != 32 || cm->type == XCB_ATOM_NONE || cm->type != Atom(PostedMessageAtomName))
        return false;
    out.window = cm->window;
    out.message = cm->data.data32[0];
    out.wParam = static_cast<WPARAM>(cm->data.data32[1]);
    out.lParam = static_cast<LPARAM>(cm->data.data32[2]);
    return true;
}

} // namespace win
