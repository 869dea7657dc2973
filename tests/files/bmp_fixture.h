#pragma once
// BMP files made in the tests, the canvas they are expected to give, and a
// recording canvas that fails on any write outside 640x480.
//
// The expected canvas is worked out pixel by pixel from where a canvas pixel
// comes from in the file: the picture covers the columns x0 .. x0 + width - 1
// and the rows y0 .. y0 + rows - 1, its first row in the file at the bottom
// (or at the top for a height of 2^31 or more, a top-down picture); a byte
// beyond the end of the file counts as 255, a header byte beyond it as 0.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace obrobka::testing {

inline constexpr int bmp_canvas_width = 640;
inline constexpr int bmp_canvas_height = 480;
inline constexpr int unwritten = -1;

// The colours of the sixteen pixel values, as the picture format's palette
// order is mapped onto the canvas's colour numbers.
inline constexpr std::array<int, 16> canvas_color_of_value = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

using CanvasImage = std::vector<std::int8_t>;  // 640 x 480, unwritten or a colour

struct BmpLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bpp = 4;
    std::uint32_t offset = 14 + 40 + 64;
    std::uint16_t planes = 1;
    // Bytes of pixel data written at offset; shorter than the picture needs
    // when the test wants a file that ends early.
    std::vector<std::uint8_t> pixels;
};

inline void put_le(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The file: both headers, a palette of its own that the reader must ignore,
// the pixel data at the offset.
inline std::vector<std::uint8_t> make_bmp(const BmpLayout& layout) {
    std::vector<std::uint8_t> file(118, 0);
    if (!layout.pixels.empty() && file.size() < layout.offset + layout.pixels.size()) {
        file.resize(layout.offset + layout.pixels.size(), 0);
    }
    file[0] = 'B';
    file[1] = 'M';
    put_le(file, 10, layout.offset, 4);
    put_le(file, 14, 40, 4);
    put_le(file, 18, layout.width, 4);
    put_le(file, 22, layout.height, 4);
    put_le(file, 26, layout.planes, 2);
    put_le(file, 28, layout.bpp, 2);
    for (std::size_t i = 54; i < 118; ++i) file[i] = static_cast<std::uint8_t>(0xA5 ^ i);
    for (std::size_t i = 0; i < layout.pixels.size(); ++i) file[layout.offset + i] = layout.pixels[i];
    put_le(file, 2, static_cast<std::uint32_t>(file.size()), 4);
    return file;
}

// Pixel data in which every byte differs from its neighbours, so that a
// shifted row or column shows.
inline std::vector<std::uint8_t> patterned_bytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>((i * 37 + i / 251 + 11) & 0xFF);
    return bytes;
}

inline std::uint32_t header_field(std::span<const std::uint8_t> file, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        const std::size_t position = at + static_cast<std::size_t>(i);
        value = (value << 8) | (position < file.size() ? file[position] : 0U);
    }
    return value;
}

inline CanvasImage expected_canvas(std::span<const std::uint8_t> file, int x0, int y0) {
    CanvasImage image(bmp_canvas_width * bmp_canvas_height, unwritten);
    const std::int64_t offset = header_field(file, 10, 4);
    const std::int64_t width = header_field(file, 18, 4);
    const std::uint32_t height = header_field(file, 22, 4);
    const bool top_down = height >= 0x80000000U;
    const std::int64_t rows = top_down ? (std::int64_t{1} << 32) - height : std::int64_t{height};
    const std::int64_t row_bytes = (width + 7) / 8 * 4;
    // The picture covers the rows y0 .. y0 + rows - 1 either way up; only
    // those and its columns are visited.
    const std::int64_t top = y0;
    const int first_y = static_cast<int>(std::clamp<std::int64_t>(top, 0, bmp_canvas_height));
    const int end_y = static_cast<int>(std::clamp<std::int64_t>(top + rows, 0, bmp_canvas_height));
    const int first_x = static_cast<int>(std::clamp<std::int64_t>(x0, 0, bmp_canvas_width));
    const int end_x = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{x0} + width, 0, bmp_canvas_width));
    for (int y = first_y; y < end_y; ++y) {
        const std::int64_t row = top_down ? y - std::int64_t{y0} : std::int64_t{y0} + rows - 1 - y;
        const std::int64_t row_start = offset + row * row_bytes;
        for (int x = first_x; x < end_x; ++x) {
            const std::int64_t column = x - std::int64_t{x0};
            const std::uint64_t position = static_cast<std::uint64_t>(row_start + column / 2);
            const int byte = position < file.size() ? file[position] : 255;
            const int value = column % 2 == 0 ? byte >> 4 : byte & 15;
            image[static_cast<std::size_t>(y * bmp_canvas_width + x)] =
                static_cast<std::int8_t>(canvas_color_of_value[static_cast<std::size_t>(value)]);
        }
    }
    return image;
}

// Records pixel writes; a write outside the canvas is a failure.
struct StrictCanvas {
    CanvasImage image = CanvasImage(bmp_canvas_width * bmp_canvas_height, unwritten);
    std::vector<std::uint8_t> writes_at = std::vector<std::uint8_t>(bmp_canvas_width * bmp_canvas_height, 0);
    std::uint64_t writes = 0;
    std::uint64_t outside = 0;

    void put(int x, int y, int color) {
        ++writes;
        if (x < 0 || x >= bmp_canvas_width || y < 0 || y >= bmp_canvas_height || color < 0 || color > 15) {
            if (outside++ == 0)
                ADD_FAILURE() << "write outside the canvas at (" << x << ", " << y << ") colour " << color;
            return;
        }
        const auto at = static_cast<std::size_t>(y * bmp_canvas_width + x);
        image[at] = static_cast<std::int8_t>(color);
        if (writes_at[at] < 255) ++writes_at[at];
    }
    int most_writes_of_one_pixel() const {
        int most = 0;
        for (const std::uint8_t count : writes_at) most = std::max(most, int{count});
        return most;
    }
};

// The first pixel in which two canvases differ, for a readable failure.
inline ::testing::AssertionResult same_canvas(const CanvasImage& actual, const CanvasImage& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i]) {
            return ::testing::AssertionFailure() << "pixel (" << i % bmp_canvas_width << ", " << i / bmp_canvas_width
                                                 << ") is " << int{actual[i]} << ", expected " << int{expected[i]};
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace obrobka::testing
