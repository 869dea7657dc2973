/*
 * Runs the drawing calls against a scripted host and compares the set of non-zero pixels they
 * leave with sets built by hand from boxes, borders and diagonals. The canvas, its settings and
 * the console are reached through shared accessors, so the fixture opens graphics before each test
 * and table loops call initgraph again before each case to drop the previous picture, settings and
 * clip box. Where an exact set would be unwieldy, as for circles and sloped lines, the tests check
 * distances, symmetry or bounds instead. Pixels drawn in colour 0 are invisible to the set
 * comparison, so tests that care about them read getpixel.
 */
#include "screen/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "screen/console.h"
#include "screen/font.h"
#include "screen/graph_mode.h"
#include "support/points.h"
#include "support/script_host.h"

namespace obrobka {
namespace {

using Point = std::pair<int, int>;
using Points = std::set<Point>;

// Every pixel that is not colour 0.
Points drawn() {
    // Reads the raw storage of the whole canvas, so stray pixels far from the shape also make a
    // comparison fail. Something painted in colour 0 counts as not drawn.
    Points points;
    for (int y = 0; y < canvas_height; ++y) {
        for (int x = 0; x < canvas_width; ++x) {
            if (canvas().at(x, y) != 0) points.insert({x, y});
        }
    }
    return points;
}

// Both corners are included: box(10, 20, 15, 20) is a row of six points. When right is less than
// left, or bottom less than top, the set is empty, which border relies on for boxes too thin to
// have an inside.
Points box(int left, int top, int right, int bottom) {
    Points points;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) points.insert({x, y});
    }
    return points;
}

// The one-pixel edge of a box.
Points border(int left, int top, int right, int bottom) {
    // For border(10, 10, 20, 15) the full box has 11 x 6 = 66 points and the inside 9 x 4 = 36,
    // which leaves 30.
    Points points = box(left, top, right, bottom);
    for (const Point& inside : box(left + 1, top + 1, right - 1, bottom - 1)) points.erase(inside);
    return points;
}

// The first set is taken by value, so the caller's set stays as it was. Points in both sets merge,
// so edges may be given with their shared corners.
Points unite(Points a, const Points& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// The script host is a member and so exists before SetUp runs; the initgraph there already goes
// through it and counts as one opening. A failed assertion in SetUp keeps the test body from
// running on a canvas that never opened.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_console();
        initgraph(&driver, &mode, " ");
        ASSERT_EQ(graphresult(), gr_ok);
    }

    testing::ScriptHost script;
    std::int16_t driver = 0;
    std::int16_t mode = 0;
};

TEST_F(CanvasTest, InitgraphStartsAfreshEveryTime) {
    // The second round shows that an opening that follows an earlier restart resets just as fully.
    // The settings checked below are first moved away from their starting values, otherwise a
    // reset that did nothing would pass.
    for (int round = 0; round < 2; ++round) {
        setcolor(4);
        setbkcolor(7);
        setfillstyle(0, 9);
        setlinestyle(0, 0, 3);
        settextstyle(0, 0, 3);
        moveto(100, 200);
        // Fill pattern 0 paints colour 0, so this bar leaves nothing for drawn() to see. The pixel
        // put at (5, 5) afterwards is what would remain if initgraph kept the old picture.
        bar(0, 0, 639, 479);
        putpixel(5, 5, 12);
        console().cursor_x = 40;
        console().cursor_y = 12;

        initgraph(&driver, &mode, " ");

        const CanvasSettings& s = canvas().settings;
        EXPECT_EQ(s.color, 15);
        EXPECT_EQ(s.background, 0);
        EXPECT_EQ(s.fill_pattern, 1);
        EXPECT_EQ(s.fill_color, 15);
        EXPECT_EQ(s.line_thickness, 1);
        EXPECT_EQ(s.text_size, 1);
        EXPECT_EQ(s.position_x, 0);
        EXPECT_EQ(s.position_y, 0);
        EXPECT_TRUE(drawn().empty());
        EXPECT_TRUE(canvas().open);
        EXPECT_EQ(graphresult(), gr_ok);
        EXPECT_EQ(console().cursor_x, 1);
        EXPECT_EQ(console().cursor_y, 1);
    }
    // One opening from SetUp and one from each of the two rounds.
    EXPECT_EQ(script.opened, 3);
    EXPECT_NE(driver, 0);
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 479);
}

