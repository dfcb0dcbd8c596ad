#include "Instance.h"

#include "XConnection.h"

#include <cctype>
#include <unistd.h>

namespace win {

std::string InstanceSelectionName(const std::string& module) {
    std::string name = "_ZELVANE_INSTANCE_";
    for (char c : module)
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

namespace {
HWND SelectionOwner(xcb_connection_t* conn, xcb_atom_t selection) {
    XReply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(conn, xcb_get_selection_owner(conn, selection), nullptr));
    return reply ? reply->owner : 0;
}
} // namespace

HWND RunningInstanceWindow(const std::string& module) {
    const XDisplay& d = Display();
    if (!d.conn) return 0;
    xcb_atom_t selection = Atom(InstanceSelectionName(module));
    return selection ? SelectionOwner(d.conn, selection) : 0;
}

HWND ClaimInstance(const std::string& module) {
    const XDisplay& d = Display();
    if (!d.conn) return 0;
    xcb_atom_t selection = Atom(InstanceSelectionName(module));
    if (!selection) return 0;

    // The owner is an unmapped window of our own that lives as long as the connection.
    xcb_window_t owner = xcb_generate_id(d.conn);
    xcb_create_window(d.conn, XCB_COPY_FROM_PARENT, owner, d.root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    uint32_t pid = static_cast<uint32_t>(::getpid());
    xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, owner, Atom("_NET_WM_PID"),
                        XCB_ATOM_CARDINAL, 32, 1, &pid);

    // Test and claim under a server grab, so two starts at once cannot both win.
    xcb_grab_server(d.conn);
    HWND other = SelectionOwner(d.conn, selection);
    if (!other) xcb_set_selection_owner(d.conn, owner, selection, XCB_CURRENT_TIME);
    xcb_ungrab_server(d.conn);
    xcb_flush(d.conn);
    if (other) {
        xcb_destroy_window(d.conn, owner);
        xcb_flush(d.conn);
    }
    return other;
}

uint32_t InstanceProcessId(HWND ownerWindow) {
    const XDisplay& d = Display();
    if (!d.conn || !ownerWindow) return 0;
    XReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        d.conn,
        xcb_get_property(d.conn, 0, ownerWindow, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return 0;
    return *static_cast<uint32_t*>(xcb_get_property_value(reply.get()));
}

} // namespace win
