// Rows of a vcl::TBitmap to and from the three-byte blue, green, red rows of libjpeg.
#pragma once

#include "vcl/Graphics.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Reads the rows of a bitmap of any depth as blue, green, red bytes; indexed depths go
// through the bitmap's palette (missing entries are black).
class TBGRRowReader {
  public:
    explicit TBGRRowReader(const vcl::TBitmap& bitmap);
    // Fills width * 3 bytes.
    void ReadRow(int y, uint8_t* bgr) const;

  private:
    const vcl::TBitmap& bitmap_;
    std::array<std::array<uint8_t, 3>, 256> lookup_{};
};

// Writes blue, green, red bytes into a 24-bit row of a bitmap.
void StoreBGRRow(const uint8_t* bgr, uint8_t* pixels, size_t width);
