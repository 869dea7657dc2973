/*
 * Checks text output, line input and number reading against the shared console state: its cells,
 * cursor, colours and pending input. Most behaviour is laid out in tables that feed parameterised
 * tests, and each row starts from a reset program. Tests that need typed keys queue them on a
 * script host and do their reading inside run_with; others put text straight into the pending
 * input. Two writers are compared throughout, the console calls and the program's own printf,
 * which differ in line feeds and colours. With the canvas open, plain output and echoed input go
 * to pixels instead of cells, while the cursor stays the console's.
 */
#include "screen/console.h"

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screen/canvas.h"
#include "screen/font.h"
#include "screen/keyboard.h"
#include "support/script_host.h"

namespace obrobka {
namespace {

using testing::ScriptHost;

// The reset runs on both sides of a test because console and canvas outlive it: a canvas left open
// would send the plain output of a later test to pixels.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { testing::reset_program(); }
    void TearDown() override { testing::reset_program(); }
};

// A cell to check, with column and row counted from 1. Entries holding a blank prove that nothing
// was written there.
struct Placed {
    int x;
    int y;
    char character;
};

// --- output

enum class Writer { console_output, plain_output };

struct OutputCase {
    const char* name;
    Writer writer;
    int start_x;
    int start_y;
    std::string text;
    std::vector<Placed> cells;
    int end_x;
    int end_y;
};

// Console output goes one character at a time through unsigned char, so high codes do not turn
// negative. Plain output passes the text as an argument, so a percent sign in it would not be
// taken for a format.
void write_with(Writer writer, const std::string& text) {
    if (writer == Writer::console_output) {
        for (const char c : text) putch(static_cast<unsigned char>(c));
    } else {
        obrobka::printf("%s", text.c_str());
    }
}

// GoogleTest finds this by the argument's type and prints the case name in messages instead of the
// raw bytes of the structure.
void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

class ConsoleOutput : public ConsoleTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(ConsoleOutput, PlacesCharactersAndCursor) {
    const OutputCase& c = GetParam();
    gotoxy(c.start_x, c.start_y);
    write_with(c.writer, c.text);
    for (const Placed& p : c.cells) {
        EXPECT_EQ(console().at(p.x, p.y).character, static_cast<std::uint8_t>(p.character))
            << "at (" << p.x << ", " << p.y << ")";
    }
    EXPECT_EQ(wherex(), c.end_x);
    EXPECT_EQ(wherey(), c.end_y);
}

// A line feed keeps the column for console output but returns to column 1 for plain output: from
// (5, 3), "A\nB" puts the B at (6, 4) or at (1, 4). Writing in column 80 moves the cursor on at
// once, so an A at (80, 25) scrolls the screen and ends up in row 24. Backspace only moves the
// cursor, stops at column 1 and does not climb to the row above.
const OutputCase output_cases[] = {
    {"ConsoleText", Writer::console_output, 5, 3, "AB", {{5, 3, 'A'}, {6, 3, 'B'}, {7, 3, ' '}}, 7, 3},
    {"ConsoleLineFeedKeepsColumn", Writer::console_output, 5, 3, "A\nB", {{5, 3, 'A'}, {6, 4, 'B'}, {1, 4, ' '}}, 7, 4},
    {"ConsoleReturn", Writer::console_output, 5, 3, "AB\rC", {{1, 3, 'C'}, {5, 3, 'A'}, {6, 3, 'B'}}, 2, 3},
    {"ConsoleBackspaceStepsBack", Writer::console_output, 5, 3, "AB\bC", {{5, 3, 'A'}, {6, 3, 'C'}, {7, 3, ' '}}, 7, 3},
    {"ConsoleBackspaceStopsAtColumn1", Writer::console_output, 1, 3, "\b\bX", {{1, 3, 'X'}, {80, 2, ' '}}, 2, 3},
    {"ConsoleTabIsAGlyph", Writer::console_output, 1, 1, "\tX", {{1, 1, '\t'}, {2, 1, 'X'}}, 3, 1},
    {"ConsoleWrapsAtColumn80", Writer::console_output, 79, 2, "ABC", {{79, 2, 'A'}, {80, 2, 'B'}, {1, 3, 'C'}}, 2, 3},
    {"ConsoleFullRowGoesOn", Writer::console_output, 80, 2, "A", {{80, 2, 'A'}}, 1, 3},
    {"ConsoleScrollsPastRow25", Writer::console_output, 80, 25, "A", {{80, 24, 'A'}, {80, 25, ' '}}, 1, 25},
    {"ConsoleLineFeedScrolls", Writer::console_output, 3, 25, "A\n", {{3, 24, 'A'}, {3, 25, ' '}}, 4, 25},
    {"PlainText", Writer::plain_output, 5, 3, "AB", {{5, 3, 'A'}, {6, 3, 'B'}}, 7, 3},
    {"PlainLineFeedToColumn1", Writer::plain_output, 5, 3, "A\nB", {{5, 3, 'A'}, {1, 4, 'B'}, {6, 4, ' '}}, 2, 4},
    {"PlainReturn", Writer::plain_output, 5, 3, "AB\rC", {{1, 3, 'C'}, {6, 3, 'B'}}, 2, 3},
    {"PlainBackspace", Writer::plain_output, 5, 3, "AB\bC", {{5, 3, 'A'}, {6, 3, 'C'}}, 7, 3},
    {"PlainWrapsAtColumn80", Writer::plain_output, 80, 2, "AB", {{80, 2, 'A'}, {1, 3, 'B'}}, 2, 3},
    {"PlainLineFeedScrolls", Writer::plain_output, 3, 25, "A\nB", {{3, 24, 'A'}, {1, 25, 'B'}}, 2, 25},
};

// The case name becomes part of the test name, so it has to be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, ConsoleOutput, ::testing::ValuesIn(output_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, ColourSettersKeepWhatTheConsoleCanShow) {
    // The foreground keeps the low four bits and the background the low three: 20 becomes 4 in
    // both, and 9 stays 9 as foreground but becomes 1 as background.
    const struct {
        int given;
        int foreground;
        int background;
    } cases[] = {{15, 15, 7}, {9, 9, 1}, {20, 4, 4}, {8, 8, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        textcolor(c.given);
        textbackground(c.given);
        EXPECT_EQ(console().foreground, c.foreground) << c.given;
        EXPECT_EQ(console().background, c.background) << c.given;
    }
}

TEST_F(ConsoleTest, ClearScreenBlanksInCurrentColours) {
    gotoxy(10, 10);
    putch('x');
    textcolor(14);
    textbackground(9);
    clrscr();
    // The background 9 was stored as 1, and that is what the blank cells carry. The parentheses
    // round the Cell keep the macro from splitting it at its commas.
    for (const Cell& cell : console().cells) ASSERT_EQ(cell, (Cell{' ', 14, 1}));
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 1);
}

