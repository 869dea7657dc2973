#pragma once
// The welcome picture's reader. It takes a few fields from the first 30 bytes
// of the file, never reads the picture's own colour table, and draws every
// 4-bit pixel through a fixed table, one pixel write per pixel, the rows
// from the bottom of the picture up.
//
// The work is bounded by the canvas, not by the header: only the bytes of
// pixels that land on the canvas are read, so no header, however large, costs
// more than one canvas of pixels.

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace obrobka {

inline constexpr std::size_t bmp_header_bytes = 30;

// The 14-byte file header and the first 16 bytes of the info header.
struct BmpHeader {
    std::uint8_t h1 = 0;
    std::uint8_t h2 = 0;
    std::uint32_t size = 0;
    std::uint32_t reserved = 0;
    std::uint32_t offset = 0;
    std::uint32_t b = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t plans = 0;
    std::uint16_t bpp = 0;
};

// Pixel value to canvas colour: bits 0 and 2 exchanged, which turns the
// usual BMP palette order (red in bit 0) into the canvas's (blue in bit 0).
inline constexpr std::array<std::uint8_t, 16> bmp_colors = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// The byte at a position counted from the start of the file, or -1 when the
// file has none there.
using ByteAt = std::function<int(std::uint64_t position)>;
using PixelWriter = std::function<void(int x, int y, int color)>;

// Header fields past the end of the file count as 0.
BmpHeader read_bmp_header(const ByteAt& byte_at);

// Draws the pixels with the picture's top-left pixel at (x0, y0); a byte
// missing from the file counts as 255. Only pixels on the 640x480 canvas are
// written. A height of 2^31 or more is a top-down picture of 2^32 - height
// rows.
void draw_bmp_pixels(const BmpHeader& header, const ByteAt& byte_at, int x0, int y0, const PixelWriter& put);

}  // namespace obrobka
