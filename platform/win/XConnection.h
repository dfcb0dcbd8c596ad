// The process's own connection to the X server for window services.
#pragma once

#include <xcb/xcb.h>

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

// Opened on first use; nullptr connection when no display can be reached.
const XDisplay& Display();
// The atom of the name, interned once and cached. 0 without a display.
xcb_atom_t Atom(const std::string& name);
// The server's time now, for a request that must carry a timestamp and has no event of the
// user's to take it from: a property change on a window of our own reports it (ICCCM).
// XCB_CURRENT_TIME without a display or when the server does not answer in time.
xcb_timestamp_t ServerTime();
// Atom lookup on any connection (for libraries with a connection of their own).
xcb_atom_t InternAtom(xcb_connection_t* conn, const std::string& name);

} // namespace win