// Raw storage off the canvas is a fault of the program's own code, caught
// in the optimised build as in the debug build; the drawing calls clip.
TEST_F(CanvasTest, RawPixelsOffTheCanvasAbortInEveryBuild) {
    // A death assertion runs its statement in a child process and matches the message there, so
    // the test itself goes on after the abort.
    EXPECT_DEATH(canvas().at(canvas_width, 0), "canvas pixel off the canvas");
    EXPECT_DEATH(canvas().at(0, -1), "canvas pixel off the canvas");
    // The same column that aborts in raw access is dropped by putpixel and reads back as 0 through
    // getpixel, so callers of these two need no range check of their own.
    putpixel(canvas_width, 0, 4);
    EXPECT_EQ(getpixel(canvas_width, 0), 0);
}

TEST_F(CanvasTest, FailedOpeningReportsTheHostsReason) {
    script.fail_graphics = true;
    // The reason has two lines on purpose: the message must carry the first one and contain no
    // line break.
    script.failure_reason = "cannot open display :99\nsecond line";
    console().cursor_x = 30;

    initgraph(&driver, &mode, " ");

    EXPECT_FALSE(canvas().open);
    // The result is read several times in a row and must stay the same, so reading it may not
    // clear it.
    EXPECT_LT(graphresult(), 0);
    EXPECT_EQ(graphresult(), gr_not_detected);
    const std::string message = grapherrormsg(graphresult());
    EXPECT_NE(message.find("cannot open display :99"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    // A successful opening homes the cursor to (1, 1); a failed one must leave the text screen's
    // cursor where it was.
    EXPECT_EQ(console().cursor_x, 30);

    // A failure must not stick: the next opening that the host allows clears the error code and
    // opens the canvas.
    script.fail_graphics = false;
    initgraph(&driver, &mode, " ");
    EXPECT_TRUE(canvas().open);
    EXPECT_EQ(graphresult(), gr_ok);
}

TEST_F(CanvasTest, ClosegraphLeavesABlankGreyTextScreen) {
    textcolor(14);
    textbackground(1);
    // Marks one cell inside the screen and the very last one, at column 80 of row 25, so that a
    // clear which stops short is noticed.
    console().at(3, 4) = Cell{'X', 14, 1};
    console().at(80, 25) = Cell{'Y', 2, 3};
    console().cursor_x = 17;
    console().cursor_y = 9;

    closegraph();

    EXPECT_FALSE(canvas().open);
    EXPECT_EQ(script.closed, 1);
    for (const Cell& cell : console().cells) ASSERT_EQ(cell, Cell{});
    EXPECT_EQ(console().cursor_x, 1);
    EXPECT_EQ(console().cursor_y, 1);
    // The cells go back to their default colours, but the current text colours chosen before
    // closing are kept for later output.
    EXPECT_EQ(console().foreground, 14);
    EXPECT_EQ(console().background, 1);
}

TEST_F(CanvasTest, BackgroundRecoloursWhatIsAlreadyDrawn) {
    putpixel(10, 10, 5);
    // The background is applied when pixels are shown, not stored: colour 0 stays 0 in getpixel
    // while its shown colour follows setbkcolor. The second value proves it, because a call that
    // rewrote the stored zeros as 7 would find none left to turn into 3.
    for (const int background : {7, 3}) {
        setbkcolor(background);
        EXPECT_EQ(getbkcolor(), background);
        EXPECT_EQ(testing::shown(canvas(), 0, 0), background);
        EXPECT_EQ(testing::shown(canvas(), 639, 479), background);
        EXPECT_EQ(testing::shown(canvas(), 10, 10), 5);
        EXPECT_EQ(getpixel(0, 0), 0);
    }
}

struct LineCase {
    const char* name;
    int thickness;
    int x1, y1, x2, y2;
    Points expected;
};

// Widens the diagonal vertically, as the expected sets need: diagonal(40, 40, 5, 1) has rows 39,
// 40 and 41 in column 40, and 15 points in all.
Points diagonal(int x, int y, int length, int spread) {
    Points points;
    for (int i = 0; i < length; ++i) {
        for (int offset = -spread; offset <= spread; ++offset) points.insert({x + i, y + i + offset});
    }
    return points;
}

TEST_F(CanvasTest, LinesCoverTheirPixelsAtEachThickness) {
    // Thickness 3 adds one pixel on both sides of the line, while thickness 2 adds one only below
    // or to the right: at y = 20 they cover rows 19 to 21 and 20 to 21. Lines at 45 degrees and
    // single points widen vertically, so the thick point at (7, 8) becomes rows 7 to 9 of column
    // 7. Swapping the ends must not change the pixels.
    const std::vector<LineCase> cases = {
        {"horizontal", 1, 10, 20, 15, 20, box(10, 20, 15, 20)},
        {"horizontal backwards", 1, 15, 20, 10, 20, box(10, 20, 15, 20)},
        {"horizontal thick", 3, 10, 20, 15, 20, box(10, 19, 15, 21)},
        {"horizontal double", 2, 10, 20, 15, 20, box(10, 20, 15, 21)},
        {"vertical", 1, 30, 10, 30, 14, box(30, 10, 30, 14)},
        {"vertical thick", 3, 30, 14, 30, 10, box(29, 10, 31, 14)},
        {"vertical double", 2, 30, 10, 30, 14, box(30, 10, 31, 14)},
        {"diagonal", 1, 40, 40, 44, 44, diagonal(40, 40, 5, 0)},
        {"diagonal backwards", 1, 44, 44, 40, 40, diagonal(40, 40, 5, 0)},
        {"diagonal thick", 3, 40, 40, 44, 44, diagonal(40, 40, 5, 1)},
        {"single point", 1, 7, 8, 7, 8, box(7, 8, 7, 8)},
        {"single point thick", 3, 7, 8, 7, 8, box(7, 7, 7, 9)},
    };
    for (const LineCase& c : cases) {
        initgraph(&driver, &mode, " ");
        setcolor(2);
        setlinestyle(0, 0, c.thickness);
        line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(drawn(), c.expected) << c.name;
        EXPECT_EQ(getpixel(c.x1, c.y1), 2) << c.name;
    }
}

TEST_F(CanvasTest, SlopedLinesTakeTheNearestPixelOfEachStep) {
    // One pixel in every column (or row, for steep lines), never more than
    // half a pixel off the exact line.
    const std::vector<std::vector<int>> lines = {
        {0, 0, 30, 7}, {30, 7, 0, 0}, {5, 50, 40, 20}, {100, 100, 107, 160}, {100, 160, 93, 100}};
    for (const auto& l : lines) {
        initgraph(&driver, &mode, " ");
        line(l[0], l[1], l[2], l[3]);
        const Points points = drawn();
        // The longer axis is the one stepped along, so it decides both the expected number of
        // pixels and which coordinate is compared with the exact line.
        const bool steep = std::abs(l[3] - l[1]) > std::abs(l[2] - l[0]);
        const int length = steep ? std::abs(l[3] - l[1]) : std::abs(l[2] - l[0]);
        // A line across 30 columns has 31 pixels, both ends included. A gap or a doubled pixel
        // would change the count.
        EXPECT_EQ(points.size(), static_cast<std::size_t>(length + 1));
        EXPECT_TRUE(points.contains({l[0], l[1]}));
        EXPECT_TRUE(points.contains({l[2], l[3]}));
        for (const auto& [x, y] : points) {
            // Dividing by the longer axis keeps the divisor from being zero, as long as no line in
            // the table is a single point. For the line from (0, 0) to (30, 7) the exact height at
            // x = 15 is 3.5, so either row 3 or row 4 is within the limit there.
            const double exact = steep ? l[0] + static_cast<double>(y - l[1]) * (l[2] - l[0]) / (l[3] - l[1])
                                       : l[1] + static_cast<double>(x - l[0]) * (l[3] - l[1]) / (l[2] - l[0]);
            EXPECT_LE(std::abs((steep ? x : y) - exact), 0.5) << x << "," << y;
        }
    }
}

TEST_F(CanvasTest, LinetoMovesThePositionAndLineDoesNot) {
    moveto(5, 5);
    line(100, 100, 110, 100);
    EXPECT_EQ(canvas().settings.position_x, 5);
    EXPECT_EQ(canvas().settings.position_y, 5);
    // Starts from (5, 5), not from the end of the line drawn just before; the expected set below
    // would differ if line moved the position.
    lineto(10, 5);
    lineto(10, 8);
    EXPECT_EQ(canvas().settings.position_x, 10);
    EXPECT_EQ(canvas().settings.position_y, 8);
    EXPECT_EQ(drawn(), unite(unite(box(100, 100, 110, 100), box(5, 5, 10, 5)), box(10, 5, 10, 8)));
}

TEST_F(CanvasTest, RectangleDrawsItsFourEdgesCornersIncluded) {
    setcolor(1);
    rectangle(10, 10, 20, 15);
    EXPECT_EQ(drawn(), border(10, 10, 20, 15));
    EXPECT_EQ(getpixel(20, 15), 1);

    initgraph(&driver, &mode, " ");
    setlinestyle(0, 0, 3);
    rectangle(10, 10, 20, 15);
    // A wide outline is closed: its outer corners are drawn too, so the
    // frame is a solid ring three pixels wide.
    EXPECT_EQ(drawn(),
              unite(unite(box(9, 9, 21, 11), box(9, 14, 21, 16)), unite(box(9, 10, 11, 15), box(19, 10, 21, 15))));

    initgraph(&driver, &mode, " ");
    setlinestyle(0, 0, 2);
    rectangle(10, 10, 20, 15);
    // With thickness 2 each edge grows right or down, so the frame spans columns 10 to 21 and rows
    // 10 to 16 and does not extend past its left and top coordinates.
    EXPECT_EQ(drawn(),
              unite(unite(box(10, 10, 21, 11), box(10, 15, 21, 16)), unite(box(10, 10, 11, 16), box(20, 10, 21, 16))));
}

TEST_F(CanvasTest, BarFillsItsCornersWithoutAnOutline) {
    // The drawing colour differs from the fill colour, so an outline would show up as 2 in the
    // pixel check below.
    setcolor(2);
    setfillstyle(1, 4);
    bar(30, 30, 35, 33);
    EXPECT_EQ(drawn(), box(30, 30, 35, 33));
    for (const auto& [x, y] : box(30, 30, 35, 33)) ASSERT_EQ(getpixel(x, y), 4);

    // Pattern 0 ignores the fill colour 4 and writes 0. The smaller bar therefore erases the
    // inside of the first one and leaves its one-pixel border.
    setfillstyle(0, 4);
    bar(31, 31, 34, 32);
    EXPECT_EQ(drawn(), border(30, 30, 35, 33));
}

TEST_F(CanvasTest, Bar3dOutlinesTheFrontAndItsFaces) {
    setcolor(4);
    setfillstyle(1, 9);
    // Depth 7 moves the back face 7 pixels right and 7 up: the front corner (150, 100) has its
    // back corner at (157, 93), and (153, 97) lies on the slanted edge between them.
    bar3d(100, 100, 150, 130, 7, 1);
    EXPECT_EQ(getpixel(125, 115), 9);
    for (const Point& corner : std::vector<Point>{{100, 100}, {150, 100}, {150, 130}, {100, 130}}) {
        EXPECT_EQ(getpixel(corner.first, corner.second), 4);
    }
    // The back corners and the middle of the faces.
    for (const Point& p : std::vector<Point>{{157, 93}, {157, 123}, {107, 93}, {130, 93}, {157, 110}, {153, 97}}) {
        EXPECT_EQ(getpixel(p.first, p.second), 4) << p.first << "," << p.second;
    }
    const Points points = drawn();
    for (const auto& [x, y] : points) {
        ASSERT_TRUE(x >= 100 && x <= 157 && y >= 93 && y <= 130) << x << "," << y;
    }
    // The faces are outlines only.
    EXPECT_EQ(getpixel(154, 110), 0);
    EXPECT_EQ(getpixel(130, 96), 0);
}

// The cursor arrow as the menu builds it.
constexpr int arrow[] = {90, 90, 110, 97, 99, 98, 100, 110, 90, 90};

TEST_F(CanvasTest, ThickArrowFitsItsBoxAndExclusiveOrRemovesIt) {
    setlinestyle(0, 0, 2);
    drawpoly(5, arrow);
    const Points outline = drawn();
    ASSERT_FALSE(outline.empty());
    for (const auto& [x, y] : outline) EXPECT_TRUE(x >= 89 && x <= 111 && y >= 89 && y <= 111) << x << "," << y;
    // The fifth point repeats the first, which closes the outline. All of them must be set in the
    // default colour 15, which the exclusive-or checks below count on.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(getpixel(arrow[2 * i], arrow[2 * i + 1]), 15);

    // The size is a 4-byte header plus one byte per pixel, and 89 to 111 is 23 columns because
    // both ends count.
    ASSERT_EQ(imagesize(89, 89, 111, 111), 4u + 23u * 23u);
    std::vector<std::uint8_t> sprite(imagesize(89, 89, 111, 111));
    getimage(89, 89, 111, 111, sprite.data());
    // The header holds width and height as 16-bit values, low byte first, and holds the full 23,
    // not 22.
    EXPECT_EQ(sprite[0] | (sprite[1] << 8), 23);
    EXPECT_EQ(sprite[2] | (sprite[3] << 8), 23);
    // Each pixel combined with its own copy gives 0, so putting the saved image back where it came
    // from wipes the arrow.
    putimage(89, 89, sprite.data(), xor_put);
    EXPECT_TRUE(drawn().empty());

    for (int color = 0; color < 16; ++color) {
        setfillstyle(1, color);
        bar(0, 0, 639, 479);
        // This is a copy, so the drawing that follows does not change it.
        const auto before = canvas().pixels;
        putimage(200, 300, sprite.data(), xor_put);
        for (const auto& [x, y] : box(200, 300, 222, 322)) {
            // Moves the point from the new place back to where the arrow was first drawn: (200,
            // 300) corresponds to (89, 89).
            const bool on_outline = outline.contains({x - 200 + 89, y - 300 + 89});
            // Sprite pixels off the outline are 0 and leave the background alone. On the outline,
            // background 5 becomes 15 ^ 5 = 10, and background 15 becomes 0.
            ASSERT_EQ(getpixel(x, y), on_outline ? (15 ^ color) : color) << color << ": " << x << "," << y;
        }
        putimage(200, 300, sprite.data(), xor_put);
        EXPECT_TRUE(canvas().pixels == before) << "colour " << color;
    }
}

TEST_F(CanvasTest, PutimageKeepsWithinTheCanvas) {
    setfillstyle(1, 6);
    bar(0, 0, 22, 22);
    std::vector<std::uint8_t> image(imagesize(0, 0, 22, 22));
    getimage(0, 0, 22, 22, image.data());
    struct Case {
        int x, y;
        Points expected;
    };
    // An image that would pass the right edge is not drawn at all: at x = 617 its last column is
    // 617 + 22 = 639, at 618 it would be 640. A negative x or y also drops the whole image, while
    // the bottom edge only cuts it, leaving 20 of the 23 rows at y = 460. On a blank canvas
    // exclusive-or and copy give the same pixels, so one expected set serves both.
    const std::vector<Case> cases = {
        {617, 100, box(617, 100, 639, 122)},  // the last column it may reach
        {618, 100, {}},                       // one column past the edge
        {620, 100, {}},
        {100, 460, box(100, 460, 122, 479)},
        {-1, 100, {}},
        {100, -1, {}},
        {0, 0, box(0, 0, 22, 22)},
    };
    for (const Case& c : cases) {
        initgraph(&driver, &mode, " ");
        putimage(c.x, c.y, image.data(), xor_put);
        EXPECT_EQ(drawn(), c.expected) << c.x << "," << c.y;
        initgraph(&driver, &mode, " ");
        putimage(c.x, c.y, image.data(), 0);
        EXPECT_EQ(drawn(), c.expected) << "copy at " << c.x << "," << c.y;
    }
}

TEST_F(CanvasTest, GetimageSavesOffCanvasPixelsAsZero) {
    setfillstyle(1, 3);
    bar(0, 0, 639, 479);
    std::vector<std::uint8_t> image(imagesize(635, 475, 644, 484));
    ASSERT_EQ(image.size(), 104u);
    getimage(635, 475, 644, 484, image.data());
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 10; ++column) {
            // Columns 635 to 639 and rows 475 to 479 exist, so only the first five of each hold
            // colour 3. The row length in the buffer stays 10 even where the canvas ends.
            const bool inside = column < 5 && row < 5;
            EXPECT_EQ(image[4 + static_cast<std::size_t>(row * 10 + column)], inside ? 3 : 0) << column << "," << row;
        }
    }
}

