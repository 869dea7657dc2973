#pragma once
// The two bitmap fonts, code page 866, one byte a glyph row, bit 7 leftmost.
// They are converted at build time from the installed console fonts.

#include <cstdint>

namespace obrobka {

// A console cell: one glyph of the 8x16 font.
inline constexpr int cell_width = 8;
inline constexpr int cell_height = 16;

extern const std::uint8_t font8x8[256][8];             // the canvas's text font
extern const std::uint8_t font8x16[256][cell_height];  // the console's font

}  // namespace obrobka
