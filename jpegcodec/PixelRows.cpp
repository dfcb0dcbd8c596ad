/*
 * Hands out a bitmap's pixel rows one at a time in blue, green, red order. The constructor settles
 * the path once: 24 and 32 bits pass the scan line straight through, while other depths get a row
 * buffer and a colour table. Row refills that same buffer on each call.
 */
#include "PixelRows.h"

#include <vcl/SysUtils.h>

#include <cstring>
#include <limits>

TBGRRowReader::TBGRRowReader(const vcl::TBitmap& bitmap)
    : bitmap_(bitmap), direct_(bitmap.PixelBits() == 24 || bitmap.PixelBits() == 32) {
    switch (bitmap.PixelBits()) {
    case 1:
    case 4:
    case 8:
    case 15:
    case 16:
    case 24:
    case 32:
        break;
    default:
        throw vcl::Exception("Unable to compress at " + std::to_string(bitmap.PixelBits()) +
                             " bit resolution");
    }
    if (direct_) return;
    const size_t width = static_cast<size_t>(bitmap.Width());
    // Keeps width * 3 from wrapping, which would leave the buffer shorter than the row written
    // into it.
    if (width > std::numeric_limits<size_t>::max() / 3) throw vcl::EOutOfMemory();
    row_.resize(width * 3);
    std::vector<vcl::TPaletteEntry> palette = bitmap.Palette();
    // The table has a slot for every byte value, so Row needs no range check on an index.
    for (size_t i = 0; i < palette.size() && i < lookup_.size(); ++i)
        lookup_[i] = {palette[i].Blue, palette[i].Green, palette[i].Red};
}

namespace {
// 5 and 6 bit fields widened to 8 bits with their high bits repeated below, so white stays white.
inline uint8_t Widen5(unsigned v) {
    // 16 becomes 128 | 4 = 132, and 31 becomes 248 | 7 = 255.
    return static_cast<uint8_t>((v << 3) | (v >> 2));
}
inline uint8_t Widen6(unsigned v) {
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}
} // namespace

const uint8_t* TBGRRowReader::Row(int y) {
    const uint8_t* src = bitmap_.ScanLine(y);
    if (direct_) return src;
    const size_t width = static_cast<size_t>(bitmap_.Width());
    uint8_t* bgr = row_.data();
    switch (bitmap_.PixelBits()) {
    case 15:
    case 16: {
        const bool is565 = bitmap_.PixelBits() == 16;
        for (size_t x = 0; x < width; ++x) {
            // The low byte comes first: 0x00, 0xF8 give 0xF800, which at 16 bits is full red.
            unsigned v =
                static_cast<unsigned>(src[2 * x]) | (static_cast<unsigned>(src[2 * x + 1]) << 8);
            uint8_t* out = bgr + 3 * x;
            out[0] = Widen5(v & 0x1F);
            if (is565) {
                out[1] = Widen6((v >> 5) & 0x3F);
                out[2] = Widen5((v >> 11) & 0x1F);
            } else {
                out[1] = Widen5((v >> 5) & 0x1F);
                out[2] = Widen5((v >> 10) & 0x1F);
            }
        }
        break;
    }
    default: // 1, 4 and 8 bits: one palette index a byte
        for (size_t x = 0; x < width; ++x)
            std::memcpy(bgr + 3 * x, lookup_[src[x]].data(), 3);
        break;
    }
    return bgr;
}