TEST_F(CanvasTest, TextDrawsGlyphPixelsOnlyAtEachSize) {
    // Latin A and Cyrillic Я (code page 866 159).
    const char text[] = "A\x9F";
    for (int size = 1; size <= 3; ++size) {
        initgraph(&driver, &mode, " ");
        setfillstyle(1, 2);
        // The coloured patch reaches past the text to the right and below. Glyph bits that are 0
        // must let it show through instead of painting a background.
        bar(40, 50, 40 + 16 * size + 5, 50 + 8 * size + 5);
        setcolor(14);
        settextstyle(0, 0, size);
        moveto(3, 4);
        outtextxy(40, 50, text);
        for (int y = 45; y < 50 + 8 * size + 10; ++y) {
            for (int x = 35; x < 40 + 16 * size + 10; ++x) {
                const int dx = x - 40;
                const int dy = y - 50;
                int expected = (dx >= 0 && dy >= 0 && dx <= 16 * size + 5 && dy <= 8 * size + 5) ? 2 : 0;
                if (dx >= 0 && dy >= 0 && dx < 16 * size && dy < 8 * size) {
                    // The code goes through unsigned char because 0x9F may be negative as a plain
                    // char and would index before the font table.
                    const auto code = static_cast<unsigned char>(text[dx / (8 * size)]);
                    // At size 2, dx = 21 falls in the second character (21 / 16 = 1) and in its
                    // column (21 % 16) / 2 = 2, which is tested with 0x80 >> 2, since the highest
                    // bit is the leftmost pixel.
                    const int column = (dx % (8 * size)) / size;
                    const int row = dy / size;
                    if ((font8x8[code][row] & (0x80 >> column)) != 0) expected = 14;
                }
                ASSERT_EQ(getpixel(x, y), expected) << "size " << size << " at " << x << "," << y;
            }
        }
        // Text drawn at given coordinates must not move the current position set before it.
        EXPECT_EQ(canvas().settings.position_x, 3);
        EXPECT_EQ(canvas().settings.position_y, 4);
    }
}

