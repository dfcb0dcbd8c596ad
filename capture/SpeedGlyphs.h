// The pictures of the main window's speed buttons, left to right.
#pragma once

constexpr int SpeedGlyphCount = 18;
extern const char* const* const SpeedGlyphs[SpeedGlyphCount];