TEST_F(ConsoleTest, GotoxyOffTheScreenIsIgnored) {
    gotoxy(7, 8);
    // One place just past each of the four sides, and one past two sides at once. Each call must
    // leave both coordinates alone, not just the one that is out of range.
    const int off[][2] = {{0, 5}, {81, 5}, {5, 0}, {5, 26}, {-1, -1}};
    for (const auto& place : off) {
        gotoxy(place[0], place[1]);
        EXPECT_EQ(wherex(), 7);
        EXPECT_EQ(wherey(), 8);
    }
    // The far corner itself is still a valid place.
    gotoxy(80, 25);
    EXPECT_EQ(wherex(), 80);
    EXPECT_EQ(wherey(), 25);
}

TEST_F(ConsoleTest, ConsoleOutputWritesColoursPlainOutputKeepsThem) {
    textcolor(14);
    textbackground(1);
    // Paints the cells in 14 on 1 before the current colours change to 4 on 2. Afterwards the two
    // pairs tell whether a writer used the current colours or kept those of the cell.
    clrscr();
    textcolor(4);
    textbackground(2);
    gotoxy(1, 1);
    putch('a');
    // Lands in column 2 although the character before it came from putch, because both writers
    // move the same cursor.
    obrobka::printf("b");
    cprintf("%c", 'c');
    EXPECT_EQ(console().at(1, 1), (Cell{'a', 4, 2}));
    EXPECT_EQ(console().at(2, 1), (Cell{'b', 14, 1}));
    EXPECT_EQ(console().at(3, 1), (Cell{'c', 4, 2}));
}

