// The correlation field: reviewed goldens of a few passes; the axes' ticks,
// texts and every pair's place for ranges from the subnormal floats to the
// largest; pixels of points and the line worked out by hand from the
// coordinates; the texts where no line can be formed; circles and single
// pixels; and the key g's way in and out of the results screen.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/cp866.h"
#include "host/picture.h"
#include "processing/pass_fixture.h"
#include "processing/plot_layout.h"
#include "processing/statistics.h"
#include "screen/keyboard.h"

namespace obrobka::testing {
namespace {

using PlotTest = PassTest;

constexpr int red = 4;
constexpr int green = 2;
constexpr int yellow = 14;
constexpr int white = 15;
constexpr float largest = std::numeric_limits<float>::max();

struct Pairs {
    std::vector<float> x, y;
    std::int16_t count() const { return static_cast<std::int16_t>(x.size()); }
};

// The field drawn on a fresh canvas, and the picture it shows.
Picture field_of(const Pairs& pairs) {
    reset_program();
    draw_correlation_field(pairs.x.data(), pairs.y.data(), pairs.count());
    Picture picture;
    render_canvas(picture);
    return picture;
}

// 32767 pairs in a cloud about a rising line, the same on every platform:
// the generator's raw numbers, summed and scaled here.
Pairs largest_cloud() {
    std::mt19937 random(21);
    const auto uniform = [&random] { return static_cast<double>(random()) / 4294967296.0; };
    Pairs pairs;
    for (int i = 0; i < largest_count; ++i) {
        const double x = 50 + 12 * (uniform() + uniform() + uniform() - 1.5);
        const double noise = 18 * (uniform() + uniform() - 1);
        pairs.x.push_back(static_cast<float>(x));
        pairs.y.push_back(static_cast<float>(0.6 * x + noise));
    }
    return pairs;
}

const Pairs example{{1, 2, 3, 4}, {2, 4, 5, 5}};

TEST_F(PlotTest, FieldsMatchTheirReviewedGoldens) {
    const struct {
        const char* golden;
        Pairs pairs;
    } cases[] = {
        {"plot_strong_direct", example},
        {"plot_inverse", {{1, 2, 3, 4, 5, 6, 7, 8}, {9.5F, 8, 8.5F, 6, 5.5F, 4, 4.5F, 2}}},
        {"plot_absent", {{1, 2, 3, 4, 5}, {4, 1, 0, 1, 4}}},
        {"plot_one_pair", {{2.5F}, {-1}}},
        {"plot_constant_x", {{7, 7, 7}, {1, 2, 3}}},
        {"plot_32767_pairs", largest_cloud()},
    };
    for (const auto& c : cases) EXPECT_TRUE(matches_golden(c.golden, field_of(c.pairs))) << c.golden;
}

TEST(TickText, FixedAndScientificTextsAreExact) {
    const struct {
        long long n;
        int exponent;
        bool scientific;
        const char* text;
    } cases[] = {
        {0, -3, false, "0.000"},    {0, 30, true, "0"},
        {0, 2, false, "0"},         {15, -1, false, "1.5"},
        {-5, -3, false, "-0.005"},  {120, 0, false, "120"},
        {2, 6, false, "2000000"},   {-40, -1, false, "-4.0"},
        {4, 38, true, "4e+38"},     {-34028236, 31, true, "-3.4028236e+38"},
        {12, -31, true, "1.2e-30"}, {10, -31, true, "1e-30"},
        {5, -46, true, "5e-46"},    {25, 6, true, "2.5e+07"},
        {-1, 0, true, "-1e+00"},    {123456, -6, false, "0.123456"},
    };
    for (const auto& c : cases) EXPECT_EQ(tick_text(c.n, c.exponent, c.scientific), c.text) << c.text;
}

// Whether the text stands on the canvas with its top-left corner at (x, y),
// in yellow: every pixel of its glyphs, and no other of their cells.
::testing::AssertionResult shows_label(int x, int y, const std::string& text) {
    return shows_text(canvas(), x, y, text, yellow);
}

// For ranges from the subnormal floats to the largest, with one value
// alone and with values of every magnitude together: the axes run between
// round ticks (1, 2 or 5 times a power of ten apart) that hold every pair,
// each pair's circle lies inside the box, the ticks' texts read back as
// their values, stand where they are drawn and never meet, and nothing of
// the points or the line shows outside the box.
TEST_F(PlotTest, AxesHoldEveryPairBetweenRoundTicksWhoseTextsNeverMeet) {
    const struct {
        const char* name;
        Pairs pairs;
    } cases[] = {
        {"small integers", example},
        {"the float limits", {{largest, -largest, 0}, {-largest, largest, 1}}},
        {"largest floats one step apart", {{largest, std::nextafter(largest, 0.0F)}, {1, 2}}},
        {"a spread of 1e-30", {{1e-30F, 2e-30F, 1.5e-30F}, {3e-30F, 1e-30F, 2e-30F}}},
        {"subnormals", {{1e-45F, 3e-45F}, {0, 1e-45F}}},
        {"1e-30 beside 1e38", {{1e-30F, 1e38F}, {1e38F, -1e-30F}}},
        {"one pair", {{5}, {-5}}},
        {"one pair at 0", {{0}, {0}}},
        {"one pair at the limits", {{-largest}, {largest}}},
        {"identical pairs", {{-3e38F, -3e38F, -3e38F}, {1e-40F, 1e-40F, 1e-40F}}},
        {"decimals", {{-12345.678F, 98765.43F, 7}, {0.001F, 0.002F, 0.0015F}}},
        {"millions", {{1e6F, 5e6F, 2.5e6F}, {1e7F, 3e7F, 2e7F}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PlotLayout layout = plot_layout(c.pairs.x.data(), c.pairs.y.data(), c.pairs.count());
        reset_program();
        draw_correlation_field(c.pairs.x.data(), c.pairs.y.data(), c.pairs.count());
        for (const Axis* axis : {&layout.x, &layout.y}) {
            const bool across = axis == &layout.x;
            const std::vector<float>& values = across ? c.pairs.x : c.pairs.y;
            ASSERT_GE(axis->ticks.size(), 2u);
            ASSERT_LT(axis->low, axis->high);
            EXPECT_EQ(axis->ticks.front().value, axis->low);
            EXPECT_EQ(axis->ticks.back().value, axis->high);
            const double step = axis->ticks[1].value - axis->ticks[0].value;
            const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
            const double mantissa = step / power;
            EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-6 || std::fabs(mantissa - 2) < 1e-6 ||
                        std::fabs(mantissa - 5) < 1e-6)
                << "a step of " << step;
            for (const float v : values) EXPECT_TRUE(v >= axis->low && v <= axis->high) << v;
            int right_of_last = -1000;
            for (std::size_t i = 0; i < axis->ticks.size(); ++i) {
                const Tick& tick = axis->ticks[i];
                EXPECT_NEAR(std::strtod(tick.text.c_str(), nullptr), tick.value, step * 1e-6) << tick.text;
                if (i > 0) {
                    EXPECT_NEAR(tick.value - axis->ticks[i - 1].value, step, step * 1e-6) << tick.text;
                    EXPECT_NE(tick.text, axis->ticks[i - 1].text);
                }
                const int width = 8 * static_cast<int>(tick.text.size());
                if (across) {
                    // Centred under its tick, kept within the frame.
                    const int left = std::clamp(tick.pixel - width / 2, 10, 630 - width);
                    EXPECT_TRUE(shows_label(left, layout.bottom + 8, tick.text)) << tick.text;
                    EXPECT_GE(left, right_of_last + 8) << tick.text << " meets the text before it";
                    right_of_last = left + width;
                } else {
                    // Beside its tick, ending 8 pixels left of the box.
                    const int left = layout.left - 7 - width;
                    EXPECT_GE(left, 16);
                    EXPECT_TRUE(shows_label(left, tick.pixel - 4, tick.text)) << tick.text;
                    if (i > 0) {
                        EXPECT_GE(axis->ticks[i - 1].pixel - tick.pixel, 16) << tick.text;
                    }
                }
            }
        }
        const int reach = circle_radius + 1;
        for (std::size_t i = 0; i < c.pairs.x.size(); ++i) {
            const int px = layout.x.pixel(c.pairs.x[i]);
            const int py = layout.y.pixel(c.pairs.y[i]);
            EXPECT_TRUE(px - reach > layout.left && px + reach < layout.right && py - reach > layout.top &&
                        py + reach < layout.bottom)
                << "pair " << i << " at (" << px << ", " << py << ")";
            EXPECT_EQ(canvas().at(px + circle_radius, py), red) << "pair " << i;
        }
        // Above the rule, red and green are the points' and the line's.
        for (int py = 0; py < 360; ++py) {
            for (int px = 0; px < canvas_width; ++px) {
                const int color = canvas().at(px, py);
                if (color != red && color != green) continue;
                ASSERT_TRUE(px > layout.left && px < layout.right && py > layout.top && py < layout.bottom)
                    << "colour " << color << " at (" << px << ", " << py << ")";
            }
        }
    }
}

// One value alone stands near the middle of an axis a power of ten wide on
// each side of it (10^-2 for 0.03, 10^38 for -3e38, 1 for 0), rounded out
// to the ticks by at most a step (half that power) on each side.
TEST(PlotLayoutTest, OneValueStandsNearTheMiddleOfItsPowerOfTen) {
    const struct {
        float value;
        double half;
    } cases[] = {{5, 1}, {0.03F, 0.01}, {-3e38F, 1e38}, {2e-40F, 1e-40}, {0, 1}, {123456, 100000}};
    for (const auto& c : cases) {
        const PlotLayout layout = plot_layout(&c.value, &c.value, 1);
        for (const Axis* axis : {&layout.x, &layout.y}) {
            EXPECT_LE(axis->low, c.value - c.half * (1 - 1e-9)) << c.value;
            EXPECT_GE(axis->high, c.value + c.half * (1 - 1e-9)) << c.value;
            EXPECT_LE(axis->high - axis->low, 3 * c.half * (1 + 1e-9)) << c.value;
            const double share = (c.value - axis->low) / (axis->high - axis->low);
            EXPECT_TRUE(share > 0.3 && share < 0.7) << c.value << " at " << share;
        }
    }
}

// The pixels of a circle of radius 2 about its centre.
constexpr std::pair<int, int> ring[] = {{0, 2},  {0, -2},  {2, 0}, {-2, 0}, {1, 2},  {-1, 2},
                                        {1, -2}, {-1, -2}, {2, 1}, {2, -1}, {-2, 1}, {-2, -1}};

// x = y = 0, 50, 100. The range, 100 wide with a fortieth on each side, is
// 105 wide: steps of 10 would be 10.5 of them, so the ticks are 20 apart,
// from -20 to 120 on both axes. Their widest texts, "-20" and "120", put
// the box's left edge at 16 + 24 + 8 = 48. The points lie 4 pixels inside
// the box (48..604 across, 52..344 down): column 52 + (v + 20) / 140 * 548
// and row 340 - (v + 20) / 140 * 284, each rounded. r = 1, s_x = s_y = 50,
// so b = 1 and a = 0: the line joins the first point to the last, over
// the circles: it falls one row in two columns, so it crosses each circle
// where it runs, at (+2, -1) and (-2, +1) from the centre.
TEST_F(PlotTest, PointsAndTheLineStandWhereTheCoordinatesPutThem) {
    const Pairs pairs{{0, 50, 100}, {0, 50, 100}};
    field_of(pairs);
    const PlotLayout layout = plot_layout(pairs.x.data(), pairs.y.data(), pairs.count());
    EXPECT_EQ(layout.left, 48);
    EXPECT_EQ(layout.x.low, -20);
    EXPECT_EQ(layout.x.high, 120);
    EXPECT_EQ(layout.y.low, -20);
    EXPECT_EQ(layout.y.high, 120);
    EXPECT_EQ(layout.a, 0);
    EXPECT_EQ(layout.b, 1);
    const struct {
        int cx, cy;
        bool line_before, line_after;  // the line left of the centre, right of it
    } points[] = {{130, 299, false, true}, {326, 198, true, true}, {522, 97, true, false}};
    for (const auto& p : points) {
        for (const auto& [dx, dy] : ring) {
            const bool crossed = (dx == 2 && dy == -1 && p.line_after) || (dx == -2 && dy == 1 && p.line_before);
            EXPECT_EQ(canvas().at(p.cx + dx, p.cy + dy), crossed ? green : red) << p.cx + dx << ", " << p.cy + dy;
        }
        EXPECT_EQ(canvas().at(p.cx, p.cy), green) << "the line through " << p.cx << ", " << p.cy;
    }
    // Nothing of the line beyond its ends.
    EXPECT_EQ(canvas().at(127, 301), white);
    EXPECT_EQ(canvas().at(525, 95), white);
    EXPECT_EQ(layout.line_x1, 130);
    EXPECT_EQ(layout.line_y1, 299);
    EXPECT_EQ(layout.line_x2, 522);
    EXPECT_EQ(layout.line_y2, 97);
    // The ticks' texts: "0" under column 130, "120" at the far right.
    EXPECT_TRUE(shows_label(130 - 4, 352, "0"));
    EXPECT_TRUE(shows_label(600 - 12, 352, "120"));
    EXPECT_TRUE(shows_label(48 - 7 - 24, 340 - 4, "-20"));
    // a, b, n and r in their fields.
    EXPECT_TRUE(shows_text(canvas(), 62, 384, "0.000000", green));
    EXPECT_TRUE(shows_text(canvas(), 62, 408, "1.000000", green));
    EXPECT_TRUE(shows_text(canvas(), 502, 384, "3", green));
    EXPECT_TRUE(shows_text(canvas(), 502, 408, "1.000000", green));
}

// A line that leaves the range of y is cut at the box. For these pairs the
// axis of y runs from 3.5 to 8.5 and the line falls from 7.31 at x = 2 to
// 3.31 at x = 9: it ends on the lowest row of points, left of x = 9.
TEST_F(PlotTest, TheLineIsCutToTheBox) {
    const Pairs pairs{{2, 9, 4, 6, 4}, {8, 4, 6, 4, 6}};
    field_of(pairs);
    const PlotLayout layout = plot_layout(pairs.x.data(), pairs.y.data(), pairs.count());
    ASSERT_TRUE(layout.has_line);
    EXPECT_EQ(layout.y.low, 3.5);
    EXPECT_EQ(layout.y.high, 8.5);
    EXPECT_EQ(layout.line_x1, layout.x.pixel(2));
    EXPECT_EQ(layout.line_y1, layout.y.pixel(7.3142857));
    EXPECT_EQ(layout.line_y2, layout.y.from);
    EXPECT_LT(layout.line_x2, layout.x.pixel(9));
    EXPECT_GT(layout.line_x2, layout.x.pixel(8.5));
    EXPECT_EQ(canvas().at(layout.line_x2, layout.line_y2), green);
    for (int py = layout.y.from + 1; py < 360; ++py) {
        for (int px = 0; px < canvas_width; ++px) ASSERT_NE(canvas().at(px, py), green) << px << ", " << py;
    }
}

// Where the line cannot be formed, the text says why and no line is drawn;
// a and b are undefined. A constant y gives the flat line at its value.
TEST_F(PlotTest, WithoutALineTheTextSaysWhyAndAConstantYGivesAFlatLine) {
    const struct {
        const char* name;
        Pairs pairs;
        const char* why;  // UTF-8; null: a line
    } cases[] = {
        {"one pair", {{2.5F}, {-1}}, "Лiнiю не побудовано: одна пара"},
        {"constant x", {{7, 7, 7}, {1, 2, 3}}, "Лiнiю не побудовано: усi x рiвнi"},
        {"identical pairs", {{2, 2}, {3, 3}}, "Лiнiю не побудовано: усi x рiвнi"},
        {"a spread of 1e-30", {{1e-30F, 2e-30F}, {1, 2}}, "Лiнiю не побудовано: розкид завеликий або замалий"},
        {"the float limits", {{largest, -largest}, {1, 2}}, "Лiнiю не побудовано: розкид завеликий або замалий"},
        {"squares of x overflow",
         {{1e30F, 2e30F, 3e30F}, {1, 2, 3}},
         "Лiнiю не побудовано: розкид завеликий або замалий"},
        {"squares of x below the subnormals",
         {{1e-40F, 2e-40F, 3e-40F}, {1, 2, 3}},
         "Лiнiю не побудовано: розкид завеликий або замалий"},
        {"constant y", {{1, 2, 4}, {5, 5, 5}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field_of(c.pairs);
        const PlotLayout layout = plot_layout(c.pairs.x.data(), c.pairs.y.data(), c.pairs.count());
        std::vector<std::pair<int, int>> line_pixels;
        for (int py = layout.top + 1; py < layout.bottom; ++py) {
            for (int px = layout.left + 1; px < layout.right; ++px) {
                if (canvas().at(px, py) == green) line_pixels.emplace_back(px, py);
            }
        }
        if (c.why != nullptr) {
            EXPECT_TRUE(shows_label(20, 432, utf8_to_cp866(c.why)));
            EXPECT_TRUE(line_pixels.empty());
            EXPECT_TRUE(shows_text(canvas(), 62, 384, "undefined", green));
            EXPECT_TRUE(shows_text(canvas(), 62, 408, "undefined", green));
            // r as the results screen shows it: a number when both arrays'
            // sums of squares are within the range.
            EXPECT_EQ(shows_text(canvas(), 502, 408, "undefined", green), std::isnan(layout.r));
            continue;
        }
        EXPECT_TRUE(shows_label(52, 432, utf8_to_cp866("лiнiя регресii y = a + b*x")));
        EXPECT_TRUE(shows_text(canvas(), 62, 384, "5.000000", green));
        EXPECT_TRUE(shows_text(canvas(), 62, 408, "0.000000", green));
        ASSERT_FALSE(line_pixels.empty());
        for (const auto& [px, py] : line_pixels) EXPECT_EQ(py, layout.y.pixel(5)) << px;
        EXPECT_EQ(line_pixels.front().first, layout.x.pixel(1));
        EXPECT_EQ(line_pixels.back().first, layout.x.pixel(4));
    }
}

// Up to most_circles pairs each is a circle; one more, and each is a
// single pixel. Identical pairs stand on one place.
TEST_F(PlotTest, ManyPairsAreSinglePixels) {
    for (const int count : {most_circles, most_circles + 1}) {
        const Pairs pairs{std::vector<float>(static_cast<std::size_t>(count), 2.0F),
                          std::vector<float>(static_cast<std::size_t>(count), 3.0F)};
        field_of(pairs);
        const PlotLayout layout = plot_layout(pairs.x.data(), pairs.y.data(), pairs.count());
        const int cx = layout.x.pixel(2);
        const int cy = layout.y.pixel(3);
        const bool circles = count <= most_circles;
        EXPECT_EQ(layout.circles, circles);
        EXPECT_EQ(canvas().at(cx, cy) == red, !circles) << count;
        for (const auto& [dx, dy] : ring) EXPECT_EQ(canvas().at(cx + dx, cy + dy) == red, circles) << count;
    }
}

// g at the results screen shows the field, without the arrow, until a key;
// the key gives the results screen back as it was, with the arrow where it
// stood. As with the copy notice, the field takes one code: a cursor key's
// second code moves the arrow, and Esc stays on the results screen.
TEST_F(PlotTest, KeyGShowsTheFieldAndAnyKeyGivesTheResultsBack) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> keys;  // the ones that take the field away
        std::pair<int, int> arrow_after;
    } cases[] = {
        {"a letter", {'x'}, {365, 445}},
        {"g again", {'g'}, {365, 445}},
        {"Esc", {27}, {365, 445}},
        {"a cursor key", {0, scan::right}, {380, 445}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_program();
        ScriptHost host;
        Canvas plain;
        type_pass(host, example.x, example.y).key('M').key('P');
        take_plain(host, plain, 365, 445).key('G').key('g');
        for (const std::uint8_t key : c.keys) host.key(key);
        host.key(27);
        EXPECT_EQ(run_pass(host), 0);
        ASSERT_EQ(host.snapshots.size(), 14u + c.keys.size());
        const Snapshot& before = host.snapshots[11];
        const Snapshot& after_capital = host.snapshots[12];
        const Snapshot& field = host.snapshots[13];
        const Snapshot& after = host.snapshots.back();
        EXPECT_EQ(after_capital.canvas.pixels, before.canvas.pixels) << "G does nothing";
        EXPECT_TRUE(matches_golden("plot_strong_direct", field.picture));
        EXPECT_EQ(field.picture, field_of(example)) << "the key shows what --plot saves";
        EXPECT_EQ(field.sprite_images, 1);
        EXPECT_EQ(after.canvas.settings.background, 3);
        EXPECT_EQ(sprite_at(after.canvas, plain), c.arrow_after);
        if (c.arrow_after == std::pair{365, 445}) {
            EXPECT_EQ(after.picture, before.picture) << "the results screen as before, pixel for pixel";
        }
    }
}

// After the field the results screen works on: the copy appends the
// report, and its notice is erased to the same screen.
TEST_F(PlotTest, TheResultsScreenWorksOnAfterTheField) {
    ScriptHost host;
    type_pass(host, example.x, example.y).key('g').key(' ').key('c').key(' ').key(27);
    run_pass(host);
    ASSERT_EQ(host.snapshots.size(), 14u);
    EXPECT_TRUE(shows_text(host.snapshots[12].canvas, 245, 280, "The results", 2, 2));
    EXPECT_EQ(host.snapshots[13].picture, host.snapshots[9].picture);
    EXPECT_EQ(file_bytes("Obrob.txt"), report_text(example.x.data(), example.y.data(), 4, fixed_tm()));
}

}  // namespace
}  // namespace obrobka::testing
