/*
 * Decodes a picture of 4-bit pixels through two callbacks, one fetching a byte by file position
 * and one writing a pixel. The header is read first and then passed to the drawing function, which
 * clips columns and rows to the canvas before it fetches anything. The fields are not checked
 * against each other or against the file's length; missing bytes get fixed values instead.
 */
#include "files/bmp_reader.h"

#include <algorithm>

#include "screen/canvas.h"

namespace obrobka {

namespace {

std::uint32_t little_endian(const std::array<std::uint8_t, bmp_header_bytes>& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

}  // namespace

BmpHeader read_bmp_header(const ByteAt& byte_at) {
    std::array<std::uint8_t, bmp_header_bytes> bytes{};
    // Stops at the first missing byte; the array starts zeroed, so the later fields read as 0.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int byte = byte_at(i);
        if (byte < 0) break;
        bytes[i] = static_cast<std::uint8_t>(byte);
    }
    BmpHeader header;
    header.h1 = bytes[0];
    header.h2 = bytes[1];
    header.size = little_endian(bytes, 2, 4);
    header.reserved = little_endian(bytes, 6, 4);
    header.offset = little_endian(bytes, 10, 4);
    header.b = little_endian(bytes, 14, 4);
    header.width = little_endian(bytes, 18, 4);
    header.height = little_endian(bytes, 22, 4);
    header.plans = static_cast<std::uint16_t>(little_endian(bytes, 26, 2));
    header.bpp = static_cast<std::uint16_t>(little_endian(bytes, 28, 2));
    return header;
}

void draw_bmp_pixels(const BmpHeader& header, const ByteAt& byte_at, int x0, int y0, const PixelWriter& put) {
    const std::int64_t width = header.width;
    const bool top_down = header.height >= 0x80000000U;
    // The height is a negative 32-bit number here: 0xFFFFFFFE means 2 rows.
    const std::int64_t rows = top_down ? (std::int64_t{1} << 32) - header.height : std::int64_t{header.height};
    // Half the width rounded up, padded to a multiple of 4 bytes.
    const std::uint64_t row_bytes = (static_cast<std::uint64_t>(width) + 7) / 8 * 4;

    // With x0 = -3 drawing starts at column 3, which lands on canvas column 0.
    const std::int64_t first_column = std::max<std::int64_t>(0, -std::int64_t{x0});
    const std::int64_t last_column = std::min<std::int64_t>(width - 1, canvas_width - 1 - std::int64_t{x0});
    // A width of 0 makes last_column at most -1, so it returns here too.
    if (rows == 0 || first_column > last_column) return;

    // Row i of the file lands on canvas row y0 + i (top-down) or
    // y0 + rows - 1 - i (bottom-up); only the rows that land on the canvas
    // are read, in file order.
    std::int64_t first_row = 0;
    std::int64_t last_row = 0;
    if (top_down) {
        first_row = std::max<std::int64_t>(0, -std::int64_t{y0});
        last_row = std::min<std::int64_t>(rows - 1, canvas_height - 1 - std::int64_t{y0});
    } else {
        // The file's first rows are the picture's lowest: with 500 rows at y0 = 0, rows 0 to 19
        // fall below the canvas and row 20 lands on 479.
        first_row = std::max<std::int64_t>(0, y0 + rows - canvas_height);
        last_row = std::min<std::int64_t>(rows - 1, y0 + rows - 1);
    }
    for (std::int64_t i = first_row; i <= last_row; ++i) {
        const int y = static_cast<int>(top_down ? y0 + i : y0 + rows - 1 - i);
        const std::uint64_t row_start = header.offset + static_cast<std::uint64_t>(i) * row_bytes;
        int byte = 0;
        for (std::int64_t k = first_column; k <= last_column; ++k) {
            // One byte holds two pixels, so it is fetched at even columns, and also at the first
            // one when clipping starts on an odd column.
            if (k % 2 == 0 || k == first_column) {
                byte = byte_at(row_start + static_cast<std::uint64_t>(k / 2));
                if (byte < 0) byte = 255;
            }
            // The high half is the left pixel: 0x1C gives values 1 and 12, drawn in colours 4 and
            // 9.
            const int value = k % 2 == 0 ? byte >> 4 : byte & 15;
            put(static_cast<int>(x0 + k), y, bmp_colors[static_cast<std::size_t>(value)]);
        }
    }
}

}  // namespace obrobka