TEST_F(CanvasTest, CircleIsSymmetricAndOnItsRadius) {
    for (const int radius : {0, 1, 5, 20, 37}) {
        initgraph(&driver, &mode, " ");
        circle(300, 200, radius);
        const Points points = drawn();
        EXPECT_TRUE(points.contains({300 + radius, 200}));
        EXPECT_TRUE(points.contains({300, 200 - radius}));
        for (const auto& [x, y] : points) {
            const int dx = x - 300;
            const int dy = y - 200;
            // Mirroring in x, mirroring in y and swapping the two offsets together generate all
            // eight octants, so each point drawn needs its seven counterparts.
            EXPECT_TRUE(points.contains({300 - dx, 200 + dy}) && points.contains({300 + dx, 200 - dy}) &&
                        points.contains({300 + dy, 200 + dx}))
                << radius << ": " << x << "," << y;
            // For radius 5 the point (3, 4) lies exactly on the circle, while (4, 4) is about 5.66
            // away from the centre and would be refused.
            EXPECT_LE(std::abs(std::hypot(dx, dy) - radius), 0.5) << radius << ": " << x << "," << y;
        }
        // A circle of radius 0 is its centre point alone, so the centre is required to be empty
        // only for larger ones.
        if (radius > 0) {
            EXPECT_FALSE(points.contains({300, 200}));
        }
    }
}

