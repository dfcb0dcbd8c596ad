// Connections to the X server: the process's own for window services, and the requests that
// every module makes on whichever connection it holds (the keyboard hook has one of its own,
// on its own thread).
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace win {

// XCB replies and events are malloc'ed; they are held in these.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using XReply = std::unique_ptr<T, FreeDeleter>;

struct XDisplay {
    xcb_connection_t* conn = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_window_t root = 0;
};

// A new connection to the display and its default screen; the caller disconnects it. A null
// connection when no display can be reached.
XDisplay Connect();
// The process's own connection, opened on first use; null when no display can be reached.
const XDisplay& Display();

// The atom of the name on the process's connection, interned once and cached. 0 without a
// display.
xcb_atom_t Atom(const std::string& name);
// Atom lookup on any connection.
xcb_atom_t InternAtom(xcb_connection_t* conn, const std::string& name);

// A round trip: the server has dealt with every request sent before.
void Sync(xcb_connection_t* conn);
// An unmapped 1x1 input-only window of our own on the root that lives as long as the
// connection, reporting the events of eventMask.
xcb_window_t CreateHiddenWindow(xcb_connection_t* conn, xcb_window_t root, uint32_t eventMask = 0);
// The owner window of the selection; 0 when it has none.
xcb_window_t SelectionOwner(xcb_connection_t* conn, xcb_atom_t selection);
// A ClientMessage of format 32 about the window, to send.
xcb_client_message_event_t ClientMessage(xcb_window_t window, xcb_atom_t type,
                                         const std::array<uint32_t, 5>& data);

// The server's time now, for a request that must carry a timestamp and has no event of the
// user's to take it from: a property change on a window of our own reports it (ICCCM).
// XCB_CURRENT_TIME without a display or when the server does not answer in time.
xcb_timestamp_t ServerTime();

} // namespace win
