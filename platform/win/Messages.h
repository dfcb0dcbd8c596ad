// Posted messages between windows of any process: an X ClientMessage of format 32 whose type
// is the atom below and whose data is (message, wParam, lParam).
#pragma once

#include "Windows.h"

#include <xcb/xcb.h>

namespace win {

inline constexpr const char* PostedMessageAtomName = "_ZELVANE_POSTED_MESSAGE";

// Queues the message for the window; false when the window does not exist.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The same on another connection (the hot-key library's own).
BOOL PostMessageOn(xcb_connection_t* conn, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct PostedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Decodes an X event; false when it is not a posted message.
bool DecodePostedMessage(const xcb_generic_event_t* event, PostedMessage& out);

} // namespace win

using win::PostMessage;
