#include "DeviceCaps.h"

#include "XConnection.h"

#include <mutex>
#include <optional>

namespace win {

namespace {
std::mutex overrideLock;
std::optional<DisplayCaps> overrideCaps;

DisplayCaps ReadDisplayCaps() {
    DisplayCaps caps;
    const XDisplay& d = Display();
    if (!d.conn) return caps;
    caps.width = d.screen->width_in_pixels;
    caps.height = d.screen->height_in_pixels;
    caps.bitsPixel = d.screen->root_depth;
    if (d.screen->width_in_millimeters > 0)
        caps.logPixelsX = static_cast<int>(
            d.screen->width_in_pixels * 25.4 / d.screen->width_in_millimeters + 0.5);
    if (d.screen->height_in_millimeters > 0)
        caps.logPixelsY = static_cast<int>(
            d.screen->height_in_pixels * 25.4 / d.screen->height_in_millimeters + 0.5);
    for (auto di = xcb_screen_allowed_depths_iterator(d.screen); di.rem; xcb_depth_next(&di)) {
        for (auto vi = xcb_depth_visuals_iterator(di.data); vi.rem; xcb_visualtype_next(&vi)) {
            if (vi.data->visual_id != d.screen->root_visual) continue;
            if (vi.data->_class == XCB_VISUAL_CLASS_PSEUDO_COLOR ||
                vi.data->_class == XCB_VISUAL_CLASS_GRAY_SCALE) {
                caps.rasterCaps |= RC_PALETTE;
                caps.numColors = 1 << caps.bitsPixel;
            } else if (caps.bitsPixel <= 8) {
                caps.numColors = 1 << caps.bitsPixel;
            }
        }
    }
    return caps;
}
} // namespace

DisplayCaps GetDisplayCaps() {
    {
        std::lock_guard<std::mutex> guard(overrideLock);
        if (overrideCaps) return *overrideCaps;
    }
    static const DisplayCaps real = ReadDisplayCaps();
    return real;
}

int GetDeviceCaps(DeviceCapIndex index) {
    DisplayCaps c = GetDisplayCaps();
    switch (index) {
    case HORZRES:
        return c.width;
    case VERTRES:
        return c.height;
    case BITSPIXEL:
        return c.bitsPixel;
    case PLANES:
        return c.planes;
    case NUMCOLORS:
        return c.numColors;
    case RASTERCAPS:
        return c.rasterCaps;
    case LOGPIXELSX:
        return c.logPixelsX;
    case LOGPIXELSY:
        return c.logPixelsY;
    }
    return 0;
}

void SetDisplayCapsOverride(const DisplayCaps* caps) {
    std::lock_guard<std::mutex> guard(overrideLock);
    if (caps)
        overrideCaps = *caps;
    else
        overrideCaps.reset();
}

} // namespace win
