/*
 * Fits a picture of palette indexes into a window's 32-bit pixels at a whole-number scale,
 * centred, with black around it. place_picture works out scale and position, and scale_picture
 * fills every pixel of the target from that. parse_scale reads a scale given as text, separately
 * from the fitting.
 */
#include "screen/scaler.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "screen/palette.h"

namespace obrobka {

namespace {
constexpr int largest_scale = 16;
constexpr std::uint32_t black = 0x000000;
}  // namespace

int fitting_scale(int width, int height) {
    // The tighter direction decides: 1920x1080 allows 3 across and 2 down, so 2. A window too
    // small for the picture still gets 1.
    return std::max(1, std::min(width / shown_width, height / shown_height));
}

std::optional<int> parse_scale(const char* text) {
    if (text == nullptr || *text == '\0') return std::nullopt;
    int value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return std::nullopt;
        value = value * 10 + (*c - '0');
        // Testing after each digit keeps value at 169 or less (16 * 10 + 9), so a long run of
        // digits cannot overflow. Leading zeros pass: 003 is 3.
        if (value > largest_scale) return std::nullopt;
    }
    if (value < 1) return std::nullopt;
    return value;
}

Placement place_picture(int window_width, int window_height) {
    Placement placement;
    placement.scale = fitting_scale(window_width, window_height);
    placement.width = shown_width * placement.scale;
    placement.height = shown_height * placement.scale;
    // Halving the difference rounds toward zero both ways, so a picture that
    // is too big loses the same amount on each side to within a pixel.
    placement.left = (window_width - placement.width) / 2;
    placement.top = (window_height - placement.height) / 2;
    return placement;
}

// pitch counts pixels, not bytes, and may exceed width; the cells between width and pitch are not
// written.
void scale_picture(const Picture& picture, std::uint32_t* pixels, int width, int height, std::size_t pitch) {
    assert(picture.pixels.empty() || picture.width == shown_width);
    const Placement placement = place_picture(width, height);
    const int scale = placement.scale;
    // In a window narrower than the picture, left is negative: at width 600 it is -20, so drawing
    // starts at x 0 with picture column 20.
    const int x_begin = std::max(0, placement.left);
    const int x_end = std::min(width, placement.left + placement.width);
    const std::size_t row_bytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);

    int last_source_row = -1;
    const std::uint32_t* last_row = nullptr;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = pixels + static_cast<std::size_t>(y) * pitch;
        const int picture_y = y - placement.top;
        if (picture.pixels.empty() || picture_y < 0 || picture_y >= placement.height || x_begin >= x_end) {
            std::fill(row, row + width, black);
            continue;
        }
        // Nearest source row; text mode's 400 rows spread over 480.
        const int source_row = static_cast<int>(static_cast<long long>(picture_y) * picture.height / placement.height);
        // With 400 rows over 480, every sixth output row repeats its predecessor's source row.
        // Copying the finished row, margins included, saves expanding it again.
        if (source_row == last_source_row) {
            std::memcpy(row, last_row, row_bytes);
            continue;
        }
        std::fill(row, row + x_begin, black);
        std::fill(row + x_end, row + width, black);
        const std::uint8_t* source = &picture.pixels[static_cast<std::size_t>(source_row) * shown_width];
        std::uint32_t* out = row + x_begin;
        int picture_x = x_begin - placement.left;
        const int picture_end = x_end - placement.left;
        while (picture_x < picture_end) {
            const int source_x = picture_x / scale;
            const std::uint32_t color = palette_rgb[source[source_x] & 15];
            // Each source pixel is written as one run: at scale 3, source column 1 covers picture
            // columns 3 to 5.
            const int run_end = std::min(picture_end, (source_x + 1) * scale);
            out = std::fill_n(out, run_end - picture_x, color);
            picture_x = run_end;
        }
        last_source_row = source_row;
        last_row = row;
    }
}

}  // namespace obrobka