struct EdgeCase {
    const char* name;
    // Settings such as thickness are made inside the callback because the loop's initgraph resets
    // them just before it runs.
    std::function<void()> draw;
    Points expected;
};

TEST_F(CanvasTest, NothingIsWrittenPastTheEdges) {
    // A pixel that wrapped onto the next row or the opposite side would show
    // outside the expected set.
    const std::vector<EdgeCase> cases = {
        {"line past the right", [] { line(600, 5, 700, 5); }, box(600, 5, 639, 5)},
        {"thick line past the bottom",
         [] {
             setlinestyle(0, 0, 3);
             line(5, 470, 5, 500);
         },
         box(4, 470, 6, 479)},
        {"thick line along the top",
         [] {
             // A thick line at y = 0 covers rows -1 to 1; row -1 is lost and rows 0 and 1 remain.
             setlinestyle(0, 0, 3);
             line(-20, 0, 20, 0);
         },
         box(0, 0, 20, 1)},
        {"line wholly outside", [] { line(-50, -5, 900, -5); }, {}},
        {"bar over the corner", [] { bar(630, 470, 700, 500); }, box(630, 470, 639, 479)},
        {"bar over the top left", [] { bar(-10, -10, 3, 3); }, box(0, 0, 3, 3)},
        {"rectangle round the canvas", [] { rectangle(-1, -1, 640, 480); }, {}},
        {"rectangle on the edges", [] { rectangle(0, 0, 639, 479); }, border(0, 0, 639, 479)},
        {"putpixel off",
         [] {
             putpixel(640, 0, 15);
             putpixel(-1, 5, 15);
             putpixel(0, 480, 15);
             putpixel(5, -1, 15);
         },
         {}},
    };
    for (const EdgeCase& c : cases) {
        initgraph(&driver, &mode, " ");
        c.draw();
        EXPECT_EQ(drawn(), c.expected) << c.name;
    }
}

