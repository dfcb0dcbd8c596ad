// Colour values of the system: signed 32 bits, 0 or more is RGB with red in the low byte,
// -(n + 1) is system colour n.
#pragma once

#include <cstdint>

namespace vcl {

using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clWindow = -6;     // COLOR_WINDOW
constexpr TColor clWindowText = -9; // COLOR_WINDOWTEXT
constexpr TColor clBtnFace = -16;   // COLOR_BTNFACE

} // namespace vcl
