#include "host/scaler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screen/palette.h"
#include "support/shortcuts.h"

namespace obrobka {
namespace {

TEST(Scaler, FittingScaleIsTheLargestWholeScaleThatFits) {
    struct Case {
        int width, height, scale;
    };
    const std::vector<Case> cases = {
        {640, 480, 1},  {639, 480, 1},   {100, 100, 1},   {1279, 960, 1},  {1280, 959, 1},
        {1280, 960, 2}, {1280, 1024, 2}, {1920, 1080, 2}, {1920, 1440, 3}, {3840, 2160, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitting_scale(c.width, c.height), c.scale) << c.width << "x" << c.height;
    }
}

TEST(Scaler, ParseScaleTakesOnlyAWholeNumberFromOneToSixteen) {
    struct Case {
        const char* text;
        std::optional<int> scale;
    };
    const std::vector<Case> cases = {
        {"1", 1},
        {"3", 3},
        {"16", 16},
        {"02", 2},
        {"0", std::nullopt},
        {"17", std::nullopt},
        {"-1", std::nullopt},
        {"+2", std::nullopt},
        {" 2", std::nullopt},
        {"2 ", std::nullopt},
        {"2x", std::nullopt},
        {"", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_scale(c.text), c.scale) << '"' << c.text << '"';
    EXPECT_EQ(parse_scale(nullptr), std::nullopt);
}

// Unset and empty leave the scale to the desktop, without a warning; any other
// value is read, and warned about when it is no scale.
TEST(Scaler, EmptyScaleCountsAsUnset) {
    EXPECT_FALSE(scale_requested(nullptr));
    EXPECT_FALSE(scale_requested(""));
    EXPECT_TRUE(scale_requested(" "));
    EXPECT_TRUE(scale_requested("0"));
    EXPECT_TRUE(scale_requested("2"));
}

// What is asked for stands while it fits the desktop, or while the
// desktop's size is not known; a scale too large is reduced, and said so.
TEST(Scaler, StartingScaleIsAtMostTheLargestThatFits) {
    struct Case {
        const char* asked;
        int width, height;
        StartingScale start;
    };
    const char* const no_scale = "obrobka: OBROBKA_SCALE must be a whole number from 1 to 16";
    const std::vector<Case> cases = {
        {nullptr, 1920, 1040, {2, ""}},
        {"", 3840, 2100, {4, ""}},
        {nullptr, 0, 0, {1, ""}},
        {"2", 1920, 1040, {2, ""}},
        {"1", 600, 400, {1, ""}},
        {"16", 0, 0, {16, ""}},
        {"3",
         1920,
         1040,
         {2,
          "obrobka: OBROBKA_SCALE=3 gives a window of 1920x1440, larger than the desktop's 1920x1040: "
          "scale 2 instead"}},
        {"2",
         1280,
         959,
         {1,
          "obrobka: OBROBKA_SCALE=2 gives a window of 1280x960, larger than the desktop's 1280x959: "
          "scale 1 instead"}},
        {"bogus", 3840, 2100, {4, no_scale}},
        {"0", 0, 0, {1, no_scale}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(starting_scale(c.asked, c.width, c.height), c.start)
            << (c.asked != nullptr ? c.asked : "(unset)") << " on " << c.width << "x" << c.height;
    }
}

// OBROBKA_WHOLE_PIXELS: 1 asks for whole pixels, 0 or nothing for the
// default; any other value is told and leaves the default.
TEST(Scaler, WholePixelsAreAskedForByOne) {
    const char* const told = "obrobka: OBROBKA_WHOLE_PIXELS must be 1 (whole pixels) or 0 (sharp, the default)";
    struct Case {
        const char* text;
        AskedFit fit;
    };
    const std::vector<Case> cases = {
        {nullptr, {Fit::sharp, ""}},    {"", {Fit::sharp, ""}},      {"0", {Fit::sharp, ""}},
        {"1", {Fit::whole_pixels, ""}}, {"yes", {Fit::sharp, told}}, {" 1", {Fit::sharp, told}},
        {"2", {Fit::sharp, told}},
    };
    for (const Case& c : cases) EXPECT_EQ(asked_fit(c.text), c.fit) << (c.text != nullptr ? c.text : "(unset)");
}

// The largest 4:3 box of the room, centred: at a whole scale where one
// comes within 2% of its width (or, with whole pixels asked for, wherever
// one fits), else smoothed (scale 0).
TEST(Scaler, PictureTakesTheLargestBoxAtAWholeScaleOnlyWithinTwoPercent) {
    struct Case {
        int width, height;
        Fit fit;
        Placement placement;
    };
    const Fit sharp = Fit::sharp;
    const Fit whole = Fit::whole_pixels;
    const std::vector<Case> cases = {
        // The window's starting sizes: whole.
        {640, 480, sharp, {1, 0, 0, 640, 480}},
        {1280, 960, sharp, {2, 0, 0, 1280, 960}},
        {5760, 4320, sharp, {9, 0, 0, 5760, 4320}},
        // Laptops and monitors, maximised or in full screen.
        {1366, 768, sharp, {0, 171, 0, 1024, 768}},
        {1600, 900, sharp, {0, 200, 0, 1200, 900}},
        {1920, 1080, sharp, {0, 240, 0, 1440, 1080}},
        {1920, 1080, whole, {2, 320, 60, 1280, 960}},
        {3840, 2160, sharp, {0, 480, 0, 2880, 2160}},
        {3840, 2160, whole, {4, 640, 120, 2560, 1920}},
        {1000, 750, sharp, {0, 0, 0, 1000, 750}},
        {1000, 750, whole, {1, 180, 135, 640, 480}},
        {800, 700, sharp, {0, 0, 50, 800, 600}},
        // The 2% edge: 1280 of 1306 is 98.0%, of 1308 97.9%.
        {1306, 980, sharp, {2, 13, 10, 1280, 960}},
        {1308, 981, sharp, {0, 0, 0, 1308, 981}},
        {1300, 1100, sharp, {2, 10, 70, 1280, 960}},
        // Rooms of the page, in device pixels: a phone of 390 CSS pixels at
        // 3x, portrait (the width the picture's) and landscape.
        {1170, 2000, sharp, {0, 0, 561, 1170, 877}},
        {1170, 2000, whole, {1, 265, 760, 640, 480}},
        {1740, 1170, sharp, {0, 90, 0, 1560, 1170}},
        // Below one device pixel per picture pixel: averaged, whatever asked.
        {600, 400, sharp, {0, 33, 0, 533, 400}},
        {600, 400, whole, {0, 33, 0, 533, 400}},
        {639, 480, sharp, {0, 0, 0, 639, 479}},
        {1, 1, sharp, {0, 0, 0, 1, 0}},
        // No room at all.
        {0, 480, sharp, {0, 0, 0, 0, 0}},
        {640, -1, whole, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(place_picture(c.width, c.height, c.fit), c.placement)
            << c.width << "x" << c.height << (c.fit == whole ? " in whole pixels" : "");
    }
}

// A click's point of the canvas, by the same placement as the picture.
TEST(Scaler, AWindowPointIsTheCanvasPointUnderIt) {
    struct Case {
        int width, height, x, y;
        bool on_picture;
        int canvas_x, canvas_y;
    };
    const std::vector<Case> cases = {
        {640, 480, 0, 0, true, 0, 0},
        {640, 480, 639, 479, true, 639, 479},
        {1280, 960, 901, 881, true, 450, 440},
        {1920, 1080, 240, 0, true, 0, 0},
        {1920, 1080, 1679, 1079, true, 639, 479},
        {1920, 1080, 239, 500, false, 0, 0},
        {1920, 1080, 1680, 500, false, 0, 0},
        {1920, 1080, 960, 540, true, 320, 240},
        {600, 400, 33, 0, true, 0, 0},
        {600, 400, 565, 399, true, 639, 479},
    };
    for (const Case& c : cases) {
        int x = 0;
        int y = 0;
        EXPECT_EQ(canvas_point(place_picture(c.width, c.height), c.x, c.y, x, y), c.on_picture)
            << c.x << "," << c.y << " of " << c.width << "x" << c.height;
        if (c.on_picture) {
            EXPECT_EQ(std::pair(x, y), std::pair(c.canvas_x, c.canvas_y)) << c.x << "," << c.y;
        }
    }
}

// A 640-pixel-wide picture of the given height, colour(x, y) at each pixel.
Picture painted(int height, const std::function<std::uint8_t(int, int)>& colour) {
    Picture picture;
    picture.width = 640;
    picture.height = height;
    picture.graphics = height == 480;
    picture.pixels.resize(static_cast<std::size_t>(640 * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < 640; ++x) picture.pixels[static_cast<std::size_t>(y * 640 + x)] = colour(x, y);
    }
    return picture;
}

// A picture in which neighbouring pixels differ, so that any pixel taken
// from the wrong place shows.
Picture pattern(int height) {
    return painted(height, [](int x, int y) { return static_cast<std::uint8_t>((x + 3 * y + x / 7) % 16); });
}

// White stripes on black along one axis (across: by column; else by row),
// white where white(i) holds.
Picture stripes(int height, bool across, const std::function<bool(int)>& white) {
    return painted(height, [&](int x, int y) { return static_cast<std::uint8_t>(white(across ? x : y) ? 15 : 0); });
}

struct Window {
    int width;
    int height;
    std::size_t pitch;
    std::vector<std::uint32_t> pixels;

    Window(int w, int h, std::size_t extra = 0)
        : width(w),
          height(h),
          pitch(static_cast<std::size_t>(w) + extra),
          pixels(pitch * static_cast<std::size_t>(h), sentinel) {}
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x)];
    }
    static constexpr std::uint32_t sentinel = 0xDEADBEEF;
};

// The window's pixels along the box's middle line across (or down): its
// brightness from 0 (black) to 1 (white), on a picture of grey levels.
std::vector<double> line_through(const Window& window, const Placement& box, bool across) {
    std::vector<double> line;
    const int count = across ? box.width : box.height;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t pixel = across ? window.at(box.left + i, box.top + box.height / 2)
                                           : window.at(box.left + box.width / 2, box.top + i);
        line.push_back(static_cast<double>(pixel & 0xFF) / 255.0);
    }
    return line;
}

// Pixel by pixel: inside the placement the source pixel under it, with the
// text screen's rows spread over the picture's height; outside, black.
::testing::AssertionResult shows(const Window& window, const Picture& picture, Fit fit = Fit::sharp) {
    const Placement p = place_picture(window.width, window.height, fit);
    if (p.scale < 1) return ::testing::AssertionFailure() << "not a whole scale";
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            const int px = x - p.left;
            const int py = y - p.top;
            std::uint32_t expected = 0x000000;
            if (px >= 0 && px < p.width && py >= 0 && py < p.height) {
                const int sx = px / p.scale;
                const int sy = py * picture.height / p.height;
                expected = palette_rgb[picture.pixels[static_cast<std::size_t>(sy * 640 + sx)]];
            }
            if (window.at(x, y) != expected) {
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                                     << window.at(x, y) << ", expected " << expected;
            }
        }
        for (std::size_t x = static_cast<std::size_t>(window.width); x < window.pitch; ++x) {
            if (window.pixels[static_cast<std::size_t>(y) * window.pitch + x] != Window::sentinel) {
                return ::testing::AssertionFailure() << "row " << y << " written past its width";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Black outside the box, and nothing written past a row's width.
::testing::AssertionResult black_around(const Window& window, const Placement& p) {
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            const bool inside = x >= p.left && x < p.left + p.width && y >= p.top && y < p.top + p.height;
            if (!inside && window.at(x, y) != 0) {
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") beside the box is not black";
            }
        }
        for (std::size_t x = static_cast<std::size_t>(window.width); x < window.pitch; ++x) {
            if (window.pixels[static_cast<std::size_t>(y) * window.pitch + x] != Window::sentinel) {
                return ::testing::AssertionFailure() << "row " << y << " written past its width";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(Scaler, AtAWholeScaleEveryWindowPixelShowsItsSourcePixelOrBlack) {
    struct Case {
        int picture_height, width, height;
        std::size_t extra_pitch;
        Fit fit;
    };
    const std::vector<Case> cases = {
        {480, 640, 480, 0, Fit::sharp},          {480, 1280, 960, 0, Fit::sharp},
        {480, 1300, 1000, 3, Fit::sharp},        {480, 1920, 1080, 0, Fit::whole_pixels},
        {480, 2000, 1500, 1, Fit::whole_pixels}, {400, 640, 480, 0, Fit::sharp},
        {400, 1280, 960, 0, Fit::sharp},         {400, 1925, 1450, 5, Fit::whole_pixels},
        {400, 700, 490, 0, Fit::sharp},
    };
    for (const Case& c : cases) {
        const Picture picture = pattern(c.picture_height);
        Window window(c.width, c.height, c.extra_pitch);
        testing::scale_picture(picture, window.pixels.data(), window.width, window.height, window.pitch, c.fit);
        EXPECT_TRUE(shows(window, picture, c.fit)) << c.picture_height << " rows in " << c.width << "x" << c.height;
    }
}

TEST(Scaler, TextRowsShowOnceOrTwiceEvenlyAtScaleOne) {
    const Picture picture = pattern(400);
    Window window(640, 480);
    testing::scale_picture(picture, window.pixels.data(), 640, 480, 640);
    // Every fifth source row is doubled: window rows 0 and 1 show row 0,
    // rows 2..5 rows 1..4, and so on down to row 399 at the bottom.
    for (int x : {0, 1, 100, 639}) {
        const auto source = [&](int row) {
            return palette_rgb[picture.pixels[static_cast<std::size_t>(row * 640 + x)]];
        };
        EXPECT_EQ(window.at(x, 0), source(0));
        EXPECT_EQ(window.at(x, 1), source(0));
        EXPECT_EQ(window.at(x, 2), source(1));
        EXPECT_EQ(window.at(x, 5), source(4));
        EXPECT_EQ(window.at(x, 6), source(5));
        EXPECT_EQ(window.at(x, 7), source(5));
        EXPECT_EQ(window.at(x, 479), source(399));
    }
}

// Sharp, across and down, for graphics and for text: stripes two picture
// pixels wide meet over at most one device pixel that is neither colour
// (a plain smoothing blurs them over more), and lines one picture pixel
// wide keep their width to within a quarter of a device pixel of each
// other (nearest neighbour makes them one pixel here and two there), each
// within half a pixel of the scale.
TEST(Scaler, SharpEdgesBlendOverOneDevicePixelAndStrokesKeepTheirWidth) {
    struct Case {
        int width, height, rows;
    };
    const std::vector<Case> cases = {
        {1366, 768, 480},  {1000, 750, 480},  {800, 700, 480},  {1920, 1080, 480}, {1170, 1000, 480}, {851, 640, 480},
        {1917, 1300, 480}, {3840, 2160, 480}, {1366, 768, 400}, {1000, 750, 400},  {1920, 1080, 400},
    };
    for (const Case& c : cases) {
        const Placement box = place_picture(c.width, c.height);
        ASSERT_EQ(box.scale, 0) << c.width << "x" << c.height;
        for (const bool across : {true, false}) {
            const int source = across ? 640 : c.rows;
            const double scale = static_cast<double>(across ? box.width : box.height) / source;
            const std::string where = std::to_string(c.rows) + " rows in " + std::to_string(c.width) + "x" +
                                      std::to_string(c.height) + (across ? ", across" : ", down");
            Window window(c.width, c.height);
            testing::scale_picture(stripes(c.rows, across, [](int i) { return i / 2 % 2 == 1; }), window.pixels.data(),
                                   c.width, c.height, window.pitch);
            ASSERT_TRUE(black_around(window, box)) << where;
            int mixed = 0;
            for (const double v : line_through(window, box, across)) {
                mixed = v > 0 && v < 1 ? mixed + 1 : 0;
                ASSERT_LE(mixed, 1) << where;
            }
            // Lines of one picture pixel, three apart: each line's weight.
            testing::scale_picture(stripes(c.rows, across, [](int i) { return i % 4 == 1; }), window.pixels.data(),
                                   c.width, c.height, window.pitch);
            const std::vector<double> line = line_through(window, box, across);
            double least = 1e9;
            double most = 0;
            for (int i = 1; i + 2 < source; i += 4) {
                const auto from = static_cast<std::size_t>(std::floor((i - 1) * scale));
                const auto to = std::min(line.size(), static_cast<std::size_t>(std::ceil((i + 2) * scale)));
                double weight = 0;
                for (std::size_t j = from; j < to; ++j) weight += line[j];
                least = std::min(least, weight);
                most = std::max(most, weight);
            }
            EXPECT_LE(most - least, 0.5) << where;
            EXPECT_NEAR(least, scale, 0.5) << where;
            EXPECT_NEAR(most, scale, 0.5) << where;
        }
    }
}

// Below one device pixel per picture pixel, each device pixel the average
// of what it covers: stripes of one pixel at half the size are grey, and
// lines keep the weight of their share.
TEST(Scaler, BelowOnePixelEachDevicePixelAveragesItsArea) {
    Window half(320, 240);
    testing::scale_picture(stripes(480, true, [](int i) { return i % 2 == 1; }), half.pixels.data(), 320, 240, 320);
    for (const std::uint32_t pixel : half.pixels) ASSERT_EQ(pixel, 0x808080u);
    struct Case {
        int width, height, rows;
    };
    for (const Case& c : std::vector<Case>{{600, 400, 480}, {333, 250, 480}, {100, 75, 480}, {500, 300, 400}}) {
        const Placement box = place_picture(c.width, c.height);
        for (const bool across : {true, false}) {
            const int source = across ? 640 : c.rows;
            const double scale = static_cast<double>(across ? box.width : box.height) / source;
            Window window(c.width, c.height);
            testing::scale_picture(stripes(c.rows, across, [](int i) { return i % 8 == 3; }), window.pixels.data(),
                                   c.width, c.height, window.pitch);
            ASSERT_TRUE(black_around(window, box));
            const std::vector<double> line = line_through(window, box, across);
            double total = 0;
            for (const double v : line) total += v;
            EXPECT_NEAR(total, source / 8 * scale, 0.02 * source / 8 + 1)
                << c.rows << " rows in " << c.width << "x" << c.height << (across ? ", across" : ", down");
        }
    }
}

// Redrawing only the band of a change gives the same window as a full
// redraw, and touches no row outside the band: whole, sharp and averaged,
// text and graphics.
TEST(Scaler, BandRedrawEqualsAFullRedrawOfTheChange) {
    struct Case {
        int picture_height, width, height, first_row, end_row;
    };
    const std::vector<Case> cases = {
        {400, 640, 480, 398, 400},   {400, 1280, 960, 14, 16},    {400, 1925, 1450, 0, 1},  {400, 700, 450, 7, 8},
        {480, 640, 480, 0, 480},     {480, 1280, 1024, 100, 101}, {480, 600, 400, 0, 30},   {480, 600, 400, 460, 480},
        {480, 2000, 1500, 479, 480}, {480, 1920, 1080, 200, 201}, {400, 1366, 768, 48, 64}, {480, 1000, 750, 0, 1},
        {480, 333, 250, 9, 10},
    };
    for (const Case& c : cases) {
        const Picture before = pattern(c.picture_height);
        Picture after = before;
        for (int y = c.first_row; y < c.end_row; ++y) {
            for (int x = 0; x < 640; ++x) {
                std::uint8_t& pixel = after.pixels[static_cast<std::size_t>(y * 640 + x)];
                pixel = static_cast<std::uint8_t>(15 - pixel);
            }
        }
        const std::string where = std::to_string(c.picture_height) + " rows in " + std::to_string(c.width) + "x" +
                                  std::to_string(c.height) + ", rows " + std::to_string(c.first_row) + " to " +
                                  std::to_string(c.end_row);
        Scaler scaler;
        Window window(c.width, c.height, 2);
        scaler.draw(before, window.pixels.data(), window.width, window.height, window.pitch, {0, c.height});
        const RowBand band = scaler.window_rows(after, c.width, c.height, c.first_row, c.end_row);
        const Window untouched = window;
        scaler.draw(after, window.pixels.data(), window.width, window.height, window.pitch, band);
        Window whole(c.width, c.height, 2);
        testing::scale_picture(after, whole.pixels.data(), whole.width, whole.height, whole.pitch);
        EXPECT_TRUE(window.pixels == whole.pixels) << where;
        // The band alone, into rows of its own (the page's stretches).
        std::vector<std::uint32_t> alone(static_cast<std::size_t>(c.width) *
                                         static_cast<std::size_t>(std::max(band.end - band.first, 0)));
        scaler.draw(after, alone.data(), c.width, c.height, static_cast<std::size_t>(c.width), band, band.first);
        for (int y = band.first; y < band.end; ++y) {
            for (int x = 0; x < c.width; ++x) {
                ASSERT_EQ(alone[static_cast<std::size_t>((y - band.first) * c.width + x)], whole.at(x, y))
                    << "the band alone, row " << y << ": " << where;
            }
        }
        for (int y = 0; y < c.height; ++y) {
            if (y >= band.first && y < band.end) continue;
            for (int x = 0; x < c.width; ++x) {
                if (window.at(x, y) != untouched.at(x, y)) {
                    ADD_FAILURE() << "row " << y << " outside the band " << band.first << ".." << band.end
                                  << " was drawn: " << where;
                    x = c.width;
                    y = c.height;
                }
            }
        }
    }
    // A band of no rows is empty.
    Scaler scaler;
    EXPECT_EQ(scaler.window_rows(pattern(480), 600, 400, 20, 20), (RowBand{0, 0}));
}

// A change within some columns (a blink of the text cursor) changes the
// window within the columns that window_columns names, and nowhere else.
TEST(Scaler, AChangeOfSomeColumnsStaysWithinTheirWindowColumns) {
    struct Case {
        int picture_height, width, height, first_column, end_column;
    };
    const std::vector<Case> cases = {
        {400, 640, 480, 312, 320},
        {400, 1366, 768, 0, 8},
        {400, 1920, 1080, 632, 640},
        {480, 600, 400, 100, 101},
    };
    for (const Case& c : cases) {
        const Picture before = pattern(c.picture_height);
        Picture after = before;
        for (int y = 0; y < c.picture_height; ++y) {
            for (int x = c.first_column; x < c.end_column; ++x) {
                std::uint8_t& pixel = after.pixels[static_cast<std::size_t>(y * 640 + x)];
                pixel = static_cast<std::uint8_t>(15 - pixel);
            }
        }
        Scaler scaler;
        const RowBand columns = scaler.window_columns(after, c.width, c.height, c.first_column, c.end_column);
        Window old_window(c.width, c.height);
        Window new_window(c.width, c.height);
        scaler.draw(before, old_window.pixels.data(), c.width, c.height, old_window.pitch, {0, c.height});
        scaler.draw(after, new_window.pixels.data(), c.width, c.height, new_window.pitch, {0, c.height});
        int changed = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                if (old_window.at(x, y) == new_window.at(x, y)) continue;
                ++changed;
                ASSERT_TRUE(x >= columns.first && x < columns.end)
                    << "column " << x << " changed, outside " << columns.first << ".." << columns.end;
            }
        }
        EXPECT_GT(changed, 0);
    }
}

TEST(Scaler, EmptyPictureLeavesTheWindowBlack) {
    for (const Fit fit : {Fit::sharp, Fit::whole_pixels}) {
        Window window(1700, 1000);
        testing::scale_picture(Picture{}, window.pixels.data(), 1700, 1000, 1700, fit);
        for (const std::uint32_t pixel : window.pixels) ASSERT_EQ(pixel, 0x000000u);
    }
}

// A box kept for the page's view is drawn whatever the window's size; one
// that is not inside its window, or a picture of another shape than its
// rows are read in, is a fault of the program's own code, caught in the
// optimised build as in the debug build.
TEST(Scaler, AKeptBoxIsDrawnAsGiven) {
    const Picture picture = pattern(480);
    Scaler scaler;
    scaler.keep_box({0, 0, 0, 1169, 877});
    Window view(1169, 877);
    scaler.draw(picture, view.pixels.data(), 1169, 877, 1169, {0, 877});
    EXPECT_EQ(scaler.placement(5000, 5000), (Placement{0, 0, 0, 1169, 877}));
    EXPECT_TRUE(black_around(view, {0, 0, 0, 1169, 877}));
    EXPECT_EQ(view.at(0, 0), palette_rgb[picture.pixels[0]]);
    EXPECT_DEATH(scaler.draw(picture, view.pixels.data(), 1000, 877, 1169, {0, 877}), "not inside its window");
}

TEST(Scaler, PictureOfAnotherShapeAbortsInEveryBuild) {
    Window window(640, 480);
    Picture narrow = pattern(480);
    narrow.width = 320;
    EXPECT_DEATH(testing::scale_picture(narrow, window.pixels.data(), 640, 480, 640), "not 640 pixels wide");
    Picture short_of_pixels = pattern(480);
    short_of_pixels.pixels.resize(640 * 400);
    EXPECT_DEATH(testing::scale_picture(short_of_pixels, window.pixels.data(), 640, 480, 640), "not 640 pixels wide");
}

}  // namespace
}  // namespace obrobka
