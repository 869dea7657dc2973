/*
 * Scales a picture of colour numbers to 32-bit window pixels, in a 4:3 box with black around it,
 * and reads the settings for scale and fit. prepare works out the box and two tables, across_ and
 * down_, that name the picture pixels and weights behind each shown pixel; they are kept until the
 * sizes, the fit or the box change. draw goes down the window's rows, has row_across scale the
 * picture rows it needs, and mixes those by down_. window_rows and window_columns use the same
 * tables to tell which part of the window a part of the picture touches.
 */
#include "host/scaler.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "base/programming_error.h"
#include "screen/palette.h"

namespace obrobka {

namespace {

constexpr int largest_scale = 16;
constexpr std::uint32_t black = 0x000000;
// The weights of a device pixel's picture pixels add up to this.
constexpr int whole_weight = 256;

// Two colours, 0x00RRGGBB, mixed: the second's weight is w of 256.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    // Red and blue are mixed in one multiplication. With weights that add up to 256, a channel
    // reaches at most 255 * 256 + 128 = 65408, which stays within 16 bits, so blue never carries
    // into red. The added 0x80 rounds: blue 0 and 255 at w = 128 give (32640 + 128) >> 8 = 128. w
    // must not be above 256.
    const std::uint32_t v = whole_weight - w;
    const std::uint32_t red_blue = ((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w + 0x800080u) >> 8;
    const std::uint32_t green = ((a & 0x00FF00u) * v + (b & 0x00FF00u) * w + 0x008000u) >> 8;
    return (red_blue & 0xFF00FFu) | (green & 0x00FF00u);
}

// Colours summed with their weights, then rounded back to one colour.
struct Sum {
    // Both sums start at half a unit, so that the shift in color() rounds to nearest. The weights
    // added must come to 256 in all before color() is read.
    std::uint32_t red_blue = 0x800080u;
    std::uint32_t green = 0x008000u;
    void add(std::uint32_t color, std::uint32_t w) {
        red_blue += (color & 0xFF00FFu) * w;
        green += (color & 0x00FF00u) * w;
    }
    std::uint32_t color() const { return ((red_blue >> 8) & 0xFF00FFu) | ((green >> 8) & 0x00FF00u); }
};

}  // namespace

// The smaller of the two whole ratios, but at least 1, even where the picture is larger than the
// room.
int fitting_scale(int width, int height) { return std::max(1, std::min(width / shown_width, height / shown_height)); }

std::optional<int> parse_scale(const char* text) {
    if (text == nullptr || *text == '\0') return std::nullopt;
    int value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return std::nullopt;
        value = value * 10 + (*c - '0');
        // Tested at each digit, so value stays at 169 or less and a long row of digits cannot
        // overflow. "03" gives 3; "0", "+2" and "17" give none.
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
    // With an unknown desktop there is nothing to compare with, so the asked scale is taken. On a
    // known one, 4 asked where 2 fits gives 2 with the message below.
    if (!known || *scale <= fits) return {*scale, ""};
    const std::string size = [](int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }(
                                 shown_width * *scale, shown_height * *scale);
    return {fits, "obrobka: OBROBKA_SCALE=" + std::to_string(*scale) + " gives a window of " + size +
                      ", larger than the desktop's " + std::to_string(desktop_width) + "x" +
                      std::to_string(desktop_height) + ": scale " + std::to_string(fits) + " instead"};
}

AskedFit asked_fit(const char* text) {
    if (text == nullptr || *text == '\0' || std::strcmp(text, "0") == 0) return {Fit::sharp, ""};
    if (std::strcmp(text, "1") == 0) return {Fit::whole_pixels, ""};
    return {Fit::sharp, "obrobka: OBROBKA_WHOLE_PIXELS must be 1 (whole pixels) or 0 (sharp, the default)"};
}

Placement place_picture(int room_width, int room_height, Fit fit) {
    if (room_width <= 0 || room_height <= 0) return {0, 0, 0, 0, 0};
    // The largest 4:3 box: as wide as the room, or as high.
    const long long wide = room_width;
    const long long high = room_height;
    // Width and height are compared as products, without fractions: 1920x1080 has 5760 against
    // 4320, so the height decides and the box is 1440x1080.
    long long width = wide * 3 <= high * 4 ? wide : high * 4 / 3;
    long long height = wide * 3 <= high * 4 ? wide * 3 / 4 : high;
    int scale = 0;
    // With a shown size of 640x480, a room of 1300x1000 has a box of 1300x975 and whole = 2; 50 *
    // 1280 = 64000 reaches 49 * 1300 = 63700, so the picture becomes 1280x960 at 10, 20. In
    // 1920x1080 the same test fails, and scale stays 0, which makes prepare smooth the picture.
    const int whole = std::min(room_width / shown_width, room_height / shown_height);
    // A whole scale where it comes within 2% of the box's width.
    if (whole >= 1 && (fit == Fit::whole_pixels || 50LL * shown_width * whole >= 49 * width)) {
        scale = whole;
        width = static_cast<long long>(shown_width) * whole;
        height = static_cast<long long>(shown_height) * whole;
    }
    return {scale, static_cast<int>((wide - width) / 2), static_cast<int>((high - height) / 2), static_cast<int>(width),
            static_cast<int>(height)};
}

// The right and bottom edges are outside the box. A point outside leaves canvas_x and canvas_y as
// they were, and an empty box holds no point, so the divisions below are never by 0. In a box 1280
// wide, x = left + 3 gives 7 * 640 / 2560 = 1.
bool canvas_point(const Placement& placement, int x, int y, int& canvas_x, int& canvas_y) {
    if (x < placement.left || y < placement.top || x >= placement.left + placement.width ||
        y >= placement.top + placement.height) {
        return false;
    }
    // The canvas pixel under the centre of the window's pixel.
    canvas_x = static_cast<int>((2LL * (x - placement.left) + 1) * shown_width / (2LL * placement.width));
    canvas_y = static_cast<int>((2LL * (y - placement.top) + 1) * shown_height / (2LL * placement.height));
    return true;
}

// Each of the shown pixels takes the picture pixel under its centre.
Scaler::Axis Scaler::nearest_axis(int source, int shown) {
    Axis axis;
    const auto size = static_cast<std::size_t>(shown);
    axis.first.resize(size);
    axis.count.assign(size, 1);
    axis.offset.resize(size);
    axis.weights.assign(size, whole_weight);
    for (int j = 0; j < shown; ++j) {
        const auto at = static_cast<std::size_t>(j);
        // The result stays below source, as j is below shown. From 640 to 1280, shown pixels 2 and
        // 3 both take picture pixel 1.
        axis.first[at] = static_cast<int>(static_cast<long long>(j) * source / shown);
        axis.offset[at] = j;
    }
    return axis;
}

// Larger: sharp bilinear. The source enlarged by nearest neighbour to
// `times` its size, the next whole multiple at or above the shown size,
// and that sampled linearly at each shown pixel's centre. Smaller: each
// shown pixel the average of the source's stretch it covers.
Scaler::Axis Scaler::smoothed_axis(int source, int shown) {
    Axis axis;
    const auto size = static_cast<std::size_t>(shown);
    axis.first.resize(size);
    axis.count.resize(size);
    axis.offset.resize(size);
    // Appends one shown pixel's entry. The weights of all entries lie in one list, so offset is
    // noted before they are pushed; most keeps the largest count.
    const auto add = [&](int j, int first, std::initializer_list<int> weights) {
        const auto at = static_cast<std::size_t>(j);
        axis.first[at] = first;
        axis.count[at] = static_cast<int>(weights.size());
        axis.offset[at] = static_cast<int>(axis.weights.size());
        for (const int w : weights) axis.weights.push_back(static_cast<std::uint16_t>(w));
        axis.most = std::max(axis.most, axis.count[at]);
    };
    if (shown >= source) {
        // From 640 to 1440, times is 3 and enlarged 1920. Shown pixel 2 has numerator 8160 over
        // 2880, so q0 = 2, q1 = 3 and w = 213: picture pixels 0 and 1 mix as 43 to 213. Pixels 0
        // and 1 fall inside picture pixel 0 and take it whole.
        const long long times = (shown + source - 1) / source;
        const long long enlarged = source * times;
        for (int j = 0; j < shown; ++j) {
            // The centre of shown pixel j in the enlarged pixels' centres:
            // ((2j + 1) * enlarged / shown - 1) / 2.
            const long long numerator = (2LL * j + 1) * enlarged - shown;
            const long long denominator = 2LL * shown;
            const long long q0 = numerator / denominator;
            const long long q1 = std::min(q0 + 1, enlarged - 1);
            const long long w = ((numerator % denominator) * whole_weight + denominator / 2) / denominator;
            const int s0 = static_cast<int>(q0 / times);
            const int s1 = static_cast<int>(q1 / times);
            // One weight is enough inside a picture pixel, and rounding can bring w to 0 or to
            // 256, where one side has no part. In the case that is left, s1 is s0 + 1, which
            // row_across and draw rely on when they read first + 1.
            if (s0 == s1 || w == 0) {
                add(j, s0, {whole_weight});
            } else if (w >= whole_weight) {
                add(j, s1, {whole_weight});
            } else {
                add(j, s0, {static_cast<int>(whole_weight - w), static_cast<int>(w)});
            }
        }
        return axis;
    }
    // In units of 1/shown of a source pixel, shown pixel j covers j * source
    // to (j + 1) * source, and source pixel i covers i * shown to
    // (i + 1) * shown. The weights are rounded as running totals, so that
    // they add up to the whole.
    for (int j = 0; j < shown; ++j) {
        const long long start = static_cast<long long>(j) * source;
        const long long end = start + source;
        const int first = static_cast<int>(start / shown);
        // end itself is not covered, so a stretch that stops exactly at a pixel's edge does not
        // take in the next pixel.
        const int last = static_cast<int>((end - 1) / shown);
        const auto at = static_cast<std::size_t>(j);
        axis.first[at] = first;
        axis.count[at] = last - first + 1;
        axis.offset[at] = static_cast<int>(axis.weights.size());
        axis.most = std::max(axis.most, axis.count[at]);
        long long covered = 0;
        int given = 0;
        for (int i = first; i <= last; ++i) {
            covered += std::min(end, (i + 1LL) * shown) - std::max(start, static_cast<long long>(i) * shown);
            // From 400 to 300, shown pixel 0 covers 300 units of source pixel 0 and 100 of pixel
            // 1: the totals are 192 and 256, the weights 192 and 64. The last total is 256
            // whatever the sizes, as covered has then reached source.
            const int total = static_cast<int>((covered * whole_weight + source / 2) / source);
            axis.weights.push_back(static_cast<std::uint16_t>(total - given));
            given = total;
        }
    }
    return axis;
}

void Scaler::prepare(int width, int height, int rows) {
    if (prepared_ && width == width_ && height == height_ && rows == rows_ && fit_ == prepared_fit_ &&
        box_ == prepared_box_) {
        return;
    }
    prepared_ = true;
    width_ = width;
    height_ = height;
    rows_ = rows;
    prepared_fit_ = fit_;
    prepared_box_ = box_;
    placement_ = placement(width, height);
    if (placement_.left < 0 || placement_.top < 0 || placement_.left + placement_.width > width ||
        placement_.top + placement_.height > height) {
        // draw fills the box and the bars beside it without further bounds checks, so a box past
        // the window's edge would write outside the row.
        programming_error("the picture's box is not inside its window");
    }
    if (placement_.width <= 0 || placement_.height <= 0 || rows <= 0) {
        across_ = down_ = Axis{};
    } else if (placement_.scale > 0) {
        across_ = nearest_axis(shown_width, placement_.width);
        // The rows are the picture's own count, so a console picture of 400 rows fills the same
        // box as a canvas of 480.
        down_ = nearest_axis(rows, placement_.height);
    } else {
        across_ = smoothed_axis(shown_width, placement_.width);
        down_ = smoothed_axis(rows, placement_.height);
    }
    // Room for as many scaled rows as one shown row can need. A picture row goes to slot row %
    // most, so rows that are mixed together never share a slot; -1 marks a slot as empty.
    kept_.assign(static_cast<std::size_t>(down_.most) * static_cast<std::size_t>(std::max(placement_.width, 0)), 0);
    kept_row_.assign(static_cast<std::size_t>(down_.most), -1);
}

RowBand Scaler::shown_band(const Axis& axis, int offset, int limit, int first, int end) {
    const int shown = static_cast<int>(axis.first.size());
    if (end <= first || shown == 0) return {};
    // The first shown pixel whose last source pixel is at or after first,
    // and the first one whose first source pixel is at or after end.
    int begin = 0;
    // At twice the size, picture rows 3 up to 5 give begin = 6 and stop = 10, before offset is
    // added. Both loops can stop at the first match because the tables run in rising order.
    while (begin < shown &&
           axis.first[static_cast<std::size_t>(begin)] + axis.count[static_cast<std::size_t>(begin)] <= first) {
        ++begin;
    }
    int stop = begin;
    while (stop < shown && axis.first[static_cast<std::size_t>(stop)] < end) ++stop;
    const int from = std::clamp(offset + begin, 0, limit);
    return {from, std::max(from, std::clamp(offset + stop, 0, limit))};
}

RowBand Scaler::window_rows(const Picture& picture, int width, int height, int first_row, int end_row) {
    if (picture.height <= 0) return {};
    prepare(width, height, picture.height);
    return shown_band(down_, placement_.top, height, first_row, end_row);
}

RowBand Scaler::window_columns(const Picture& picture, int width, int height, int first_column, int end_column) {
    if (picture.height <= 0) return {};
    prepare(width, height, picture.height);
    return shown_band(across_, placement_.left, width, first_column, end_column);
}

const std::uint32_t* Scaler::row_across(const Picture& picture, int row) {
    // Needs prepare to have run with a box that is not empty. The row returned stays in its slot
    // until another row with the same remainder is asked for.
    const auto slot = static_cast<std::size_t>(row % down_.most);
    const auto width = static_cast<std::size_t>(placement_.width);
    std::uint32_t* out = kept_.data() + slot * width;
    if (kept_row_[slot] == row) return out;
    const std::uint8_t* source = &picture.pixels[static_cast<std::size_t>(row) * shown_width];
    // A row the same as the one above it (a picture's plains, the gaps
    // between its lines of text), where that one is kept, is that one again.
    if (row > 0) {
        const auto above = static_cast<std::size_t>((row - 1) % down_.most);
        // The row above may have lost its slot, so its number is checked first. With one slot in
        // all, above equals slot and the pixels are already in place.
        if (kept_row_[above] == row - 1 && std::memcmp(source - shown_width, source, shown_width) == 0) {
            if (above != slot) std::memcpy(out, kept_.data() + above * width, width * sizeof(std::uint32_t));
            kept_row_[slot] = row;
            return out;
        }
    }
    kept_row_[slot] = row;
    const int* first = across_.first.data();
    const int* count = across_.count.data();
    const int* offset = across_.offset.data();
    const std::uint16_t* weights = across_.weights.data();
    if (across_.most == 1) {
        // Whole pixels: one picture pixel each, in a loop without branches.
        for (std::size_t x = 0; x < width; ++x) out[x] = palette_rgb[source[first[x]] & 15];
    } else if (across_.most == 2) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t left = palette_rgb[source[first[x]] & 15];
            // A count of 1 has no second pixel: at the right edge first + 1 would lie outside the
            // row, and the next weight belongs to another entry.
            out[x] = count[x] == 1 ? left : mix(left, palette_rgb[source[first[x] + 1] & 15], weights[offset[x] + 1]);
        }
    } else {
        for (std::size_t x = 0; x < width; ++x) {
            Sum sum;
            for (int i = 0; i < count[x]; ++i) sum.add(palette_rgb[source[first[x] + i] & 15], weights[offset[x] + i]);
            out[x] = sum.color();
        }
    }
    return out;
}

