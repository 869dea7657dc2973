// The text viewer through its key waits: the cells of every page for a table
// of file contents, the key that returns, the failure message, and files
// that are missing, unreadable, a directory, a pipe or a gigabyte long.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/cp866.h"
#include "files/files.h"
#include "page_rule.h"
#include "screen/canvas.h"
#include "screen/console.h"
#include "shell/shell.h"
#include "support/scratch_dir.h"
#include "support/script_host.h"
#include "support/shortcuts.h"
#include "widgets/arrow.h"

namespace obrobka::testing {
namespace {

// Writes files into a scratch directory, lets read() show them while a script of keys answers its
// waits, and compares the snapshot kept for each wait with a screen computed here. The expected
// pieces are split by pages_of, drawn cell by cell by expected_page and compared by same_cells,
// which names the first cell that differs. The failure message has its own check,
// expect_failure_screen, and run_item goes through main() and the menu into the viewer and back.
// Program state is reset around each test, because the text colour one view leaves behind shows on
// the first page of the next.
constexpr std::uint8_t white = 15, blue = 1, light_grey = 7, black = 0;
// Rows 2 to 23 hold the pieces; the prompt is on row 24 and the frame's bottom edge on row 25.
constexpr int rows_per_page = 22;
// 21 characters from column 23 of row 24, so the cursor comes to rest at column 44.
constexpr const char* prompt = "<Esc> to quit in menu";

using Pieces = std::vector<std::string>;

// The pieces shown, 22 to a page; a text that fills its last page exactly
// is followed by an empty page with the closing prompt.
std::vector<Pieces> pages_of(const Pieces& pieces) {
    // Starting with one page makes an empty file still show a page with the closing prompt.
    std::vector<Pieces> pages(1);
    for (const std::string& piece : pieces) {
        // A page is added only when a piece needs it: 23 pieces give pages of 22 and 1.
        if (pages.back().size() == rows_per_page) pages.emplace_back();
        pages.back().push_back(piece);
    }
    // 44 pieces give three pages, of 22, 22 and none.
    if (pages.back().size() == rows_per_page) pages.emplace_back();
    return pages;
}

// Gives the double-line frame in code page 866: corners 201, 187, 200 and 188, horizontal edge
// 205, vertical edge 186. A space means that no frame is drawn in the cell.
std::uint8_t frame_character(int x, int y) {
    // The frame ends at column 79. This test has to come first, or rows 1 and 25 would get a 205
    // in column 80.
    if (x == 80) return ' ';
    const bool edge_row = y == 1 || y == 25;
    const bool edge_column = x == 1 || x == 79;
    if (edge_row && edge_column) return y == 1 ? (x == 1 ? 201 : 187) : (x == 1 ? 200 : 188);
    if (edge_row) return 205;
    if (edge_column) return 186;
    return ' ';
}

// A page as the user should see it: the screen cleared in the colours of
// the moment (the first page before the text colour is set to white), the
// white frame, the pieces from column 8 of row 2 on, and the prompt's
// characters in whatever colours their cells have.
Console expected_page(const Pieces& pieces, bool first_page, std::uint8_t foreground_before) {
    Console screen;
    // Only the blank cells show this colour; the frame and the pieces are white on every page.
    const std::uint8_t cleared = first_page ? foreground_before : white;
    for (int y = 1; y <= console_rows; ++y) {
        for (int x = 1; x <= console_columns; ++x) {
            const std::uint8_t c = frame_character(x, y);
            screen.at(x, y) = c == ' ' ? Cell{' ', cleared, blue} : Cell{c, white, blue};
        }
    }
    // Counts pieces, not rows used: each piece starts at column 8 one row below the start of the
    // piece before it, however far that one ran.
    int row = 1;
    for (const std::string& piece : pieces) {
        int x = 8;
        int y = ++row;
        for (const char byte : piece) {
            const auto code = static_cast<std::uint8_t>(byte);
            // "ab\0cd\n" draws only "ab", and a piece of 74 zero bytes leaves its row untouched.
            if (code == 0) break;  // the end of the piece as a string
            // The column is not set back, as a line feed in these pieces is the last byte.
            if (code == '\n') {
                ++y;
                continue;
            }
            screen.at(x, y) = Cell{code, white, blue};
            // Columns 8 to 80 take 73 characters, so the last one of a 74-byte piece lands in
            // column 1 of the next row, over the left edge of the frame. The next piece then
            // starts at column 8 of that same row.
            if (++x > console_columns) {
                x = 1;
                ++y;
            }
        }
    }
    // Only the character is replaced, so the prompt on a first page keeps the colour the screen
    // was cleared in, and on later pages it is white.
    for (int i = 0; prompt[i] != '\0'; ++i) screen.at(23 + i, 24).character = static_cast<std::uint8_t>(prompt[i]);
    return screen;
}

::testing::AssertionResult same_cells(const Console& actual, const Console& expected) {
    for (int y = 1; y <= console_rows; ++y) {
        for (int x = 1; x <= console_columns; ++x) {
            const Cell& a = actual.at(x, y);
            const Cell& e = expected.at(x, y);
            if (!(a == e)) {
                // The int{} conversions print codes as numbers; a std::uint8_t would be streamed
                // as a character. Returning at the first difference keeps a shifted screen from
                // filling the log.
                return ::testing::AssertionFailure()
                       << "cell (" << x << ", " << y << ") holds " << int{a.character} << " in " << int{a.foreground}
                       << " on " << int{a.background} << ", expected " << int{e.character} << " in "
                       << int{e.foreground} << " on " << int{e.background};
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The tests use bare file names, and one of them empties the current directory, so they rely on
// dir_ having made the scratch directory current. As a member, dir_ exists before SetUp and is
// destroyed after TearDown.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override { reset_program(); }
    void TearDown() override { reset_program(); }

    ScratchDir dir_{"viewer"};
};

// The bytes of a file and the pieces the viewer should cut them into: carriage returns dropped,
// the line feed kept at the end of its piece, at most 74 bytes to a piece with the line feed
// counted, and nothing from byte 0x1A on.
struct ViewCase {
    const char* name;
    std::string content;
    Pieces pieces;
};

// googletest finds this overload and prints the case's name in its messages instead of the bytes
// of the struct.
void PrintTo(const ViewCase& c, std::ostream* out) { *out << c.name; }

// The last line gets its line end too, so the count of lines equals the count of line ends.
std::string numbered_lines(int count, const char* end = "\r\n") {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + end;
    return text;
}

// What numbered_lines(count) should be cut into. The lines are far shorter than 74 bytes, so each
// is one piece; the wording must stay the same in both functions.
Pieces numbered_pieces(int count) {
    Pieces pieces;
    for (int i = 1; i <= count; ++i) pieces.push_back("line " + std::to_string(i) + "\n");
    return pieces;
}

// The alphabet over and over, so a shorter result is always the beginning of a longer one. The
// table uses this: letters(75).substr(74) is the one letter that no longer fits the first piece,
// 'a' + 74 % 26, which is 'w'.
std::string letters(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text.push_back(static_cast<char>('a' + i % 26));
    return text;
}

// The counter is an int because a std::uint8_t could never exceed 255 and the loop would not end.
std::string high_bytes() {
    std::string text;
    for (int code = 128; code <= 255; ++code) text.push_back(static_cast<char>(code));
    return text;
}

// The sizes lie on and beside the two limits, 22 pieces to a page and 74 bytes to a piece.
// Literals are split after \x1a because a hex escape swallows every hex digit that follows, such
// as the "a" of "after". The strings with a zero byte are given their lengths, 11 and 6, as they
// would otherwise end at that byte.
std::vector<ViewCase> view_cases() {
    const std::string l74 = letters(74), l148 = letters(148);
    const std::string high = high_bytes();
    return {
        {"Empty", "", {}},
        {"OneLine", "one line\r\n", {"one line\n"}},
        {"TwentyOneLines", numbered_lines(21), numbered_pieces(21)},
        {"TwentyTwoLines", numbered_lines(22), numbered_pieces(22)},
        {"TwentyThreeLines", numbered_lines(23), numbered_pieces(23)},
        {"FortyFourLines", numbered_lines(44), numbered_pieces(44)},
        {"LineOf73TakesOneRow", letters(73) + "\r\n", {letters(73) + "\n"}},
        {"LineOf74TakesTwoRows", l74 + "\r\n", {l74, "\n"}},
        {"LineOf75", letters(75) + "\r\n", {l74, letters(75).substr(74) + "\n"}},
        {"LineOf148", l148 + "\r\n", {l74, l148.substr(74), "\n"}},
        {"LineOf149", letters(149) + "\r\n", {l74, l148.substr(74), letters(149).substr(148) + "\n"}},
        {"LongLinesCountTowardsThePage",
         [&] {
             // Each line of 74 letters makes two pieces, the letters and a lone line feed, so 11
             // lines fill a page of 22 and the closing prompt comes on an empty second page.
             std::string text;
             for (int i = 0; i < 11; ++i) text += l74 + "\r\n";
             return text;
         }(),
         [&] {
             Pieces pieces;
             for (int i = 0; i < 11; ++i) {
                 pieces.push_back(l74);
                 pieces.push_back("\n");
             }
             return pieces;
         }()},
        {"LastLineWithoutLineEnd", "first\r\nlast", {"first\n", "last"}},
        {"LineFeedsAlone", "one\ntwo\n\nthree\n", {"one\n", "two\n", "\n", "three\n"}},
        {"EndOfTextFirst",
         "\x1a"
         "after\r\n",
         {}},
        {"EndOfTextInTheMiddle",
         "ab\r\ncd\x1a"
         "ef\r\ngh\r\n",
         {"ab\n", "cd"}},
        {"EndOfTextLast", "ab\r\ncd\r\n\x1a", {"ab\n", "cd\n"}},
        {"CarriageReturnsAlone", "a\rb\r\r\n\r\r\nc\r", {"ab\n", "\n", "c"}},
        {"CarriageReturnsDoNotCountTowardsAPiece", std::string(100, '\r') + l74 + "\r\r\n", {l74, "\n"}},
        {"BytesFrom128To255", high + "\r\n", {high.substr(0, 74), high.substr(74) + "\n"}},
        {"ZeroByteEndsThePieceOnTheScreen", std::string("ab\0cd\r\nef\r\n", 11), {std::string("ab\0cd\n", 6), "ef\n"}},
    };
}

// Joins the fixture to the table: each TEST_P body below runs once for each case, with a fresh
// scratch directory.
class ViewerPages : public ViewerTest, public ::testing::WithParamInterface<ViewCase> {};

// Every page in order, any key but Esc turning it; a key at the closing
// prompt returns.
TEST_P(ViewerPages, EveryPageShowsItsPiecesAndTheClosingKeyReturns) {
    const ViewCase& c = GetParam();
    write_file("theory.txt", c.content);
    const std::vector<Pieces> pages = pages_of(c.pieces);
    ScriptHost script;
    // One key for each page but the last. Too few keys show in the result of run_with, too many in
    // the number of snapshots.
    for (std::size_t i = 0; i + 1 < pages.size(); ++i) script.key(' ');
    script.key(27);  // Esc at the closing prompt returns like any key
    EXPECT_EQ(run_with(script, [] { read("theory.txt"); }), 0) << "the viewer waited for more keys than it has pages";
    // Has to stop the test on a mismatch, since the loop below indexes snapshots by page.
    ASSERT_EQ(script.snapshots.size(), pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "page " << i + 1 << " of " << pages.size());
        EXPECT_FALSE(script.snapshots[i].graphics);
        // Light grey is the text colour after reset_program, and it matters only for page 1.
        EXPECT_TRUE(same_cells(script.snapshots[i].console, expected_page(pages[i], i == 0, light_grey)));
        EXPECT_EQ(script.snapshots[i].console.cursor_x, 23 + 21);
        EXPECT_EQ(script.snapshots[i].console.cursor_y, 24);
    }
}

// Esc at a page prompt returns at once, without the closing prompt.
TEST_P(ViewerPages, EscAtEachPagePromptReturnsAtOnce) {
    const ViewCase& c = GetParam();
    write_file("theory.txt", c.content);
    const std::size_t pages = pages_of(c.pieces).size();
    // Stops short of the last page, whose prompt is the closing one; cases with a single page run
    // nothing here.
    for (std::size_t stop = 0; stop + 1 < pages; ++stop) {
        SCOPED_TRACE(::testing::Message() << "Esc on page " << stop + 1);
        // Each round must start from the initial state, not from the one the previous view left.
        reset_program();
        ScriptHost script;
        for (std::size_t i = 0; i < stop; ++i) script.key('x');
        script.key(27);
        EXPECT_EQ(run_with(script, [] { read("theory.txt"); }), 0);
        // One more snapshot would mean that the viewer waited again after Esc.
        EXPECT_EQ(script.snapshots.size(), stop + 1);
    }
}

// googletest builds the test names from these, so the names in the table must be unique and
// contain no spaces.
INSTANTIATE_TEST_SUITE_P(Contents, ViewerPages, ::testing::ValuesIn(view_cases()),
                         [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

// The viewer as the main menu calls it: graphics open, the sprite released.
int view_from_graphics(ScriptHost& script) {
    return run_with(script, [] {
        video();
        kursor();
        release_saucer();
        read("theory.txt");
    });
}

TEST_F(ViewerTest, LeavesGraphics) {
    write_file("theory.txt", "text\r\n");
    ScriptHost script;
    script.key(' ');
    EXPECT_EQ(view_from_graphics(script), 0);
    ASSERT_EQ(script.snapshots.size(), 1u);
    // The state is checked during the wait as well as after the run; a viewer that left graphics
    // only on its way out would pass the later checks.
    EXPECT_FALSE(script.snapshots[0].graphics);
    EXPECT_EQ(script.snapshots[0].sprite_images, 0);
    EXPECT_EQ(script.closed, 1);
    EXPECT_FALSE(canvas().open);
    EXPECT_EQ(testing::sprite_images(), 0);
}

TEST_F(ViewerTest, FirstPromptTakesTheForegroundOfTheMomentAndLaterOnesWhite) {
    // 30 lines make two pages, so the two views wait four times: snapshots 0 and 1 belong to the
    // first view, 2 and 3 to the second.
    write_file("theory.txt", numbered_lines(30));
    const std::vector<Pieces> pages = pages_of(numbered_pieces(30));
    ScriptHost script;
    script.keys("  ");
    script.key(' ');
    script.key(' ');
    EXPECT_EQ(run_with(script,
                       [] {
                           read("theory.txt");
                           read("theory.txt");  // a second view in the same run
                       }),
              0);
    ASSERT_EQ(script.snapshots.size(), 4u);
    EXPECT_EQ(script.snapshots[0].console.at(23, 24), (Cell{'<', light_grey, blue}));
    EXPECT_EQ(script.snapshots[1].console.at(23, 24), (Cell{'<', white, blue}));
    EXPECT_EQ(script.snapshots[2].console.at(23, 24), (Cell{'<', white, blue}));
    // The first page of the second view is cleared with the white that the first view left, hence
    // first_page together with white.
    EXPECT_TRUE(same_cells(script.snapshots[2].console, expected_page(pages[0], true, white)));
}

TEST_F(ViewerTest, FunctionKeyAtAPagePromptTurnsThePageAndItsSecondCodeAnswersTheNextPrompt) {
    write_file("theory.txt", numbered_lines(23));
    ScriptHost script;
    script.scan(72);  // 0 turns the page, 72 answers the closing prompt
    EXPECT_EQ(run_with(script, [] { read("theory.txt"); }), 0);
    // Two prompts but one snapshot: the second code is already there when the closing prompt asks,
    // so the viewer does not have to wait.
    EXPECT_EQ(script.snapshots.size(), 1u);
}

// Missing, a directory, unreadable: the same message on a blank black screen.
void expect_failure_screen(const Console& screen) {
    const std::string message = "Error-file is not found!";
    for (int y = 1; y <= console_rows; ++y) {
        for (int x = 1; x <= console_columns; ++x) {
            const bool in_message = y == 11 && x >= 27 && x < 27 + static_cast<int>(message.size());
            const std::uint8_t c =
                in_message ? static_cast<std::uint8_t>(message[static_cast<std::size_t>(x - 27)]) : ' ';
            ASSERT_EQ(screen.at(x, y), (Cell{c, light_grey, black})) << "(" << x << ", " << y << ")";
        }
    }
    // The message has 24 characters from column 27, so the cursor stands at 27 + 24 = 51.
    EXPECT_EQ(screen.cursor_x, 51);
    EXPECT_EQ(screen.cursor_y, 11);
}

TEST_F(ViewerTest, MissingFileOrDirectoryGivesTheMessageAndOneKeyReturns) {
    // The missing file has to come first, since the directory made in the second round stays in
    // place.
    for (const bool directory : {false, true}) {
        SCOPED_TRACE(directory ? "a directory" : "no file");
        reset_program();
        if (directory) std::filesystem::create_directory("theory.txt");
        ScriptHost script;
        script.key(0);
        EXPECT_EQ(view_from_graphics(script), 0);
        ASSERT_EQ(script.snapshots.size(), 1u);
        EXPECT_FALSE(script.snapshots[0].graphics);
        expect_failure_screen(script.snapshots[0].console);
        EXPECT_EQ(testing::sprite_images(), 0);
    }
}

TEST_F(ViewerTest, UnreadableFileGivesTheMessage) {
    write_file("theory.txt", "secret\r\n");
    ASSERT_EQ(::chmod("theory.txt", 0), 0);
    std::string why_not;
    // Root can read a file whatever its mode, so the view runs in a child that gives up root. The
    // child reports by exit code, because googletest failures recorded there would not reach this
    // process.
    const auto result = run_in_child(
        [] {
            ScriptHost script;
            script.key(' ');
            if (run_with(script, [] { read("theory.txt"); }) != 0 || script.snapshots.size() != 1) return 1;
            const Console& screen = script.snapshots[0].console;
            return screen.at(27, 11).character == 'E' && screen.at(2, 2).character == ' ' ? 0 : 2;
        },
        Privileges::give_up_root, why_not);
    // No result means the child could not be run without root, so there is nothing to judge.
    if (!result) GTEST_SKIP() << why_not;
    EXPECT_EQ(*result, 0) << "1: the viewer did not return after one key, 2: no failure message";
}

TEST_F(ViewerTest, PipeInPlaceOfTheFileShowsWhatItHoldsWithoutWaiting) {
    // Opening a pipe for reading normally blocks until a writer appears, and here none ever does.
    // The child keeps such a wait from hanging the whole test program.
    ASSERT_EQ(::mkfifo("theory.txt", 0644), 0);
    std::string why_not;
    const auto result = run_in_child(
        [] {
            ScriptHost script;
            script.key(' ');
            if (run_with(script, [] { read("theory.txt"); }) != 0 || script.snapshots.size() != 1) return 1;
            // The pipe holds nothing, so it should look like an empty file: one page with the
            // frame and the closing prompt.
            const Console expected = expected_page({}, true, light_grey);
            return same_cells(script.snapshots[0].console, expected) ? 0 : 2;
        },
        Privileges::keep, why_not);
    ASSERT_TRUE(result) << why_not;
    EXPECT_EQ(*result, 0) << "255: the viewer waited for a writer or died";
}

TEST_F(ViewerTest, NamesAreFoundWithoutRegardToCase) {
    write_file("THEORY.TXT", "upper\r\n");
    write_file("Obrob.txt", "report\r\n");
    ScriptHost script;
    script.key(' ').key(' ');
    EXPECT_EQ(run_with(script,
                       [] {
                           read("theory.txt");
                           read("obrob.txt");
                       }),
              0);
    ASSERT_EQ(script.snapshots.size(), 2u);
    EXPECT_TRUE(same_cells(script.snapshots[0].console, expected_page({"upper\n"}, true, light_grey)));
    // White, as this is the second view of the same run.
    EXPECT_TRUE(same_cells(script.snapshots[1].console, expected_page({"report\n"}, true, white)));
}

// Where the viewer's reading of the file stands: the position of the open
// descriptor of theory.txt, from the process's own descriptor table.
std::optional<long long> file_position() {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        // A descriptor whose link cannot be read is passed over rather than ending the search.
        if (error || target.filename() != "theory.txt") continue;
        std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
        std::string key;
        long long position = 0;
        while (info >> key) {
            if (key == "pos:" && info >> position) return position;
        }
    }
    return std::nullopt;
}

// On Linux ru_maxrss is in KiB. It is a high-water mark that never falls, so the difference of two
// calls is how far the peak rose between them.
long peak_memory_kib() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(ViewerTest, GigabyteFileIsReadAPageAtATime) {
    write_file("theory.txt", "The first line\r\n");
    // Extends the file to 1,073,741,824 bytes with a hole that reads as zeros, so hardly any disk
    // space is used.
    ASSERT_EQ(::truncate("theory.txt", off_t{1} << 30), 0);
    const long memory_before = peak_memory_kib();
    std::vector<long long> positions;
    const auto note_position = [&positions] {
        const auto position = file_position();
        // -1 stands for a file that is not open, which the check for a position of at least 0
        // below then reports.
        positions.push_back(position.value_or(-1));
    };
    ScriptHost script;
    // The call is queued ahead of the key, so the position is noted while the page is on the
    // screen.
    for (int page = 0; page < 5; ++page) script.call(note_position).key(' ');
    // Esc on the sixth page, since the whole file would take about 660 thousand pages.
    script.call(note_position).key(27);
    EXPECT_EQ(run_with(script, [] { read("theory.txt"); }), 0);
    ASSERT_EQ(script.snapshots.size(), 6u);
    // The hole reads as zero bytes: pieces of 74 of them, each an empty row.
    Pieces first = {"The first line\n"};
    for (int i = 1; i < rows_per_page; ++i) first.push_back(std::string(74, '\0'));
    EXPECT_TRUE(same_cells(script.snapshots[0].console, expected_page(first, true, light_grey)));
    EXPECT_TRUE(
        same_cells(script.snapshots[5].console, expected_page(Pieces(22, std::string(74, '\0')), false, white)));
    ASSERT_EQ(positions.size(), 6u);
    for (std::size_t page = 0; page < positions.size(); ++page) {
        // A page is 22 pieces of at most 74 bytes; the stream reads ahead by
        // one buffer at most.
        EXPECT_GE(positions[page], 0) << "page " << page + 1 << ": the file is not open";
        // The limit for page 1 is 1628 + 65536 = 67164 bytes, and each page adds 1628. Reading the
        // file whole would put the position at its end, far beyond this.
        EXPECT_LE(positions[page], static_cast<long long>((page + 1) * 22 * 74 + 64 * 1024)) << "page " << page + 1;
    }
    // 16 MiB, a small part of the file's 1 GiB, so holding the whole file in memory would fail
    // here.
    EXPECT_LT(peak_memory_kib() - memory_before, 16 * 1024) << "KiB more at the peak";
    EXPECT_FALSE(file_position()) << "the file is closed on return";
}

// The Theory and Look items through the main loop, whatever stands in place
// of the file: the viewer's page or its message, then the menu as it was,
// the run ending on Esc, and every file as it was.
struct ItemCase {
    const char* what;
    // Puts the files in place; the test calls it before run_item, which does not.
    std::function<void()> make;
    char item;              // the menu's hot key
    // One character for each wait, because run_item works out the expected number of snapshots
    // from the length.
    std::string keys;       // at the viewer's waits
    bool message;           // the failure message rather than a page
    // Not looked at when message is true; an empty string accepts any row.
    const char* first_row;  // what row 2 begins with on the first page
};

// A run from the welcome picture through one item back to the menu, then
// Esc. Returns a description of the first thing amiss, empty when none.
std::string run_item(const ItemCase& c) {
    ScriptHost script;
    // The space answers the welcome picture, the item's key the menu.
    script.key(' ').key(static_cast<std::uint8_t>(c.item));
    for (const char key : c.keys) script.key(static_cast<std::uint8_t>(key));
    script.key(27);
    if (run_with(script, [] { main(); }) != 0) return "the run did not end on Esc";
    // The three besides the viewer's waits are the welcome picture, the menu before and the menu
    // after. Two pages turned with two spaces make 5. The indexing below relies on this count.
    if (script.snapshots.size() != 3 + c.keys.size()) return "waits: " + std::to_string(script.snapshots.size());
    const Snapshot& menu = script.snapshots[1];
    const Snapshot& viewer = script.snapshots[2];
    const Snapshot& back = script.snapshots.back();
    if (viewer.graphics) return "the viewer's wait is in graphics";
    const Cell& message_start = viewer.console.at(27, 11);
    // An 'E' at the message's place could also belong to a page of text, so the corner decides: a
    // page has its frame there, the message screen a blank.
    if (c.message != (message_start.character == 'E' && viewer.console.at(1, 1).character == ' ')) {
        return c.message ? "no failure message" : "a failure message";
    }
    if (!c.message) {
        std::string shown;
        for (int x = 8; x < 8 + static_cast<int>(std::string(c.first_row).size()); ++x) {
            shown.push_back(static_cast<char>(viewer.console.at(x, 2).character));
        }
        if (shown != c.first_row) return "row 2 begins with \"" + shown + "\"";
    }
    // The viewer runs in text mode without the sprite, so the menu needs both graphics and sprite
    // set up again.
    if (!back.graphics || back.sprite_images != 1) return "no menu with its sprite after the item";
    if (back.canvas.pixels != menu.canvas.pixels) return "the menu after the item differs from the menu before";
    // Asked after main() has returned, unlike the count above, which was taken while the menu was
    // waiting.
    if (testing::sprite_images() != 0) return "the sprite outlived the run";
    return "";
}

TEST_F(ViewerTest, MenuItemsShowTheirFileOrTheMessageAndTheProgramGoesOn) {
    const ItemCase cases[] = {
        {"theory", [] { write_file("theory.txt", numbered_lines(30)); }, 't', "  ", false, "line 1"},
        {"theory left at the page prompt", [] { write_file("Theory.TXT", numbered_lines(30)); }, 't', "\x1b", false,
         "line 1"},
        {"no theory", [] {}, 't', " ", true, ""},
        {"theory a directory",
         [] {
             std::filesystem::create_directory("theory.txt");
             write_file("theory.txt/inside", "x");
         },
         't', " ", true, ""},
        {"theory of 1 GiB",
         [] {
             write_file("theory.txt", "big\r\n");
             // A failed ASSERT here leaves only the lambda; the case still runs, and the failure
             // is recorded.
             ASSERT_EQ(::truncate("theory.txt", off_t{1} << 30), 0);
         },
         't', "   \x1b", false, "big"},
        {"an empty theory", [] { write_file("theory.txt", ""); }, 't', " ", false, ""},
        {"the results file", [] { write_file("Obrob.txt", "report line\r\n"); }, 'l', " ", false, "report line"},
        {"no results file", [] {}, 'l', " ", true, ""},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Files of the case before must go, under any spelling: a leftover Theory.TXT would be
        // found by the case that expects no file.
        for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(entry.path());
        c.make();
        reset_program();
        // Taken after make(), so only changes made by the run itself count.
        const auto before = directory_contents();
        EXPECT_EQ(run_item(c), "");
        EXPECT_EQ(directory_contents(), before) << "a file changed";
    }
}

TEST_F(ViewerTest, UnreadableTheoryThroughTheMenuGivesTheMessageAndTheProgramGoesOn) {
    write_file("theory.txt", numbered_lines(30));
    ASSERT_EQ(::chmod("theory.txt", 0), 0);
    const auto before = directory_contents();
    std::string why_not;
    const auto result = run_in_child(
        [] {
            // make stays empty because the file was put in place before the child started.
            const ItemCase c{"unreadable theory", [] {}, 't', " ", true, ""};
            const std::string amiss = run_item(c);
            // The exit code carries only a number, so the description goes to stderr.
            if (!amiss.empty()) std::fprintf(stderr, "%s\n", amiss.c_str());
            return amiss.empty() ? 0 : 1;
        },
        Privileges::give_up_root, why_not);
    if (!result) GTEST_SKIP() << why_not;
    EXPECT_EQ(*result, 0) << "see the child's message above";
    EXPECT_EQ(directory_contents(), before);
}

// The shipped theory text: code page 866 with CR LF line ends, several pages
// of lines that stay inside the frame, and the matters a statistics course
// would explain.
TEST_F(ViewerTest, ShippedTheoryIsSeveralPagesOfDosTextInsideTheFrame) {
    const std::string text = read_whole_file(shipped_dir() / "theory.txt");
    ASSERT_FALSE(text.empty()) << "run the build first: it writes " << shipped_dir() / "theory.txt";
    std::size_t lines = 0;
    std::size_t longest = 0;
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, letters from 128 up would be negative and fail the check against
        // 32.
        const auto byte = static_cast<unsigned char>(text[i]);
        // Neither CR nor LF is counted in the length of a line.
        if (byte == '\r') {
            ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "a CR without its LF at byte " << i;
            continue;
        }
        if (byte == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "an LF without its CR at byte " << i;
            ++lines;
            length = 0;
            continue;
        }
        ASSERT_GE(byte, 32) << "control byte at " << i;
        ASSERT_NE(byte, 127) << "at " << i;
        longest = std::max(longest, ++length);
    }
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << "the last line has its line end";
    EXPECT_GE(lines, 3u * rows_per_page) << "several pages";
    // Columns 8 to 78 are 71 characters; a 72nd would stand on the right edge.
    EXPECT_LE(longest, 71u) << "from column 8, a longer line runs over the frame at column 79";

    // Written in UTF-8 here with the Latin i of the program's own texts.
    const char* matters[] = {"СЕРЕДНЄ АРИФМЕТИЧНЕ", "ДИСПЕРСIЯ", "n - 1", "СЕРЕДНЄ КВАДРАТИЧНЕ ВIДХИЛЕННЯ",
                             "ПАРНОЇ КОРЕЛЯЦIЇ", "0.4", "0.7", "вiдсутня", "слабка", "середня", "сильна", "абсолютна",
                             "пряма", "обернена", "незмiщеною",
                             // the save key as it works, and a coefficient rounded above 1
                             "клавiшу c ", "1.00000012"};
    for (const char* matter : matters) {
        // The file is in code page 866, so each phrase is converted before the bytes are searched.
        EXPECT_NE(text.find(utf8_to_cp866(matter)), std::string::npos) << matter;
    }
    EXPECT_EQ(text.find(utf8_to_cp866("клавiшу C")), std::string::npos) << "a capital C copies nothing";
}

TEST_F(ViewerTest, ShippedTheoryPagesKeepTheirFrameWholeAndFollowThePageRule) {
    std::filesystem::copy_file(shipped_dir() / "theory.txt", "theory.txt");
    ScriptHost script;
    // 40 is an upper limit, not the number of pages; keys left over do no harm, and the snapshots
    // tell how many pages there were.
    for (int i = 0; i < 40; ++i) script.key(' ');
    EXPECT_EQ(run_with(script, [] { read("theory.txt"); }), 0) << "more than 40 pages";
    ASSERT_GE(script.snapshots.size(), 3u);
    for (std::size_t page = 0; page < script.snapshots.size(); ++page) {
        const Console& screen = script.snapshots[page].console;
        for (int y = 1; y <= console_rows; ++y) {
            for (int x = 1; x <= 79; ++x) {
                const std::uint8_t c = frame_character(x, y);
                // Only the frame's own cells are compared, so a line running into column 79 or
                // wrapping into column 1 shows here.
                if (c == ' ') continue;
                ASSERT_EQ(screen.at(x, y).character, c) << "page " << page + 1 << " (" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_TRUE(matches_golden("viewer_theory_page1", script.snapshots[0].picture));

    // The page rule that the build checks on the text, checked again on the
    // pages as the viewer shows them: rows 2 to 23 from column 8, each page
    // filled out with blank rows.
    std::vector<std::u32string> shown;
    for (const Snapshot& page : script.snapshots) {
        // Every page adds exactly 22 lines, blank ones included; the page and row in the message
        // below are worked out from that.
        for (int y = 2; y < 2 + rows_per_page; ++y) {
            std::u32string line;
            for (int x = 8; x < 79; ++x) line.push_back(cp866_to_unicode(page.console.at(x, y).character));
            // For a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
            // line is erased.
            line.erase(line.find_last_not_of(U' ') + 1);
            shown.push_back(line);
        }
    }
    for (const tools::PageFault& fault : tools::page_faults(shown, rows_per_page)) {
        ADD_FAILURE() << "page " << (fault.line - 1) / rows_per_page + 1 << ", row "
                      << (fault.line - 1) % rows_per_page + 2 << ": " << fault.what;
    }
}

}  // namespace
}  // namespace obrobka::testing
