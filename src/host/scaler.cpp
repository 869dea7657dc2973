#include "host/scaler.h"

#include <algorithm>
#include <cstring>

#include "base/programming_error.h"
#include "screen/palette.h"

namespace obrobka {

namespace {
constexpr int largest_scale = 16;
constexpr std::uint32_t black = 0x000000;
}  // namespace

int fitting_scale(int width, int height) { return std::max(1, std::min(width / shown_width, height / shown_height)); }

std::optional<int> parse_scale(const char* text) {
    if (text == nullptr || *text == '\0') return std::nullopt;
    int value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return std::nullopt;
        value = value * 10 + (*c - '0');
        if (value > largest_scale) return std::nullopt;
    }
    if (value < 1) return std::nullopt;
    return value;
}

bool scale_requested(const char* text) { return text != nullptr && *text != '\0'; }

StartingScale starting_scale(const char* asked, int desktop_width, int desktop_height) {
    const bool known = desktop_width > 0 && desktop_height > 0;
    const int fits = known ? fitting_scale(desktop_width, desktop_height) : 1;
    if (!scale_requested(asked)) return {fits, ""};
    const std::optional<int> scale = parse_scale(asked);
    if (!scale) return {fits, "obrobka: OBROBKA_SCALE must be a whole number from 1 to 16"};
    if (!known || *scale <= fits) return {*scale, ""};
    const std::string size = [](int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }(
                                 shown_width * *scale, shown_height * *scale);
    return {fits, "obrobka: OBROBKA_SCALE=" + std::to_string(*scale) + " gives a window of " + size +
                      ", larger than the desktop's " + std::to_string(desktop_width) + "x" +
                      std::to_string(desktop_height) + ": scale " + std::to_string(fits) + " instead"};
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

bool canvas_point(int window_width, int window_height, int x, int y, int& canvas_x, int& canvas_y) {
    const Placement placement = place_picture(window_width, window_height);
    if (x < placement.left || y < placement.top || x >= placement.left + placement.width ||
        y >= placement.top + placement.height) {
        return false;
    }
    canvas_x = (x - placement.left) / placement.scale;
    canvas_y = (y - placement.top) / placement.scale;
    return true;
}

RowBand window_rows(const Picture& picture, int width, int height, int first_row, int end_row) {
    if (picture.height <= 0 || end_row <= first_row) return {};
    const Placement placement = place_picture(width, height);
    // Window row y shows picture row (y - top) * picture height / shown
    // height: the first y of a picture row r is the ceiling of r times the
    // shown height over the picture height.
    const auto first_y = [&](int row) {
        return placement.top +
               static_cast<int>((static_cast<long long>(row) * placement.height + picture.height - 1) / picture.height);
    };
    const int first = std::clamp(first_y(first_row), 0, height);
    const int end = std::clamp(first_y(end_row), 0, height);
    return {first, std::max(first, end)};
}

void scale_picture_band(const Picture& picture, std::uint32_t* pixels, int width, int height, std::size_t pitch,
                        RowBand band) {
    // The rows are read 640 pixels apart, as many as the picture is high: a
    // picture of another shape would be read outside its pixels.
    if (!picture.pixels.empty() &&
        (picture.width != shown_width || picture.height < 0 ||
         picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height))) {
        programming_error("picture to scale not 640 pixels wide or not as many pixels as its size");
    }
    const Placement placement = place_picture(width, height);
    const int scale = placement.scale;
    const int x_begin = std::max(0, placement.left);
    const int x_end = std::min(width, placement.left + placement.width);
    const std::size_t row_bytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);

    int last_source_row = -1;
    const std::uint32_t* last_row = nullptr;
    for (int y = std::max(band.first, 0); y < std::min(band.end, height); ++y) {
        std::uint32_t* row = pixels + static_cast<std::size_t>(y) * pitch;
        const int picture_y = y - placement.top;
        if (picture.pixels.empty() || picture_y < 0 || picture_y >= placement.height || x_begin >= x_end) {
            std::fill(row, row + width, black);
            continue;
        }
        // Nearest source row; text mode's 400 rows spread over 480.
        const int source_row = static_cast<int>(static_cast<long long>(picture_y) * picture.height / placement.height);
        if (source_row == last_source_row) {
            std::memcpy(row, last_row, row_bytes);
            continue;
        }
        std::fill(row, row + x_begin, black);
        std::fill(row + x_end, row + width, black);
        const std::uint8_t* source = &picture.pixels[static_cast<std::size_t>(source_row) * shown_width];
        std::uint32_t* out = row + x_begin;
        const int picture_begin = x_begin - placement.left;
        const int picture_end = x_end - placement.left;
        if (scale == 1) {
            // The common window: one pixel for each, in a loop without
            // divisions or calls.
            for (int x = picture_begin; x < picture_end; ++x) *out++ = palette_rgb[source[x] & 15];
        } else {
            // Runs of scale pixels; only the first and the last can be cut
            // short by a window smaller than the picture.
            int source_x = picture_begin / scale;
            int run_end = std::min(picture_end, (source_x + 1) * scale);
            for (int x = picture_begin; x < picture_end; ++source_x) {
                const std::uint32_t color = palette_rgb[source[source_x] & 15];
                for (; x < run_end; ++x) *out++ = color;
                run_end = std::min(picture_end, run_end + scale);
            }
        }
        last_source_row = source_row;
        last_row = row;
    }
}

}  // namespace obrobka
