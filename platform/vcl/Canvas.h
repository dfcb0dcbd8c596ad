// Drawing on bitmaps: text, copies, stretching, inversion and cutting, as the system's canvas
// does them. Each result keeps the target's depth.
#pragma once

#include "Graphics.h"
#include "StdDialogs.h"

#include <string>

namespace vcl {

// The largest bitmap an edit may make: sides that fit the system's 16-bit sizes and a pixel
// count whose storage stays within reach of the memory at hand.
constexpr int MaxBitmapSide = 32767;
constexpr long long MaxBitmapPixels = 1LL << 27;
bool CanHoldBitmap(long long width, long long height);

// Width of one line of text and the font's cell height, in pixels.
int TextWidth(const TFont& font, const std::string& text);
int TextHeight(const TFont& font);

// A bitmap of the size and depth, all white.
TBitmap WhiteBitmap(int width, int height, int pixelBits);
// Draws source unscaled with its top-left corner at x, y of target.
void Draw(TBitmap& target, int x, int y, const TBitmap& source);
// One line of text at x, y (the top of its cell), unwrapped, in the font's colour on an opaque
// white background.
void TextOut(TBitmap& target, int x, int y, const std::string& text, const TFont& font);
// Stretches source over the whole of target; rows and columns are dropped or repeated.
void StretchDraw(TBitmap& target, const TBitmap& source);
// Inverts every bit of every pixel value in place (palette indices for the indexed depths).
void InvertBitmap(TBitmap& bitmap);
// Keeps the width x height pixels whose top-left corner is left, top; parts outside the bitmap
// are black.
void CropBitmap(TBitmap& bitmap, int left, int top, int width, int height);

} // namespace vcl
