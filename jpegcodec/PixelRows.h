// Rows of a vcl::TBitmap as libjpeg takes them.
#pragma once

#include "JPEGLibraryBinding.h"

#include <vcl/Graphics.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The rows of a bitmap of any depth: 24- and 32-bit rows as they lie (blue, green, red and a
// fourth byte), the others widened to blue, green, red, indexed depths through the bitmap's
// palette (missing entries are black).
class TBGRRowReader {
  public:
    // Refuses a depth it cannot read.
    explicit TBGRRowReader(const vcl::TBitmap& bitmap);
    int Components() const { return direct_ ? 4 : 3; }
    J_COLOR_SPACE ColorSpace() const { return direct_ ? JCS_EXT_BGRX : JCS_EXT_BGR; }
    // Row y, valid until the next call.
    const uint8_t* Row(int y);

  private:
    const vcl::TBitmap& bitmap_;
    bool direct_;
    std::array<std::array<uint8_t, 3>, 256> lookup_{};
    std::vector<uint8_t> row_;
};
