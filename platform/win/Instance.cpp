#include "Instance.h"

#include "XConnection.h"
#include "XProperty.h"

#include <cctype>
#include <unistd.h>

namespace win {

std::string InstanceSelectionName(const std::string& module) {
    std::string name = "_ZELVANE_INSTANCE_";
    for (char c : module)
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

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

    // The owner: a hidden window of our own that carries our process id.
    xcb_window_t owner = CreateHiddenWindow(d.conn, d.root);
    uint32_t pid = static_cast<uint32_t>(::getpid());
    SetProperty32(d.conn, owner, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, {&pid, 1});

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
    auto pid = GetProperty32(d.conn, ownerWindow, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 1);
    return pid.empty() ? 0 : pid[0];
}

} // namespace win
