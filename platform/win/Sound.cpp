#include "Sound.h"

#include "XConnection.h"

namespace win {

void MessageBeep(UINT) {
    const XDisplay& d = Display();
    if (!d.conn) return;
    xcb_bell(d.conn, 0);
    xcb_flush(d.conn);
}

} // namespace win
