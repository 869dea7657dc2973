#pragma once
// The two bitmap fonts, code page 866, one byte a glyph row, bit 7 leftmost.
// They are converted at build time from the installed console fonts.

#include <cstdint>

namespace obrobka {

extern const std::uint8_t font8x8[256][8];    // the canvas's text font
extern const std::uint8_t font8x16[256][16];  // the console's font

}  // namespace obrobka
