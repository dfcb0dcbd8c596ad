// Copies of the screen: the root window's pixels in the display's own format.
#pragma once

#include <cstdint>

namespace win {

struct ScreenImageFormat {
    int width = 0, height = 0;
    int depth = 0;        // significant bits per pixel (the display's depth)
    int bitsPerPixel = 0; // storage per pixel in a row: 8, 16, 24 or 32
};

// Where the pixels of a grab go: storage the caller owns.
class ScreenImageSink {
  public:
    virtual ~ScreenImageSink() = default;
    // Called once the server has sent the pixels; false gives the grab up.
    virtual bool Allocate(const ScreenImageFormat& format) = 0;
    // Room for row y: width * bitsPerPixel / 8 bytes, which receive the pixels little-endian.
    virtual uint8_t* Row(int y) = 0;
};

// Copies the rectangle of the screen (which must lie on it) into the sink, one copy per row
// straight from the server's buffer (MIT-SHM when the server offers it). False when the area
// is empty or the server refuses.
bool GrabScreen(int left, int top, int width, int height, ScreenImageSink& sink);

} // namespace win
