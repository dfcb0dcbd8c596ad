// Posted messages as X events: a ClientMessage of format 32 whose type is the atom
// _ZELVANE_POSTED_MESSAGE and whose data is (message, wParam, lParam). For the native event
// filter, which decodes them, and the keyboard hook, which posts them on its own connection.
#pragma once

#include "Windows.h"

#include <xcb/xcb.h>

namespace win {

// PostMessage (Messages.h) on another connection than the process's own.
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