TEST_F(ConsoleTest, ScrollFillsTheNewRowByTheWriter) {
    textbackground(3);
    clrscr();
    gotoxy(1, 2);
    // A marker in row 2, which must turn up in row 1 after one scroll.
    putch('m');
    textcolor(12);
    textbackground(5);
    gotoxy(1, 25);
    putch('\n');
    EXPECT_EQ(console().at(1, 1).character, 'm');
    // The row scrolled in by console output takes the current colours, 12 on 5, not those the
    // screen was cleared with.
    for (int x = 1; x <= console_columns; ++x) ASSERT_EQ(console().at(x, 25), (Cell{' ', 12, 5}));
    // Plain output's scrolled-in row is light grey on black.
    obrobka::printf("\n");
    EXPECT_EQ(console().at(1, 24), (Cell{' ', 12, 5}));
    for (int x = 1; x <= console_columns; ++x) ASSERT_EQ(console().at(x, 25), (Cell{' ', 7, 0}));
}

TEST_F(ConsoleTest, BellBeepsAndWritesNothing) {
    // The host has to exist before the first bell so that it can count the beeps. One comes from
    // each writer, and neither moves the cursor.
    ScriptHost h;
    gotoxy(4, 4);
    putch(7);
    obrobka::printf("\a");
    EXPECT_EQ(h.beeps, 2);
    EXPECT_EQ(console().at(4, 4).character, ' ');
    EXPECT_EQ(wherex(), 4);
}

TEST_F(ConsoleTest, FormattedOutputHasNoLengthLimit) {
    // 1999 letters and a Z make 80 x 25 = 2000 characters, exactly one screen. The Z is written at
    // (80, 25), and the move past it lifts it to row 24.
    const std::string text = std::string(1999, 'a') + "Z";
    EXPECT_EQ(cprintf("%s", text.c_str()), 2000);
    // 2000 characters fill the screen; the last one scrolls it up a row.
    EXPECT_EQ(console().at(80, 24).character, 'Z');
    EXPECT_EQ(console().at(1, 1).character, 'a');
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 25);
    // The result is the number of characters written: "42-x" has four.
    EXPECT_EQ(cprintf("%d-%s", 42, "x"), 4);
}

TEST_F(ConsoleTest, CputsWritesTextAsIs) {
    textcolor(11);
    gotoxy(2, 2);
    // The text is not a format, so its four characters, percent signs included, fill columns 2 to
    // 5 and leave the cursor in column 6.
    cputs("%d%%");
    EXPECT_EQ(console().at(2, 2), (Cell{'%', 11, 0}));
    EXPECT_EQ(console().at(3, 2).character, 'd');
    EXPECT_EQ(console().at(5, 2).character, '%');
    EXPECT_EQ(wherex(), 6);
}

// --- plain output onto the canvas

class CanvasText : public ConsoleTest {
protected:
    // Opens the canvas by its flag alone and fills it with colour 4. Text drawing writes 15 and 0,
    // so a pixel still holding 4 was not touched.
    void SetUp() override {
        ConsoleTest::SetUp();
        canvas().open = true;
        canvas().pixels.fill(4);
        console().cursor_x = 1;
        console().cursor_y = 1;
    }