TEST_F(CanvasTest, ShapesCutByTheEdgesStayInTheirCorner) {
    struct Case {
        const char* name;
        std::function<void()> draw;
        int left, top, right, bottom;  // where the cut shape lies
    };
    // The limits follow from the uncut shapes: thickness 3 takes the circle of radius 10 out to
    // 11, and a size 3 letter is 24 pixels wide, so from -4 it ends at 19. Only the bounds are
    // checked, not the exact pixels.
    const std::vector<Case> cases = {
        {"circle at the right", [] { circle(639, 240, 10); }, 629, 230, 639, 250},
        {"thick circle at the top left",
         [] {
             setlinestyle(0, 0, 3);
             circle(0, 0, 10);
         },
         0, 0, 11, 11},
        {"text past the right", [] { outtextxy(632, 100, "WW"); }, 632, 100, 639, 107},
        {"big text over the top left",
         [] {
             settextstyle(0, 0, 3);
             outtextxy(-4, -4, "W");
         },
         0, 0, 19, 19},
        {"text past the bottom", [] { outtextxy(10, 476, "WWWW"); }, 10, 476, 41, 479},
        {"bar3d at the top right", [] { bar3d(630, 3, 645, 20, 7, 1); }, 629, 0, 639, 21},
    };
    for (const Case& c : cases) {
        initgraph(&driver, &mode, " ");
        c.draw();
        const Points points = drawn();
        EXPECT_FALSE(points.empty()) << c.name;
        for (const auto& [x, y] : points) {
            ASSERT_TRUE(x >= c.left && x <= c.right && y >= c.top && y <= c.bottom) << c.name << ": " << x << "," << y;
        }
    }
}