// pixels points at window row origin_row, and pitch counts pixels, not bytes. With a band of 10 up
// to 20 and origin_row 12, drawing starts at window row 12, at the start of the buffer.
void Scaler::draw(const Picture& picture, std::uint32_t* pixels, int width, int height, std::size_t pitch, RowBand band,
                  int origin_row) {
    // The rows are read 640 pixels apart, as many as the picture is high: a
    // picture of another shape would be read outside its pixels.
    if (!picture.pixels.empty() &&
        (picture.width != shown_width || picture.height < 0 ||
         picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height))) {
        programming_error("picture to scale not 640 pixels wide or not as many pixels as its size");
    }
    const bool empty = picture.pixels.empty();
    prepare(width, height, empty ? 0 : picture.height);
    // The picture's pixels may have changed since the last call although its size has not, so
    // scaled rows are reused only within one draw.
    std::fill(kept_row_.begin(), kept_row_.end(), -1);
    const Placement& box = placement_;
    const auto box_width = static_cast<std::size_t>(std::max(box.width, 0));
    for (int y = std::max({band.first, origin_row, 0}); y < std::min(band.end, height); ++y) {
        std::uint32_t* row = pixels + static_cast<std::size_t>(y - origin_row) * pitch;
        const int box_y = y - box.top;
        // This test stands before any look into down_, which is empty for an empty picture.
        if (empty || box_y < 0 || box_y >= box.height || box_width == 0) {
            std::fill(row, row + width, black);
            continue;
        }
        std::fill(row, row + box.left, black);
        std::fill(row + box.left + box.width, row + width, black);
        std::uint32_t* out = row + box.left;
        const auto at = static_cast<std::size_t>(box_y);
        const int first = down_.first[at];
        const int count = down_.count[at];
        const std::uint16_t* weights = &down_.weights[static_cast<std::size_t>(down_.offset[at])];
        if (count == 1) {
            std::memcpy(out, row_across(picture, first), box_width * sizeof(std::uint32_t));
        } else if (count == 2) {
            const std::uint32_t* upper = row_across(picture, first);
            const std::uint32_t* lower = row_across(picture, first + 1);
            const std::uint32_t w = weights[1];
            // Equal colours mix to themselves, (c * 256 + 128) >> 8 = c, so a copy gives the same
            // pixels with less work.
            if (std::memcmp(upper, lower, box_width * sizeof(std::uint32_t)) == 0) {
                std::memcpy(out, upper, box_width * sizeof(std::uint32_t));
            } else {
                for (std::size_t x = 0; x < box_width; ++x) out[x] = mix(upper[x], lower[x], w);
            }
        } else {
            // Rows one after another take slots of their own.
            sources_.resize(static_cast<std::size_t>(count));
            // count is at most down_.most, so fetching a later row does not overwrite an earlier
            // one before the sums below read it.
            for (int i = 0; i < count; ++i) sources_[static_cast<std::size_t>(i)] = row_across(picture, first + i);
            for (std::size_t x = 0; x < box_width; ++x) {
                Sum sum;
                for (int i = 0; i < count; ++i) sum.add(sources_[static_cast<std::size_t>(i)][x], weights[i]);
                out[x] = sum.color();
            }
        }
    }
}

}  // namespace obrobka
