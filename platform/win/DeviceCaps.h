// Capabilities of the display device, read from the root window's visual.
#pragma once

namespace win {

enum DeviceCapIndex {
    HORZRES = 8,
    VERTRES = 10,
    BITSPIXEL = 12,
    PLANES = 14,
    NUMCOLORS = 24,
    RASTERCAPS = 38,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
};
constexpr int RC_PALETTE = 0x0100;

struct DisplayCaps {
    int width = 0, height = 0;
    int bitsPixel = 24, planes = 1;
    int numColors = -1; // -1 for more than 256 colours
    int rasterCaps = 0; // RC_PALETTE for a palette device
    int logPixelsX = 96, logPixelsY = 96;
};

// The display's capabilities (a test override when one is set).
DisplayCaps GetDisplayCaps();
int GetDeviceCaps(DeviceCapIndex index);
// Tests pretend to run on another display; nullptr returns to the real one.
void SetDisplayCapsOverride(const DisplayCaps* caps);

} // namespace win
