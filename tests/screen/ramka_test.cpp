/*
 * Checks the double-line frame that ramka() draws on the text console. Before each test the
 * fixture resets the program and makes a page whose blanks differ in colour from the frame. The
 * tests then hold the console against a cell-by-cell model of the frame, a copy taken before the
 * call, the result of a second call and a golden picture.
 */
#include "screen/ramka.h"

#include <gtest/gtest.h>

#include "host/picture.h"
#include "screen/console.h"
#include "support/script_host.h"

namespace obrobka {
namespace {

constexpr std::uint8_t double_vertical = 186, double_horizontal = 205;

// A text page as its callers make one: background 9, clear, white, frame.
class RamkaTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::reset_program();
        textbackground(9);
        clrscr();
        textcolor(15);
    }
    void TearDown() override { testing::reset_program(); }

    static const Cell& cell(int x, int y) { return console().at(x, y); }
};

std::uint8_t expected_frame_character(int x, int y) {
    const bool top_or_bottom = y == 1 || y == console_rows;
    const bool side = x == 1 || x == 79;
    if (top_or_bottom && side) {
        if (y == 1) return x == 1 ? 201 : 187;
        return x == 1 ? 200 : 188;
    }
    // Column 80 is no part of the frame: at (80, 1) side is false and x < 79 fails, so the answer
    // is a blank.
    if (top_or_bottom && x < 79) return double_horizontal;
    if (side) return double_vertical;
    return ' ';
}

TEST_F(RamkaTest, FrameCellsInTheCallersColours) {
    ramka();
    int written = 0;
    for (int y = 1; y <= console_rows; ++y) {
        for (int x = 1; x <= console_columns; ++x) {
            const std::uint8_t want = expected_frame_character(x, y);
            if (want == ' ') {
                // Background 9 is held as 1, and the blanks keep colour 7 because clrscr ran
                // before textcolor(15).
                ASSERT_EQ(cell(x, y), (Cell{' ', 7, 1})) << "(" << x << ", " << y << ")";
            } else {
                ++written;
                ASSERT_EQ(cell(x, y), (Cell{want, 15, 1})) << "(" << x << ", " << y << ")";
            }
        }
    }
    // Two rows of 79 cells and two sides of 23 make 158 + 46 = 204.
    EXPECT_EQ(written, 204);
    EXPECT_EQ(wherex(), 80);
    EXPECT_EQ(wherey(), 24);
}

TEST_F(RamkaTest, InsideAndColumn80Untouched) {
    for (int y = 1; y <= console_rows; ++y) {
        console().at(80, y) = Cell{'#', 3, 4};
        if (y > 1 && y < console_rows) {
            for (int x = 2; x <= 78; ++x)
                console().at(x, y) = Cell{static_cast<std::uint8_t>('a' + (x + y) % 26), 2, 5};
        }
    }
    // A full copy, since ramka changes the console in place.
    const Console before = console();
    ramka();
    for (int y = 1; y <= console_rows; ++y) {
        ASSERT_EQ(cell(80, y), before.at(80, y)) << "row " << y;
        if (y == 1 || y == console_rows) continue;
        for (int x = 2; x <= 78; ++x) ASSERT_EQ(cell(x, y), before.at(x, y)) << "(" << x << ", " << y << ")";
    }
}

TEST_F(RamkaTest, SecondFrameChangesNothing) {
    ramka();
    const Console once = console();
    ramka();
    // Comparing the cursor too shows that the end position does not depend on where the call
    // began.
    EXPECT_EQ(console().cells, once.cells);
    EXPECT_EQ(wherex(), once.cursor_x);
    EXPECT_EQ(wherey(), once.cursor_y);
}

TEST_F(RamkaTest, FramedPageGolden) {
    ramka();
    Picture picture;
    render_console(picture, false);
    EXPECT_TRUE(testing::matches_golden("ramka_page", picture));
}

}  // namespace
}  // namespace obrobka
