#include "host/scaler.h"

#include <cstdint>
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

TEST(Scaler, PictureIsCentredWithBarsOrCutEvenly) {
    struct Case {
        int width, height;
        Placement placement;
    };
    const std::vector<Case> cases = {
        {640, 480, {1, 0, 0, 640, 480}},       {800, 600, {1, 80, 60, 640, 480}}, {1280, 1024, {2, 0, 32, 1280, 960}},
        {1920, 1080, {2, 320, 60, 1280, 960}}, {641, 481, {1, 0, 0, 640, 480}},   {600, 400, {1, -20, -40, 640, 480}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(place_picture(c.width, c.height), c.placement) << c.width << "x" << c.height;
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
        {640, 480, 0, 0, true, 0, 0},           {640, 480, 639, 479, true, 639, 479},
        {1920, 1080, 320, 60, true, 0, 0},      {1920, 1080, 1599, 1019, true, 639, 479},
        {1920, 1080, 319, 500, false, 0, 0},    {1920, 1080, 1600, 500, false, 0, 0},
        {1920, 1080, 901, 941, true, 290, 440}, {600, 400, 0, 0, true, 20, 40},
    };
    for (const Case& c : cases) {
        int x = 0;
        int y = 0;
        EXPECT_EQ(canvas_point(c.width, c.height, c.x, c.y, x, y), c.on_picture) << c.x << "," << c.y;
        if (c.on_picture) {
            EXPECT_EQ(std::pair(x, y), std::pair(c.canvas_x, c.canvas_y)) << c.x << "," << c.y;
        }
    }
}

// A picture in which neighbouring pixels differ, so that any pixel taken
// from the wrong place shows.
Picture pattern(int height) {
    Picture picture;
    picture.width = 640;
    picture.height = height;
    picture.graphics = height == 480;
    picture.pixels.resize(static_cast<std::size_t>(640 * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < 640; ++x) {
            picture.pixels[static_cast<std::size_t>(y * 640 + x)] = static_cast<std::uint8_t>((x + 3 * y + x / 7) % 16);
        }
    }
    return picture;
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

// Pixel by pixel: inside the placement the source pixel under it, with the
// text screen's rows spread over the picture's height; outside, black.
::testing::AssertionResult shows(const Window& window, const Picture& picture) {
    const Placement p = place_picture(window.width, window.height);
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

TEST(Scaler, EveryWindowPixelShowsItsSourcePixelOrBlack) {
    struct Case {
        int picture_height, width, height;
        std::size_t extra_pitch;
    };
    const std::vector<Case> cases = {
        {480, 640, 480, 0},   {480, 1280, 960, 0}, {480, 1300, 1000, 3}, {480, 1920, 1080, 0}, {480, 600, 400, 0},
        {480, 2000, 1500, 1}, {400, 640, 480, 0},  {400, 1280, 960, 0},  {400, 1925, 1450, 5}, {400, 700, 450, 0},
    };
    for (const Case& c : cases) {
        const Picture picture = pattern(c.picture_height);
        Window window(c.width, c.height, c.extra_pitch);
        testing::scale_picture(picture, window.pixels.data(), window.width, window.height, window.pitch);
        EXPECT_TRUE(shows(window, picture)) << c.picture_height << " rows in " << c.width << "x" << c.height;
    }
}

TEST(Scaler, TextRowsShowOnceOrTwiceEvenly) {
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

// Redrawing only the band of a change gives the same window as a full
// redraw, and touches no row outside the band.
TEST(Scaler, BandRedrawEqualsAFullRedrawOfTheChange) {
    struct Case {
        int picture_height, width, height, first_row, end_row;
    };
    const std::vector<Case> cases = {
        {400, 640, 480, 398, 400}, {400, 1280, 960, 14, 16},  {400, 1925, 1450, 0, 1},
        {400, 700, 450, 7, 8},     {480, 640, 480, 0, 480},   {480, 1280, 1024, 100, 101},
        {480, 600, 400, 0, 30},    {480, 600, 400, 460, 480}, {480, 2000, 1500, 479, 480},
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
        Window window(c.width, c.height, 2);
        testing::scale_picture(before, window.pixels.data(), window.width, window.height, window.pitch);
        const RowBand band = window_rows(after, c.width, c.height, c.first_row, c.end_row);
        Window untouched = window;
        scale_picture_band(after, window.pixels.data(), window.width, window.height, window.pitch, band);
        EXPECT_TRUE(shows(window, after)) << c.picture_height << " rows in " << c.width << "x" << c.height << ", rows "
                                          << c.first_row << " to " << c.end_row;
        for (int y = 0; y < c.height; ++y) {
            if (y >= band.first && y < band.end) continue;
            for (int x = 0; x < c.width; ++x) {
                if (window.at(x, y) != untouched.at(x, y)) {
                    ADD_FAILURE() << "row " << y << " outside the band " << band.first << ".." << band.end
                                  << " was drawn";
                    x = c.width;
                    y = c.height;
                }
            }
        }
    }
    // A band wholly off the window is empty.
    EXPECT_EQ(window_rows(pattern(480), 600, 400, 0, 20), (RowBand{0, 0}));
}

TEST(Scaler, EmptyPictureLeavesTheWindowBlack) {
    Window window(700, 500);
    testing::scale_picture(Picture{}, window.pixels.data(), 700, 500, 700);
    for (const std::uint32_t pixel : window.pixels) ASSERT_EQ(pixel, 0x000000u);
}

// A picture of another shape than its rows are read in is a fault of the
// program's own code, caught in the optimised build as in the debug build.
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