    // Checks the 8x16 cell at column, row against the glyph of code.
    static ::testing::AssertionResult shows(int column, int row, std::uint8_t code) {
        // Column and row count from 1: the cell at (2, 2) covers x from 8 to 15 and y from 16 to
        // 31. Glyph bits that are 0 must be painted in colour 0, so text covers its whole cell,
        // unlike outtextxy, which leaves the gaps alone.
        for (int line = 0; line < 16; ++line) {
            for (int bit = 0; bit < 8; ++bit) {
                const int x = (column - 1) * 8 + bit;
                const int y = (row - 1) * 16 + line;
                const int want = (font8x16[code][line] & (0x80 >> bit)) != 0 ? 15 : 0;
                if (canvas().at(x, y) != want) {
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") is " << int{canvas().at(x, y)} << ", not " << want;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(CanvasText, DrawsCellsAtTheTextCursor) {
    obrobka::printf("A\nBc");
    EXPECT_TRUE(shows(1, 1, 'A'));
    EXPECT_TRUE(shows(1, 2, 'B'));
    EXPECT_TRUE(shows(2, 2, 'c'));
    EXPECT_EQ(canvas().at(16, 0), 4);  // right of the A
    EXPECT_EQ(canvas().at(8, 16), 0);  // the c's cell
    EXPECT_EQ(canvas().at(0, 32), 4);  // below the B
    // Text drawn on the canvas is not written to the console's cells as well, yet it moves the
    // console's cursor.
    EXPECT_EQ(console().at(1, 1).character, ' ');
    EXPECT_EQ(wherex(), 3);
    EXPECT_EQ(wherey(), 2);
}

TEST_F(CanvasText, GridHas30RowsThenScrolls) {
    // The canvas has 480 / 16 = 30 text rows, so five line feeds from row 25 reach the last one
    // without a scroll.
    gotoxy(5, 25);
    obrobka::printf("\n\n\n\n\n");
    EXPECT_EQ(wherey(), 30);
    EXPECT_EQ(canvas().at(0, 0), 4);  // nothing scrolled yet
    // A marker pixel: one scroll moves the picture up by a text row, 16 pixels, so row 20 becomes
    // row 4.
    canvas().at(3, 20) = 9;
    obrobka::printf("x\n");
    EXPECT_EQ(canvas().at(3, 4), 9);
    EXPECT_TRUE(shows(1, 29, 'x'));
    // The last text row, pixel rows 464 to 479, comes in as colour 0 and not as the 4 the canvas
    // was filled with.
    for (int y = 464; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) ASSERT_EQ(canvas().at(x, y), 0) << x << ", " << y;
    }
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 30);
}

TEST_F(CanvasText, LastColumnWrapsWithinTheCanvas) {
    gotoxy(80, 1);
    obrobka::printf("yz");
    EXPECT_TRUE(shows(80, 1, 'y'));
    EXPECT_TRUE(shows(1, 2, 'z'));
}

TEST_F(CanvasText, LineInputEchoesOntoTheCanvas) {
    ScriptHost h;
    h.line("7");
    float value = 0;
    // The inner assertion can only leave the lambda, so the outer one checks separately that the
    // run ended with status 0.
    ASSERT_EQ(testing::run_with(h, [&] { ASSERT_EQ(obrobka::scanf("%f", &value), 1); }), 0);
    EXPECT_EQ(value, 7.0f);
    EXPECT_TRUE(shows(1, 1, '7'));
    EXPECT_EQ(console().at(1, 1).character, ' ');
    // Enter moves the cursor on to the second row, on the canvas as in text mode.
    EXPECT_EQ(wherey(), 2);
}

// --- reading numbers

enum class Read { short_integer, long_integer, real };

// A double holds the results of all three kinds of read, so one table serves them. For a refused
// read, value repeats what the target held before.
struct Answer {
    int stored;
    double value;  // what the target holds afterwards
};

struct ReadCase {
    const char* name;
    std::vector<std::string> lines;  // each typed with Enter at one key wait
    Read kind;
    std::vector<Answer> answers;  // one read each
    std::size_t waits;            // key waits taken
    std::string left;             // pending input afterwards
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

// Put into each target before reading; finding it afterwards shows that a refused read stored
// nothing.
constexpr double untouched = 77;

class Reading : public ConsoleTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(Reading, Answers) {
    const ReadCase& c = GetParam();
    ScriptHost h;
    for (const std::string& l : c.lines) h.line(l);
    // Results are collected inside the run and compared after it, when the whole series of reads
    // is known.
    std::vector<std::pair<int, double>> got;
    testing::run_with(h, [&] {
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            if (c.kind == Read::short_integer) {
                // The %i format of this scanf stores 16 bits, so its target has to be a 16-bit
                // integer; full-width values go through scan_integer below.
                std::int16_t v = static_cast<std::int16_t>(untouched);
                const int r = obrobka::scanf("%i", &v);
                got.emplace_back(r, v);
            } else if (c.kind == Read::long_integer) {
                long v = static_cast<long>(untouched);
                const int r = scan_integer(&v);
                got.emplace_back(r, static_cast<double>(v));
            } else {
                float v = static_cast<float>(untouched);
                const int r = obrobka::scanf("%f", &v);
                got.emplace_back(r, v);
            }
        }
    });
    // Has to stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(got.size(), c.answers.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, c.answers[i].stored) << "read " << i;
        if (c.kind == Read::real) {
            // Compared as floats because that is what was stored: the double 0.1 and the float
            // nearest to it are different numbers.
            EXPECT_EQ(static_cast<float>(got[i].second), static_cast<float>(c.answers[i].value)) << "read " << i;
        } else {
            EXPECT_EQ(got[i].second, c.answers[i].value) << "read " << i;
        }
    }
    // The host keeps one snapshot for each key wait, so this also shows whether a read waited when
    // it still had input.
    EXPECT_EQ(h.snapshots.size(), c.waits);
    EXPECT_EQ(console().pending_input, c.left);
}

constexpr double inf = std::numeric_limits<double>::infinity();

// %i takes the base from the prefix, so "08" gives 0 and leaves the 8 for the next read. It keeps
// the low 16 bits: 40000 becomes 40000 - 65536 = -25536, and 65537 becomes 1. A full-width read
// stops at the limits of long instead. Text that is no number stays pending, so a second read
// fails on it without waiting and the typed "5" is not fetched. The line end stays pending after a
// number; the next read skips it and waits for a new line.
const ReadCase read_cases[] = {
    {"Decimal", {"123"}, Read::short_integer, {{1, 123}}, 1, "\n"},
    {"Octal", {"010"}, Read::short_integer, {{1, 8}}, 1, "\n"},
    {"Hex", {"0x10"}, Read::short_integer, {{1, 16}}, 1, "\n"},
    {"HexCapital", {"0X1f"}, Read::short_integer, {{1, 31}}, 1, "\n"},
    {"Negative", {"-42"}, Read::short_integer, {{1, -42}}, 1, "\n"},
    {"Plus", {"+7"}, Read::short_integer, {{1, 7}}, 1, "\n"},
    {"NegativeHex", {"-0x10"}, Read::long_integer, {{1, -16}}, 1, "\n"},
    {"OctalStopsAtEight", {"08"}, Read::short_integer, {{1, 0}, {1, 8}}, 1, "\n"},
    {"HexPrefixWithoutDigits", {"0xg"}, Read::short_integer, {{1, 0}, {0, untouched}}, 1, "xg\n"},
    {"TwoOnOneLineDoNotWait", {"1 2"}, Read::short_integer, {{1, 1}, {1, 2}}, 1, "\n"},
    {"EmptyLinesSkipped", {"", "   ", "5"}, Read::short_integer, {{1, 5}}, 3, "\n"},
    {"BlanksAndTabs", {"\t 7 \t"}, Read::short_integer, {{1, 7}}, 1, "  \n"},
    {"NextLineForSecondRead", {"3", "4"}, Read::short_integer, {{1, 3}, {1, 4}}, 2, "\n"},
    {"NotANumberStaysUnread", {"abc", "5"}, Read::short_integer, {{0, untouched}, {0, untouched}}, 1, "abc\n"},
    {"SignAloneIsNotANumber", {"-x"}, Read::short_integer, {{0, untouched}}, 1, "-x\n"},
    {"NumberThenText", {"12abc"}, Read::short_integer, {{1, 12}, {0, untouched}}, 1, "abc\n"},
    {"WrapsTo16Bits", {"40000"}, Read::short_integer, {{1, -25536}}, 1, "\n"},
    {"WrapsTo16BitsNegative", {"-32769"}, Read::short_integer, {{1, 32767}}, 1, "\n"},
    {"WrapsTo16BitsHuge", {"65537"}, Read::short_integer, {{1, 1}}, 1, "\n"},
    {"FullValue", {"40000"}, Read::long_integer, {{1, 40000}}, 1, "\n"},
    {"FullValueSaturatesHigh",
     {"99999999999999999999999"},
     Read::long_integer,
     {{1, static_cast<double>(LONG_MAX)}},
     1,
     "\n"},
    {"FullValueSaturatesLow",
     {"-99999999999999999999999"},
     Read::long_integer,
     {{1, static_cast<double>(LONG_MIN)}},
     1,
     "\n"},
    {"RealDecimal", {"0.1"}, Read::real, {{1, 0.1f}}, 1, "\n"},
    {"RealInteger", {"-3"}, Read::real, {{1, -3}}, 1, "\n"},
    {"RealExponent", {"1e5"}, Read::real, {{1, 1e5}}, 1, "\n"},
    {"RealExponentWithoutDigits", {"1e"}, Read::real, {{1, 1}}, 1, "e\n"},
    {"RealExponentSignWithoutDigits", {"2E+x"}, Read::real, {{1, 2}}, 1, "E+x\n"},
    {"RealPointFirst", {".5"}, Read::real, {{1, 0.5}}, 1, "\n"},
    {"RealPointLast", {"1."}, Read::real, {{1, 1}}, 1, "\n"},
    {"RealNegativeSmall", {"-.5e-3"}, Read::real, {{1, -0.5e-3f}}, 1, "\n"},
    {"RealPointAlone", {"."}, Read::real, {{0, untouched}}, 1, ".\n"},
    {"RealInfIsNotANumber", {"inf"}, Read::real, {{0, untouched}}, 1, "inf\n"},
    {"RealNanIsNotANumber", {"nan"}, Read::real, {{0, untouched}}, 1, "nan\n"},
    {"RealHexIsNotANumber", {"0x1p3"}, Read::real, {{0, untouched}}, 1, "0x1p3\n"},
    {"RealCommaIsNotAPoint", {"1,5"}, Read::real, {{1, 1}, {0, untouched}}, 1, ",5\n"},
    {"RealOverflowIsInfinite", {"1e39"}, Read::real, {{1, inf}}, 1, "\n"},
    {"RealOverflowNegative", {"-1e39"}, Read::real, {{1, -inf}}, 1, "\n"},
    {"RealHugeExponent", {"0.001e99999999999"}, Read::real, {{1, inf}}, 1, "\n"},
    {"RealUnderflowIsZero", {"1e-50"}, Read::real, {{1, 0}}, 1, "\n"},
    {"RealLargest", {"3.4028235e38"}, Read::real, {{1, std::numeric_limits<float>::max()}}, 1, "\n"},
    {"RealTwoOnOneLine", {"1.5 -2"}, Read::real, {{1, 1.5}, {1, -2}}, 1, "\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Reading, ::testing::ValuesIn(read_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The reading gives the bits strtof gives in the C locale.
TEST_F(ConsoleTest, RealsMatchStrtof) {
    // Values where rounding is easy to get wrong: numbers below the smallest normal float, 7e-46,
    // which rounds to zero, 16777217, which lies halfway between two floats, and 3.4028236e38,
    // just far enough past the largest float to become infinite.
    const char* texts[] = {"1e-40",
                           "1.17549435e-38",
                           "7e-46",
                           "0.30000001192092896",
                           "16777217",
                           "3.4028236e38",
                           "123456789012345678901234567890",
                           "-0",
                           "2.5e-3",
                           "0.000000000000000000000000000000000000000000001401298464324817"};
    for (const char* text : texts) {
        // Filling the pending input directly means the read has no need to wait for keys, so no
        // host is set up.
        console().pending_input = std::string(text) + "\n";
        float value = 0;
        ASSERT_EQ(obrobka::scanf("%f", &value), 1) << text;
        const float expected = std::strtof(text, nullptr);
        // Compares the bytes because -0 and 0 are equal as numbers, and the sign must survive too.
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text << " gave " << value;
    }
}

// A locale whose decimal point is a comma: an installed one, or else one
// compiled from the system's locale sources (the package locales) into a
// folder of this test's own, removed again once the locale is loaded.
static bool set_comma_locale() {
    // Success leaves the comma locale in force for the whole process, so the caller has to set
    // LC_NUMERIC back to "C".
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "uk_UA.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) return true;
    }
    std::string folder = ::testing::TempDir() + "obrobka-locales-XXXXXX";
    // mkdtemp replaces the X characters in place, so from here on the string holds the real folder
    // name.
    if (::mkdtemp(folder.data()) == nullptr) return false;
    const std::string build = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    bool found = false;
    // LOCPATH tells setlocale where the compiled locale lies. It is set only round that one call,
    // so that later lookups use the system's folders again.
    if (std::system(build.c_str()) == 0) {
        ::setenv("LOCPATH", folder.c_str(), 1);
        found = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        ::unsetenv("LOCPATH");
    }
    std::error_code ignored;
    // The error code overload does not throw on a file system error, so a folder that cannot be
    // removed does not fail the test.
    std::filesystem::remove_all(folder, ignored);
    return found;
}

TEST_F(ConsoleTest, RealsIgnoreTheLocale) {
    ASSERT_TRUE(set_comma_locale()) << "no locale with a decimal comma, and localedef could not compile de_DE";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    // A reader that followed the locale would stop at the point and give 2 instead of 2.5.
    console().pending_input = "2.5 1,5\n";
    float value = 0;
    const int stored = obrobka::scanf("%f", &value);
    // Restored before the results are checked, because later tests compare with strtof, which
    // follows this setting.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(value, 2.5f);
}

TEST_F(ConsoleTest, DiscardLineUnblocksReading) {
    ScriptHost h;
    h.line("abc 5").line("7");
    std::int16_t value = 0;
    const int status = testing::run_with(h, [&] {
        EXPECT_EQ(obrobka::scanf("%i", &value), 0);
        // Drops the 5 along with the refused "abc", since both are on the same line. The next read
        // therefore waits again and gets the 7, which makes two key waits in all.
        discard_line();
        EXPECT_EQ(obrobka::scanf("%i", &value), 1);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(h.snapshots.size(), 2u);
}

TEST_F(ConsoleTest, DiscardLineDropsOneLine) {
    // The line goes together with its line end and the rest stays: "a\nb\n" leaves "b\n", and of
    // two line ends in a row only the first is taken. Input without a line end is handled as one
    // line.
    const struct {
        const char* pending;
        const char* left;
    } cases[] = {{"1 abc\n", ""}, {"a\nb\n", "b\n"}, {"no end", ""}, {"", ""}, {"\n\n", "\n"}};
    for (const auto& c : cases) {
        console().pending_input = c.pending;
        discard_line();
        EXPECT_EQ(console().pending_input, c.left) << c.pending;
    }
}

// Death tests need a process to die in, which WebAssembly has not.
#ifdef GTEST_HAS_DEATH_TEST
TEST_F(ConsoleTest, OtherFormatsAreProgrammingErrors) {
    // The targets would suit %i and %f; it is the other conversion letter alone that ends the
    // process.
    std::int16_t n = 0;
    float v = 0;
    EXPECT_DEATH(obrobka::scanf("%d", &n), "");
    EXPECT_DEATH(obrobka::scanf("%g", &v), "");
}
#endif

// --- line input

struct TypedLine {
    const char* name;
    // Code 8 is Backspace and 13 is Enter. A 0 announces a special key whose scan code follows as
    // the next entry.
    std::vector<int> codes;  // delivered at one key wait
    std::string line;        // the line as taken and echoed
    long value;
    std::string left;  // pending after the number
};

void PrintTo(const TypedLine& c, std::ostream* out) { *out << c.name; }

class LineInput : public ConsoleTest, public ::testing::WithParamInterface<TypedLine> {};

TEST_P(LineInput, TakesThePrintableKeys) {
    const TypedLine& c = GetParam();
    ScriptHost h;
    std::string codes;
    // Codes are appended one by one because some are 0, which would end a C string early.
    for (const int code : c.codes) codes.push_back(static_cast<char>(code));
    h.press(codes);
    gotoxy(10, 5);
    long value = 0;
    testing::run_with(h, [&] { EXPECT_EQ(scan_integer(&value), 1); });
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(console().pending_input, c.left);
    const int length = static_cast<int>(c.line.size());
    EXPECT_EQ(last_echo(), (LineEcho{10, 5, length}));
    // Runs one place past the line: the cell after the echo must be blank, which shows that
    // characters taken back were also wiped from the screen.
    for (int i = 0; i <= length; ++i) {
        const char shown = i < length ? c.line[static_cast<std::size_t>(i)] : ' ';
        EXPECT_EQ(console().at(10 + i, 5).character, static_cast<std::uint8_t>(shown)) << "column " << 10 + i;
    }
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 6);
}

// The code after a 0 is dropped even if it looks printable: 100 is the letter d and 53 the digit
// 5, yet only the 7 between them is taken. A tab enters the line as a blank, other control codes
// and 127 vanish, and 0xA0 is kept. Backspace on an empty line does nothing.
const TypedLine typed_lines[] = {
    {"Backspace", {'1', '2', 8, '3', 13}, "13", 13, "\n"},
    {"BackspaceAtTheStart", {8, 8, '5', 13}, "5", 5, "\n"},
    {"BackspaceToEmpty", {'9', 8, 8, '4', 13}, "4", 4, "\n"},
    {"ScanCodesIgnored", {0, 72, '5', 0, 75, 13}, "5", 5, "\n"},
    {"ScanCodesOfLettersIgnored", {0, 100, '7', 0, 20, 0, 53, 13}, "7", 7, "\n"},
    {"ControlCodesIgnored", {27, 1, 127, '6', 13}, "6", 6, "\n"},
    {"TabIsABlank", {'1', 9, '2', 13}, "1 2", 1, " 2\n"},
    {"HighCodesTaken", {'8', 0xA0, 13}, "8\xA0", 8, "\xA0\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LineInput, ::testing::ValuesIn(typed_lines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, EchoKeepsTheCellColours) {
    ScriptHost h;
    h.line("42");
    textcolor(14);
    textbackground(1);
    clrscr();
    // The current colour is changed after the screen was cleared, so an echo that used it would
    // show 4 instead of the cell's own 14.
    textcolor(4);
    gotoxy(3, 3);
    std::int16_t n = 0;
    testing::run_with(h, [&] { obrobka::scanf("%i", &n); });
    EXPECT_EQ(console().at(3, 3), (Cell{'4', 14, 1}));
    EXPECT_EQ(console().at(4, 3), (Cell{'2', 14, 1}));
}

TEST_F(ConsoleTest, BackspaceCrossesAWrappedRow) {
    ScriptHost h;
    // The c lands at (1, 6) after the wrap. The two backspaces wipe it and then the b at (80, 5),
    // where the Z is written, so erasing has to climb back to the row above.
    h.text("abc\b\bZ\r");
    gotoxy(79, 5);
    long value = 0;
    testing::run_with(h, [&] { scan_integer(&value); });
    EXPECT_EQ(console().pending_input, "aZ\n");
    EXPECT_EQ(console().at(79, 5).character, 'a');
    EXPECT_EQ(console().at(80, 5).character, 'Z');
    EXPECT_EQ(console().at(1, 6).character, ' ');
    EXPECT_EQ(last_echo(), (LineEcho{79, 5, 2}));
}

TEST_F(ConsoleTest, LongLinesAreCapped) {
    ScriptHost h;
    h.line(std::string(300, '1'));
    long value = 0;
    testing::run_with(h, [&] { scan_integer(&value); });
    // Enter is still accepted once the line is full. The digits that fit already exceed a long, so
    // the value stops at LONG_MAX and only the line end stays pending.
    EXPECT_EQ(console().pending_input, "\n");
    EXPECT_EQ(value, LONG_MAX);
    EXPECT_EQ(last_echo().length, input_line_limit);
    // Each key beyond the limit is refused with a beep of its own.
    EXPECT_EQ(h.beeps, 300 - input_line_limit);
}

TEST_F(ConsoleTest, EchoRecordFollowsTheScroll) {
    ScriptHost h;
    h.line("x");
    // Enter in row 25 scrolls the screen after the x was echoed. The record has to move up with
    // the text, or erasing the echo later would blank the wrong row.
    gotoxy(6, 25);
    std::int16_t n = 0;
    testing::run_with(h, [&] { obrobka::scanf("%i", &n); });
    EXPECT_EQ(console().at(6, 24).character, 'x');
    EXPECT_EQ(last_echo(), (LineEcho{6, 24, 1}));
    EXPECT_EQ(wherey(), 25);
}

TEST_F(ConsoleTest, RefusedReplyCanBeErasedAndTypedAgain) {
    ScriptHost h;
    h.line("abc").line("5");
    textbackground(1);
    clrscr();
    gotoxy(10, 5);
    std::int16_t n = 0;
    testing::run_with(h, [&] {
        ASSERT_EQ(obrobka::scanf("%i", &n), 0);
        // Both calls are needed: this one removes the refused text from the pending input, where
        // the next read would fail on it again, and the next one removes it from the screen and
        // puts the cursor back at its start.
        discard_line();
        erase_last_echo();
        EXPECT_EQ(wherex(), 10);
        EXPECT_EQ(wherey(), 5);
        // The erased cells keep the blue background they were cleared with, so no differently
        // coloured gap is left.
        for (int x = 10; x < 13; ++x) EXPECT_EQ(console().at(x, 5), (Cell{' ', 7, 1}));
        ASSERT_EQ(obrobka::scanf("%i", &n), 1);
    });
    EXPECT_EQ(n, 5);
    EXPECT_EQ(console().at(10, 5).character, '5');
    // The second reply is shorter than the first, so a leftover b would show here.
    EXPECT_EQ(console().at(11, 5).character, ' ');
    EXPECT_EQ(last_echo(), (LineEcho{10, 5, 1}));
}

}  // namespace
}  // namespace obrobka