// A clip box keeps every kind of drawing to itself: each shape drawn with
// the box set is the shape drawn without it, cut to the box. The box is cut
// to the canvas, an empty one takes everything out of reach, and
// cleardevice and initgraph give the whole canvas back.
TEST_F(CanvasTest, ClipBoxCutsEveryShapeToItself) {
    std::vector<std::uint8_t> image(imagesize(0, 0, 99, 99));
    bar(0, 0, 99, 99);
    getimage(0, 0, 99, 99, image.data());
    const std::vector<std::pair<const char*, std::function<void()>>> shapes = {
        {"thick line across",
         [] {
             setlinestyle(0, 0, 3);
             line(0, 0, 639, 479);
         }},
        {"circle over the corner", [] { circle(100, 100, 30); }},
        {"big text",
         [] {
             settextstyle(0, 0, 3);
             outtextxy(60, 90, "WMW");
         }},
        {"bar", [] { bar(50, 50, 300, 300); }},
        {"bar3d", [] { bar3d(90, 110, 200, 200, 7, 1); }},
        {"thick rectangle",
         [] {
             setlinestyle(0, 0, 3);
             rectangle(80, 80, 120, 130);
         }},
        {"putpixel",
         [] {
             for (int i = 0; i < 200; ++i) putpixel(i, i, 5);
         }},
        {"putimage", [&image] { putimage(70, 70, image.data(), 0); }},
    };
    const struct {
        int left, top, right, bottom;
    } clip{80, 100, 150, 120};
    // Each shape is drawn twice from a fresh start. The first, unclipped drawing supplies the
    // expected points, so the comparison needs no separate knowledge of how the shape looks.
    for (const auto& [name, draw] : shapes) {
        initgraph(&driver, &mode, " ");
        draw();
        Points expected;
        for (const Point& point : drawn()) {
            if (point.first >= clip.left && point.first <= clip.right && point.second >= clip.top &&
                point.second <= clip.bottom) {
                expected.insert(point);
            }
        }
        // A shape that misses the box would make both sets empty and prove nothing.
        ASSERT_FALSE(expected.empty()) << name;
        initgraph(&driver, &mode, " ");
        // Must come after initgraph, which would otherwise undo the clip box.
        set_clip(clip.left, clip.top, clip.right, clip.bottom);
        draw();
        EXPECT_EQ(drawn(), expected) << name;
    }

    initgraph(&driver, &mode, " ");
    set_clip(-20, 470, 700, 900);
    bar(0, 0, 639, 479);
    EXPECT_EQ(drawn(), box(0, 470, 639, 479)) << "a box past the edges";
    cleardevice();
    EXPECT_TRUE(drawn().empty());
    bar(0, 0, 9, 9);
    EXPECT_EQ(drawn(), box(0, 0, 9, 9)) << "cleardevice gives the whole canvas back";
    // The right side lies left of the left side, so the box holds no pixel and the small square
    // drawn earlier must survive unchanged.
    set_clip(50, 50, 49, 60);
    bar(0, 0, 639, 479);
    EXPECT_EQ(drawn(), box(0, 0, 9, 9)) << "an empty box";
    clear_clip();
    putpixel(300, 300, 1);
    EXPECT_EQ(getpixel(300, 300), 1);
    // Bounds are inclusive, so this is a box of one pixel and not an empty one. If it outlived
    // initgraph, the bar in the far corner would not appear.
    set_clip(0, 0, 0, 0);
    initgraph(&driver, &mode, " ");
    bar(630, 470, 639, 479);
    EXPECT_EQ(drawn(), box(630, 470, 639, 479)) << "initgraph gives the whole canvas back";
}

}  // namespace
}  // namespace obrobka
