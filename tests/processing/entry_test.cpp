// Data entry through the scripted keyboard: the page, the prompts' cells
// and colours, the page breaks, the count's forms, and the refusal of
// replies that cannot serve.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "processing/pass_fixture.h"
#include "screen/keyboard.h"
#include "support/float_bits.h"
#include "support/shortcuts.h"
#include "widgets/arrow.h"

namespace obrobka::testing {
namespace {

using EntryTest = PassTest;

// The arrays as the results screen finds them, taken at its first wait.
struct Arrays {
    std::vector<float> x, y;
};

ScriptHost& capture(ScriptHost& host, Arrays& arrays) {
    return host.call([&arrays] {
        arrays.x.assign(x, x + q);
        arrays.y.assign(y, y + q);
    });
}

ScriptHost& type_lines(ScriptHost& host, const std::vector<std::string>& lines) {
    for (const std::string& text : lines) host.line(text);
    return host;
}

std::vector<std::string> numbered(int from, int to) {
    std::vector<std::string> lines;
    for (int i = from; i <= to; ++i) lines.push_back(std::to_string(i));
    return lines;
}

bool cells_blank(const Console& con, int row, int from, int to) {
    return row_text(con, row, from, to) == std::string(static_cast<std::size_t>(to - from + 1), ' ');
}

TEST_F(EntryTest, CountThreeFillsOnePageBesideEachOther) {
    ScriptHost host;
    host.line("3");
    type_lines(host, {"1", "2", "3", "4", "5", "6"}).key(27);
    EXPECT_EQ(run_pass(host), 0);
    ASSERT_EQ(host.snapshots.size(), 8u);

    const Snapshot& count = host.snapshots[0];
    EXPECT_FALSE(count.graphics);
    EXPECT_EQ(count.sprite_images, 0) << "the menu's sprite is released before text mode";
    EXPECT_EQ(row_text(count.console, 3, 6, 43), "   Vvedit kilkist elementiv y masuvah:");
    EXPECT_EQ(count.console.cursor_x, 44);
    EXPECT_EQ(count.console.cursor_y, 3);

    const Console& page = host.snapshots[6].console;  // waiting at y[3]
    EXPECT_TRUE(matches_golden("entry_page", host.snapshots[6].picture));
    EXPECT_EQ(row_text(page, 3, 6, 44), "   Vvedit kilkist elementiv y masuvah:3");
    EXPECT_EQ(row_text(page, 4, 3, 29), "   Vvedit elementu masuviv:");
    EXPECT_EQ(row_text(page, 5, 2, 21), " x[1]=1      y[1]=4 ");
    EXPECT_EQ(row_text(page, 6, 2, 21), " x[2]=2      y[2]=5 ");
    EXPECT_EQ(row_text(page, 7, 2, 20), " x[3]=3      y[3]= ");
    EXPECT_TRUE(cells_blank(page, 8, 2, 78));
    EXPECT_EQ(page.cursor_x, 20);
    EXPECT_EQ(page.cursor_y, 7);

    // Blue page, white frame and prompts; the first page of the run echoes
    // in the console's starting light grey, which its clearing took.
    EXPECT_EQ(page.at(1, 1), (Cell{201, 15, 1}));
    EXPECT_EQ(page.at(79, 25), (Cell{188, 15, 1}));
    EXPECT_EQ(page.at(80, 12), (Cell{' ', 7, 1}));
    EXPECT_EQ(page.at(3, 5), (Cell{'x', 15, 1}));
    EXPECT_EQ(page.at(15, 5), (Cell{'y', 15, 1}));
    EXPECT_EQ(page.at(8, 5), (Cell{'1', 7, 1}));
    EXPECT_EQ(page.at(6, 3), (Cell{' ', 15, 1}));
}

TEST_F(EntryTest, CountTwentyEndsOnRowTwentyFourInsideTheFrame) {
    ScriptHost host;
    host.line("20");
    type_lines(host, numbered(1, 40)).key(27);
    run_pass(host);
    ASSERT_EQ(host.snapshots.size(), 42u);
    const Console& page = host.snapshots[40].console;  // waiting at y[20]
    EXPECT_EQ(row_text(page, 5, 3, 21), "x[1]=1      y[1]=21");
    EXPECT_EQ(row_text(page, 24, 3, 20), "x[20]=20    y[20]=");
    EXPECT_EQ(page.at(1, 24).character, 186);
    EXPECT_EQ(page.at(79, 24).character, 186);
    EXPECT_EQ(page.at(40, 25).character, 205);
}

TEST_F(EntryTest, CountTwentyOneBreaksPagesAtTheSameIndicesForBothArrays) {
    ScriptHost host;
    host.line("21");
    type_lines(host, numbered(1, 42)).key(27);
    run_pass(host);
    ASSERT_EQ(host.snapshots.size(), 44u);

    const Console& second = host.snapshots[21].console;  // waiting at x[21]
    EXPECT_EQ(row_text(second, 5, 2, 10), " x[21]=  ");
    for (int row = 2; row <= 24; ++row) {
        if (row == 5) continue;
        EXPECT_TRUE(cells_blank(second, row, 2, 78)) << "row " << row;
    }
    EXPECT_EQ(second.at(1, 1).character, 201);
    EXPECT_EQ(second.at(1, 5), (Cell{186, 15, 1}));

    const Console& beside = host.snapshots[41].console;  // waiting at y[20]
    EXPECT_EQ(row_text(beside, 5, 3, 22), "x[21]=21    y[1]=22 ");
    EXPECT_EQ(row_text(beside, 24, 3, 20), "            y[20]=");
    // Later pages are cleared in white, so their echo is white.
    EXPECT_EQ(beside.at(9, 5), (Cell{'2', 15, 1}));

    const Console& third = host.snapshots[42].console;  // waiting at y[21]
    EXPECT_EQ(row_text(third, 5, 2, 21), "             y[21]= ");
    for (int row = 6; row <= 24; ++row) EXPECT_TRUE(cells_blank(third, row, 2, 78)) << "row " << row;
}

TEST_F(EntryTest, CountIsReadInDecimalOctalAndHexadecimal) {
    const struct {
        const char* typed;
        std::int16_t count;
    } cases[] = {{"8", 8}, {"010", 8}, {"0x10", 16}, {"0X1f", 31}, {"+3", 3}, {"32767", 32767}, {"  2  ", 2}};
    for (const auto& c : cases) {
        reset_program();
        ScriptHost host;
        std::int16_t seen = -1;
        host.line(c.typed).call([&seen] { seen = q; });
        run_pass(host);
        EXPECT_EQ(seen, c.count) << c.typed;
    }
}

TEST_F(EntryTest, SeveralNumbersOnOneLineAnswerAsManyPromptsAndAnEmptyLineNone) {
    ScriptHost host;
    Arrays arrays;
    host.line("3 1.5").line("").line("  ").line("-2 3e2\t4").line("5 6");
    capture(host, arrays).key(27);
    run_pass(host);
    // Waits: the count, x[2] three times (the empty and the blank line answer
    // nothing), y[2] and the results.
    ASSERT_EQ(host.snapshots.size(), 6u);
    EXPECT_EQ(arrays.x, (std::vector<float>{1.5F, -2.0F, 300.0F}));
    EXPECT_EQ(arrays.y, (std::vector<float>{4.0F, 5.0F, 6.0F}));
    EXPECT_TRUE(host.snapshots[5].graphics);
}

TEST_F(EntryTest, CountZeroReturnsToTheMenuWithNothingAllocated) {
    ScriptHost host;
    host.line("0").key('a');
    EXPECT_EQ(run_pass(host), 0);
    EXPECT_EQ(x, nullptr);
    EXPECT_EQ(y, nullptr);
    EXPECT_TRUE(canvas().open);
    EXPECT_EQ(canvas().settings.background, 7) << "the main menu is drawn";
    EXPECT_EQ(testing::sprite_images(), 1);
    EXPECT_EQ(host.opened, 2);
}

// A refused reply is blanked, the same prompt waits again with the cursor
// behind it, and nothing else on the page changes.
TEST_F(EntryTest, RefusedRepliesAreErasedAndTheSamePromptWaitsAgain) {
    const struct {
        const char* typed;
        bool at_count;
    } cases[] = {
        {"abc", true},     {"-1", true},        {"-0x10", true},
        {"32768", true},   {"40000", true},     {"99999999999999999999", true},
        {"3.5", true},     {"2,5", true},       {"08", true},
        {"0x", true},      {"3abc", true},      {"--3", true},
        {"abc", false},    {"inf", false},      {"-inf", false},
        {"nan", false},    {"infinity", false}, {"0x1p3", false},
        {"0x10", false},   {"1e39", false},     {"-1e39", false},
        {"3.5e38", false}, {"1,5,", false},     {"1.5abc", false},
        {"--1", false},    {".", false},        {"-", false},
        {"e5", false},     {"1e", false},       {"1.2.3", false},
        {"1,2,3", false},  {",", false},        {"1.5,5", false},
        {"0x1,5", false},  {"1,5;", false},
    };
    for (const auto& c : cases) {
        reset_program();
        ScriptHost host;
        Arrays arrays;
        if (!c.at_count) host.line("2").line("7");  // x[1] = 7; the bad reply goes to x[2]
        host.line(c.typed).line(c.at_count ? "2" : "8");
        type_lines(host,
                   c.at_count ? std::vector<std::string>{"7", "8", "1", "2"} : std::vector<std::string>{"1", "2"});
        capture(host, arrays).key(27);
        run_pass(host);
        const std::size_t before = c.at_count ? 0 : 2;
        ASSERT_GT(host.snapshots.size(), before + 1) << c.typed;
        const Snapshot& asked = host.snapshots[before];
        const Snapshot& again = host.snapshots[before + 1];
        EXPECT_EQ(again.console.cells, asked.console.cells) << c.typed;
        EXPECT_EQ(again.console.cursor_x, asked.console.cursor_x) << c.typed;
        EXPECT_EQ(again.console.cursor_y, asked.console.cursor_y) << c.typed;
        EXPECT_EQ(host.beeps, 1) << c.typed;
        EXPECT_EQ(arrays.x, (std::vector<float>{7.0F, 8.0F})) << c.typed;
        EXPECT_EQ(arrays.y, (std::vector<float>{1.0F, 2.0F})) << c.typed;
    }
}

TEST_F(EntryTest, AcceptedElementFormsKeepTheirValues) {
    const struct {
        const char* typed;
        float value;
    } cases[] = {
        {"1e3", 1000.0F},
        {"-.5", -0.5F},
        {"+2", 2.0F},
        {"1.", 1.0F},
        {"3.4e38", 3.4e38F},
        {"-3.4e38", -3.4e38F},
        {"0.1", 0.1F},
        {"1e-50", 0.0F},
        {"007", 7.0F},
        {"-0", -0.0F},
        // A decimal comma is the point: blanks separate the numbers.
        {"1,5", 1.5F},
        {"-,5", -0.5F},
        {"1,", 1.0F},
        {"2,5e1", 25.0F},
        {"0,1", 0.1F},
    };
    for (const auto& c : cases) {
        reset_program();
        ScriptHost host;
        Arrays arrays;
        host.line("1").line(c.typed).line("0");
        capture(host, arrays).key(27);
        run_pass(host);
        ASSERT_EQ(arrays.x.size(), 1u) << c.typed;
        EXPECT_EQ(float_bits(arrays.x[0]), float_bits(c.value)) << c.typed;
        EXPECT_EQ(host.beeps, 0) << c.typed;
    }
}

// "1 2 abc 9" answers x[1] and x[2]; "abc" is refused at x[3], the rest of
// the line goes with it, and only the refused text leaves the screen.
TEST_F(EntryTest, RefusalInTheMiddleOfALineKeepsWhatWentBefore) {
    ScriptHost host;
    Arrays arrays;
    host.line("3").line("1 2 abc 9").line("3");
    type_lines(host, {"4", "5", "6"});
    capture(host, arrays).key(27);
    run_pass(host);
    ASSERT_GE(host.snapshots.size(), 3u);
    const Console& again = host.snapshots[2].console;  // x[3] waits again
    EXPECT_EQ(row_text(again, 5, 3, 20), "x[1]=1 2          ");
    EXPECT_EQ(row_text(again, 6, 3, 8), "x[2]= ");
    EXPECT_EQ(row_text(again, 7, 3, 8), "x[3]= ");
    EXPECT_EQ(again.cursor_x, 8);
    EXPECT_EQ(again.cursor_y, 7);
    EXPECT_EQ(arrays.x, (std::vector<float>{1.0F, 2.0F, 3.0F}));
    EXPECT_EQ(arrays.y, (std::vector<float>{4.0F, 5.0F, 6.0F}));
}

// A count line that also carries a bad element: the count stands, the
// element is refused, and the count's echo loses only the refused part.
TEST_F(EntryTest, RefusalOfTextLeftOnTheCountLine) {
    ScriptHost host;
    Arrays arrays;
    host.line("1 x").line("5").line("6");
    capture(host, arrays).key(27);
    run_pass(host);
    ASSERT_GE(host.snapshots.size(), 2u);
    const Console& again = host.snapshots[1].console;
    EXPECT_EQ(row_text(again, 3, 6, 48), "   Vvedit kilkist elementiv y masuvah:1    ");
    EXPECT_EQ(again.cursor_x, 8);
    EXPECT_EQ(again.cursor_y, 5);
    EXPECT_EQ(arrays.x, (std::vector<float>{5.0F}));
}

// The text refused on a new page was echoed on the page before: nothing of
// the new page is blanked for it, not even the frame cell that now stands
// where the echo stood.
TEST_F(EntryTest, RefusalOfTextEchoedOnAnEarlierPageLeavesTheNewPageAlone) {
    ScriptHost host;
    Arrays arrays;
    host.line("21");
    type_lines(host, numbered(1, 19));
    // At x[20], row 24 from column 9: 72 characters fill that row, and
    // "abc" wraps to column 1 of row 25; Enter then scrolls the page a row,
    // so "abc" stood where the next page has its frame at (1, 24).
    host.line("20" + std::string(70, ' ') + "abc").line("21");
    type_lines(host, numbered(1, 21));
    capture(host, arrays).key(27);
    run_pass(host);
    ASSERT_GE(host.snapshots.size(), 22u);
    const Console& second = host.snapshots[21].console;  // x[21] waits again
    EXPECT_EQ(second.at(1, 24).character, 186);
    EXPECT_EQ(row_text(second, 5, 2, 9), " x[21]= ");
    EXPECT_EQ(second.cursor_x, 9);
    EXPECT_EQ(second.cursor_y, 5);
    ASSERT_EQ(arrays.x.size(), 21u);
    EXPECT_EQ(arrays.x[19], 20.0F);
    EXPECT_EQ(arrays.x[20], 21.0F);
}

TEST_F(EntryTest, NumbersLeftOnTheLastLineDoNotAnswerTheNextCount) {
    ScriptHost host;
    host.line("1").line("1").line("2 7");
    host.key(13);  // at once on "Next processing of array"
    host.key('a');
    run_pass(host);
    ASSERT_GE(host.snapshots.size(), 5u);
    const Snapshot& next = host.snapshots[4];
    EXPECT_FALSE(next.graphics);
    EXPECT_EQ(row_text(next.console, 3, 6, 50), "   Vvedit kilkist elementiv y masuvah:       ");
    EXPECT_EQ(next.console.cursor_x, 44);
}

}  // namespace
}  // namespace obrobka::testing
