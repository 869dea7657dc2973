// The main menu: its screen, the cursor sprite and the key loop, run
// through the real functions with a scripted keyboard.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "files/bmp_fixture.h"
#include "screen/canvas.h"
#include "screen/graph_mode.h"
#include "screen/keyboard.h"
#include "shell/shell.h"
#include "support/points.h"
#include "support/scratch_dir.h"
#include "support/script_host.h"
#include "support/shortcuts.h"
#include "widgets/arrow.h"

namespace obrobka::testing {
namespace {

// Runs each test in an empty directory of its own.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program();
        old_dir_ = std::filesystem::current_path();
        // The process number and the test's name keep runs at the same time out of each other's
        // files. A folder left by an earlier process with the same number is emptied first.
        dir_ =
            std::filesystem::temp_directory_path() / ("obrobka-menu-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        // The process leaves the folder before it is removed; otherwise its current directory
        // would no longer exist and the next SetUp could not read it.
        std::filesystem::current_path(old_dir_);
        std::filesystem::remove_all(dir_);
        reset_program();
    }

    std::filesystem::path old_dir_;
    std::filesystem::path dir_;
};

// The keys that take the cursor from the start (350, 430) to (x, y).
std::string path_to(int x, int y) {
    // Each key moves the cursor by 15, so a target must lie on that grid from (350, 430) to be met
    // exactly. For (95, 205) that is 255 / 15 = 17 times K and 225 / 15 = 15 times H. A target off
    // the grid is passed by less than one step.
    std::string keys;
    for (int at = 350; at < x; at += 15) keys += 'M';
    for (int at = 350; at > x; at -= 15) keys += 'K';
    for (int at = 430; at < y; at += 15) keys += 'P';
    for (int at = 430; at > y; at -= 15) keys += 'H';
    return keys;
}

// The sprite's position in a snapshot: the top-left of its saved box is one
// pixel up and left of the arrow's tip, the topmost-leftmost pixel that
// differs from the same screen without the sprite.
struct Position {
    int x, y;
    bool operator==(const Position&) const = default;
};

// Scans row by row from the top, so the first difference is the arrow's tip: one at (351, 431)
// gives (350, 430). Without any difference the result is empty and equals no Position, so a
// missing sprite fails a comparison instead of passing as some place.
std::optional<Position> sprite_position(const Snapshot& with, const Canvas& without) {
    for (int py = 0; py < canvas_height; ++py) {
        for (int px = 0; px < canvas_width; ++px) {
            if (with.canvas.at(px, py) != without.at(px, py)) return Position{px - 1, py - 1};
        }
    }
    return std::nullopt;
}

// The plain menu screen, as graf draws it on a fresh canvas.
Canvas plain_menu() {
    ScriptHost host;
    release_saucer();  // a scripted run may have stopped with its sprite alive
    video();
    kursor();
    graf();
    // Copied before closegraph, with the sprite made but never put on the screen. Tests find the
    // cursor by comparing a snapshot with this picture.
    Canvas result = canvas();
    release_saucer();
    closegraph();
    return result;
}

// The stream is a temporary that closes at the end of the statement, so the file is complete when
// the program opens it. Binary mode keeps the bytes as they are.
void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// theory.txt and Welcome.bmp are the current directory's, found without
// regard to case; where it has none, the installed copies are shown.
TEST_F(MenuTest, ShippedFilesComeFromTheInstalledFolderWhereTheCurrentHasNone) {
    // The installed folder lies below the current directory, so its files do not count as the
    // current directory's own.
    const std::filesystem::path installed = dir_ / "installed";
    std::filesystem::create_directory(installed);
    // One-pixel pictures, each of a colour of its own.
    write_bytes(installed / "Welcome.bmp", make_bmp({.width = 1, .height = 1, .pixels = {0x90, 0, 0, 0}}));
    std::ofstream(installed / "theory.txt") << "installed\r\n";
    const struct {
        const char* name;
        const char* own_picture;
        const char* own_theory;
        int colour;
        std::string theory;
    } cases[] = {
        {"none here", nullptr, nullptr, canvas_color_of_value[9], "installed"},
        {"both here", "welcome.bmp", "THEORY.TXT", canvas_color_of_value[10], "own"},
        {"a picture here", "Welcome.bmp", nullptr, canvas_color_of_value[10], "installed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Names are matched without regard to case, so a file left by the case before would be
        // found under either spelling. Here the spellings may be separate files, and each is
        // removed.
        for (const char* name : {"welcome.bmp", "Welcome.bmp", "THEORY.TXT"}) std::filesystem::remove(name);
        if (c.own_picture != nullptr) {
            // The single pixel is the high half of the first byte: 0xA0 gives value 10, where the
            // installed picture's 0x90 gives 9. The other three bytes fill the row up to the four
            // that a BMP needs.
            write_bytes(c.own_picture, make_bmp({.width = 1, .height = 1, .pixels = {0xA0, 0, 0, 0}}));
        }
        if (c.own_theory != nullptr) std::ofstream(c.own_theory) << "own\r\n";
        reset_program();
        ScriptHost host;
        host.key('a');
        host.key('t');
        // The script ends while the theory is on the screen, so the run gives -1 and not the 0 of
        // a normal exit.
        EXPECT_EQ(run_with(host, [&installed] { main(installed.string()); }), -1);
        // There is one snapshot for each wait: the welcome picture, the menu and the theory page.
        // The last is the wait that finds no more keys.
        ASSERT_EQ(host.snapshots.size(), 3u);
        EXPECT_EQ(host.snapshots[0].canvas.at(0, 0), c.colour) << "the welcome picture";
        std::string theory;
        // The theory's first line is read from row 2, beginning at column 8, and only as far as
        // the expected word is long.
        for (int x = 8; x < 8 + static_cast<int>(c.theory.size()); ++x) {
            theory += static_cast<char>(host.snapshots[2].console.at(x, 2).character);
        }
        EXPECT_EQ(theory, c.theory) << "the theory's first line";
    }
    EXPECT_FALSE(std::filesystem::exists("Obrob.txt"));
}

TEST_F(MenuTest, StartsWithTheWelcomeWaitThenTheMenuWithTheCursorAt350_430) {
    ScriptHost host;
    host.key('a');
    EXPECT_EQ(run_with(host, [] { main(); }), -1);
    // One key gives two snapshots: the key answers the welcome wait, and the menu's wait is
    // recorded before the script turns out to be empty.
    ASSERT_EQ(host.snapshots.size(), 2u);
    EXPECT_TRUE(host.snapshots[0].graphics);
    const Snapshot& menu = host.snapshots[1];
    EXPECT_TRUE(menu.graphics);
    EXPECT_EQ(menu.sprite_images, 1);
    EXPECT_EQ(sprite_position(menu, plain_menu()), (Position{350, 430}));
    EXPECT_TRUE(matches_golden("main_menu", menu.picture));
}

// Colours the user sees at points of the screen, from its coordinates.
TEST_F(MenuTest, ScreenShowsFramesPanelButtonsLabelsAndLogo) {
    const Canvas menu = plain_menu();
    // The points are taken in runs across the edges, so a frame that is shifted or of the wrong
    // thickness fails. The outer frame has colour 1 at x = 0, 1 and 2, the background returns at
    // 3, and the inner frame starts at 4.
    const Point points[] = {
        {300, 200, 9, "panel"},
        {50, 150, 7, "background"},
        {60, 190, 4, "Information button"},
        {1, 240, 1, "outer frame"},
        {0, 240, 1, "outer frame, outer pixel of three"},
        {2, 240, 1, "outer frame, inner pixel of three"},
        {3, 240, 7, "between the frames"},
        {4, 240, 1, "inner frame"},
        {6, 240, 1, "inner frame"},
        {7, 240, 7, "inside the inner frame"},
        {320, 1, 1, "outer frame top"},
        {320, 474, 1, "inner frame bottom"},
        {112, 200, 1, "panel frame outer pixel"},
        {114, 200, 1, "panel frame inner pixel"},
        {116, 200, 9, "panel just inside its frame"},
        {111, 200, 7, "background left of the panel frame"},
        {624, 300, 1, "panel frame right"},
        {400, 402, 1, "panel frame bottom"},
        {150, 430, 4, "Processing button"},
        {400, 450, 4, "Exit button"},
        {20, 250, 4, "Delete button"},
        {20, 310, 4, "Look button"},
        {20, 390, 4, "Theory button"},
        {20, 450, 4, "Help button"},
        {12, 70, 14, "logo box left edge"},
        {107, 70, 14, "logo box right edge"},
        {60, 20, 14, "logo box top edge"},
        {60, 120, 14, "logo box bottom edge"},
        {87, 70, 14, "figure point 0"},
        {85, 66, 14, "figure point 1"},
        {82, 61, 14, "figure point 2"},
        {78, 57, 14, "figure point 3"},
        {57, 99, 14, "figure point 30"},
    };
    EXPECT_TRUE(shows_points(menu, points));
    // The settings that graf leaves behind are checked as well, because later drawing starts from
    // them.
    EXPECT_EQ(menu.settings.background, 7);
    EXPECT_EQ(menu.settings.color, 14);
    EXPECT_EQ(menu.settings.line_thickness, 2);
    EXPECT_EQ(menu.settings.text_size, 1);
}

// Every label is yellow inside its button; the ink of "Information" stays in
// its 88-pixel text box, x = 14 to 101, one pixel wider than its button.
TEST_F(MenuTest, LabelsAreYellowAtTheirPlaces) {
    const Canvas menu = plain_menu();
    struct Label {
        int x, y;
        std::string text;
    };
    const Label labels[] = {
        {155, 437, "Processing of array"},
        {470, 437, "Exit"},
        {32, 437, "Help-F1"},
        {18, 377, "The theory"},
        {19, 311, "To look"},
        {30, 323, "the file"},
        {14, 197, "Information"},
        {19, 251, "To delete"},
        {30, 263, "the file"},
        {90, 32, "TM"},
    };
    for (const Label& label : labels) {
        int yellow = 0;
        int left = canvas_width;
        int right = -1;
        // The box searched is 8 pixels high and 8 wide for each character, so "Exit" at x = 470 is
        // looked for from 470 to 501.
        for (int py = label.y; py < label.y + 8; ++py) {
            for (int px = label.x; px < label.x + 8 * static_cast<int>(label.text.size()); ++px) {
                if (menu.at(px, py) == 14) {
                    ++yellow;
                    left = std::min(left, px);
                    right = std::max(right, px);
                }
            }
        }
        // This count must come before the bounds: with no yellow pixel, left would stay at
        // canvas_width and right at -1, and both bounds would hold for a label that is not there.
        EXPECT_GT(yellow, 10) << label.text;
        if (label.text == "Information") {
            EXPECT_GE(left, 14);
            EXPECT_LE(right, 101);
        }
    }
}

TEST_F(MenuTest, FigurePointsTruncateTowardZero) {
    const float Step = 0.017453292f;
    std::vector<Position> points;
    for (int i = 0; i <= 150; ++i) {
        const float t = static_cast<float>(i) * Step;
        // The cast drops the fraction before the centre (57, 70) is added or subtracted from.
        // Truncating the finished sum instead would move the points whose offset is negative: 57 -
        // 28.7 would give 28, not 29.
        points.push_back({57 + static_cast<std::int16_t>(FI(t)), 70 - static_cast<std::int16_t>(PSI(t))});
    }
    EXPECT_EQ(points[0], (Position{87, 70}));
    EXPECT_EQ(points[1], (Position{85, 66}));
    EXPECT_EQ(points[2], (Position{82, 61}));
    EXPECT_EQ(points[3], (Position{78, 57}));
    EXPECT_EQ(points[30], (Position{57, 99}));
    // At i = 120 FI falls short of 30, so the cast gives 29 and x = 86, while i = 0 gives the full
    // 30 and x = 87. The bounds below therefore allow 87 only for the first point.
    EXPECT_EQ(points[120], (Position{86, 70}));
    EXPECT_EQ(points[150], (Position{57, 99}));
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_GE(points[i].x, 28) << i;
        EXPECT_LE(points[i].x, i == 0 ? 87 : 86) << i;
        EXPECT_GE(points[i].y, 41) << i;
        EXPECT_LE(points[i].y, 99) << i;
    }
}

TEST_F(MenuTest, SpriteIsInvisibleAfterKursorAndExclusiveOrRestoresEveryColour) {
    ScriptHost host;
    video();
    kursor();
    // Making the sprite must leave no pixel of it on the screen, or the menu would be drawn over
    // its remains.
    for (const auto pixel : canvas().pixels) ASSERT_EQ(pixel, 0);
    ASSERT_NE(saucer, nullptr);
    for (int color = 0; color < 16; ++color) {
        setfillstyle(1, color);
        bar(200, 200, 260, 260);
        const Canvas before = canvas();
        putimage(210, 210, saucer, xor_put);
        // The tip is colour 15, and exclusive-or with 15 gives 15 - color: 9 becomes 6. The box
        // corner holds 0, which changes nothing, so only the arrow itself shows.
        EXPECT_EQ(canvas().at(211, 211), 15 - color) << "tip over colour " << color;
        EXPECT_EQ(canvas().at(210, 210), color) << "box corner over colour " << color;
        // The same put a second time takes the sprite away, since 6 xor 15 is 9 again. Moving the
        // cursor relies on this, and needs both puts at the same place.
        putimage(210, 210, saucer, xor_put);
        EXPECT_EQ(canvas().pixels, before.pixels) << "colour " << color;
    }
}

TEST_F(MenuTest, CursorMovesInStepsOfFifteenWithinItsBounds) {
    struct Case {
        const char* name;
        std::string keys;
        Position expected;
    };
    // The stops are the last grid places in each direction: 350 - 23 * 15 = 5, 430 - 28 * 15 = 10,
    // 350 + 18 * 15 = 620 and 430 + 2 * 15 = 460. The runs of keys are longer than needed, so that
    // the bound and not the end of the script stops the cursor. The string with scan codes is
    // given its length because it holds zeros.
    const Case cases[] = {
        {"right", "M", {365, 430}},
        {"down", "P", {350, 445}},
        {"left", "K", {335, 430}},
        {"up", "H", {350, 415}},
        {"cursor keys as scan codes", std::string("\0M\0P", 4), {365, 445}},
        {"left stops at 5", std::string(30, 'K'), {5, 430}},
        {"up stops at 10", std::string(40, 'H'), {350, 10}},
        {"right stops at 620", std::string(30, 'M'), {620, 430}},
        {"down stops at 460", std::string(5, 'P'), {350, 460}},
        {"capital letters other than the moves do nothing", "DILTC", {350, 430}},
    };
    const Canvas menu = plain_menu();
    for (const Case& test : cases) {
        reset_program();
        ScriptHost host;
        // The first key leaves the welcome picture. The last is a letter the menu ignores, so the
        // final snapshot shows the cursor at rest after the moves.
        host.key('a').keys(test.keys).key('a');
        run_with(host, [] { main(); });
        const Snapshot& shot = host.last();
        // The position cannot be read from the picture here, because sprite_position would find no
        // difference.
        if (test.expected.x == 620) {
            // The box would pass the right edge, so the canvas draws nothing.
            EXPECT_EQ(shot.canvas.pixels, menu.pixels) << test.name;
            continue;
        }
        EXPECT_EQ(sprite_position(shot, menu), test.expected) << test.name;
    }
}

TEST_F(MenuTest, SpriteAtTheBottomRowShowsOnlyItsUpperRows) {
    ScriptHost host;
    host.key('a').keys("PP").key('a');
    run_with(host, [] { main(); });
    const Canvas menu = plain_menu();
    int lowest = -1;
    for (int py = 0; py < canvas_height; ++py) {
        for (int px = 0; px < canvas_width; ++px) {
            // Rows are visited downwards, so the last assignment holds the lowest row that
            // differs.
            if (host.last().canvas.at(px, py) != menu.at(px, py)) lowest = py;
        }
    }
    EXPECT_EQ(sprite_position(host.last(), menu), (Position{350, 460}));
    EXPECT_LE(lowest, 479);
    // Unlike at the right edge, a sprite that passes the bottom is cut and not dropped: its
    // position can still be found, and its rows reach at least to 470.
    EXPECT_GE(lowest, 470);
}

TEST_F(MenuTest, EscEndsTheRunReleasingTheSpriteAndClosingGraphics) {
    ScriptHost host;
    host.key('a').key(27);
    // A status of 0 is a real exit; a script that ran dry would give -1. The sprite and the
    // graphics are looked at only after the run is over.
    EXPECT_EQ(run_with(host, [] { main(); }), 0);
    EXPECT_EQ(testing::sprite_images(), 0);
    EXPECT_FALSE(canvas().open);
}

TEST_F(MenuTest, EnterOnExitEndsTheRunButNotOnItsBorder) {
    {
        ScriptHost host;
        // The point is 14 steps right and one down from the start, inside the Exit box.
        host.key('a').keys(path_to(560, 445)).key(13);
        EXPECT_EQ(run_with(host, [] { main(); }), 0) << "inside the Exit box";
    }
    reset_program();
    {
        ScriptHost host;
        // One step further right, x = 575 is the border itself, which does not belong to the box.
        // The extra key shows that the menu goes on reading, so the run ends with -1.
        host.key('a').keys(path_to(575, 430)).key(13).key('a');
        EXPECT_EQ(run_with(host, [] { main(); }), -1) << "on the right border of the Exit box";
    }
    reset_program();
    {
        ScriptHost host;
        host.key('a').key(13).key('a');
        EXPECT_EQ(run_with(host, [] { main(); }), -1) << "at the start, between the buttons";
    }
}

TEST_F(MenuTest, DeleteRemovesTheResultsFileWhateverTheCaseOfItsName) {
    // The program must find the file under either spelling, and the check uses the name it was
    // created with.
    for (const char* name : {"Obrob.txt", "OBROB.TXT"}) {
        reset_program();
        std::ofstream(name) << "report\r\n";
        ScriptHost host;
        host.key('a').key('d').key('a');
        run_with(host, [] { main(); });
        EXPECT_FALSE(std::filesystem::exists(name)) << name;
    }
}

TEST_F(MenuTest, EnterOnTheDeleteBoxRemovesTheFile) {
    std::ofstream("Obrob.txt") << "report\r\n";
    ScriptHost host;
    // The cursor goes 22 steps left and 11 up, to (20, 265), before Enter acts on the box under
    // it.
    host.key('a').keys(path_to(20, 265)).key(13).key('a');
    run_with(host, [] { main(); });
    EXPECT_FALSE(std::filesystem::exists("Obrob.txt"));
}

// Help, Theory and Look restart graphics; Delete and Information do not.
TEST_F(MenuTest, ItemsRestartGraphicsAsTheirSequencesSay) {
    struct Case {
        const char* name;
        std::string keys;
        int restarts;
    };
    // The count is of graphics starts beyond the two that every run has, for the welcome picture
    // and for the menu. An item that leaves graphics mode for its own screen adds one when the
    // menu comes back.
    const Case cases[] = {
        {"F1", std::string("\0;", 2), 1},
        {"semicolon", ";", 1},
        {"Enter on Help-F1", path_to(20, 430) + "\r", 1},
        {"t", "t", 1},
        {"Enter on The theory", path_to(95, 370) + "\r", 1},
        {"l", "l", 1},
        {"Enter on To look", path_to(50, 325) + "\r", 1},
        {"d", "d", 0},
        {"i", "i", 0},
        {"Enter on Information", path_to(20, 205) + "\r", 0},
        {"Enter beside Information", path_to(20, 220) + "\r", 0},
    };
    for (const Case& test : cases) {
        reset_program();
        ScriptHost host;
        host.key('a');
        // The letter after each key dismisses the screen an item may have opened, so that the menu
        // is back at the end. After a cursor move the menu takes it and does nothing, so it does
        // not disturb the path.
        for (const char key : test.keys) host.key(static_cast<std::uint8_t>(key)).key('a');
        run_with(host, [] { main(); });
        EXPECT_EQ(host.opened, 2 + test.restarts) << test.name;
        // One image means that a restart neither lost the sprite nor left a second one behind.
        EXPECT_EQ(testing::sprite_images(), 1) << test.name;
    }
}

// A function, cursor or Alt key gives 0 and its scan code; only the scan
// codes of F1 and the cursor keys act. So Ctrl+F7 (0, 100, the number of d)
// deletes nothing, wherever it is pressed, and Alt+F9, Alt+F5, Alt+F2 and
// Ctrl+Right (the numbers of p, l, i and t) open nothing.
TEST_F(MenuTest, ASecondCodeActsOnlyAsItsKey) {
    struct Case {
        const char* name;
        std::string before;  // keys, one a wait, that lead to the wait
        std::uint8_t scan_code;
        int restarts;  // graphics starts after the welcome and the menu
    };
    // The codes are chosen to equal a letter's number or, with 27, that of Esc. At the welcome
    // picture, help, the box or the theory, the leading 0 already ends the wait, so the second
    // code arrives at the menu and must still be known there as a scan code.
    const Case cases[] = {
        {"Ctrl+F7 at the menu", "a", 100, 0},
        {"Ctrl+F7 at the welcome picture", "", 100, 0},
        {"Ctrl+F7 at help", "a;", 100, 1},
        {"Ctrl+F7 at the information box", "ai", 100, 0},
        {"Ctrl+F7 at a page of the theory", "at", 100, 1},
        {"Alt+F9 at the menu", "a", 112, 0},
        {"Alt+F5 at the menu", "a", 108, 0},
        {"Alt+F2 at the menu", "a", 105, 0},
        {"Ctrl+Right at the menu", "a", 116, 0},
        {"Alt+] at the menu", "a", 27, 0},
    };
    for (const Case& test : cases) {
        reset_program();
        // The results file is the witness: were 100 taken for the letter d, it would be gone. The
        // theory needs a text of its own so that its page has something to show.
        std::ofstream("Obrob.txt") << "report\r\n";
        std::ofstream("theory.txt") << "theory\r\n";
        ScriptHost host;
        host.keys(test.before).scan(test.scan_code).key('a');
        // A 0 here would mean that the 27 of Alt+] had been taken for Esc and had ended the
        // program.
        EXPECT_EQ(run_with(host, [] { main(); }), -1) << test.name << ": the program goes on";
        EXPECT_EQ(read_whole_file("Obrob.txt"), "report\r\n") << test.name;
        EXPECT_EQ(host.opened, 2 + test.restarts) << test.name;
        ASSERT_FALSE(host.snapshots.empty());
        EXPECT_TRUE(host.last().graphics) << test.name << ": back at the menu";
    }
}

// The scan codes that act still do after their 0, also when the key left
// a screen: F1 after the information box opens help, an arrow moves.
TEST_F(MenuTest, TheScanCodesOfF1AndTheCursorKeysStillAct) {
    ScriptHost host;
    // The 0 of F1 closes the information box and its scan code then opens help from the menu. The
    // next key leaves help, which makes the third graphics start after the welcome and the menu.
    host.key('a').key('i').scan(scan::f1).key('a').key('a');
    run_with(host, [] { main(); });
    EXPECT_EQ(host.opened, 3) << "help restarted graphics";
}

TEST_F(MenuTest, GraphicsFailureReportsAndEndsWithStatusOne) {
    ScriptHost host;
    host.fail_graphics = true;
    host.failure_reason = "no display";
    // One key is enough: the program waits once, on the text screen with the message, and then
    // ends with status 1 without reaching the menu.
    host.key('x');
    EXPECT_EQ(run_with(host, [] { main(); }), 1);
    ASSERT_EQ(host.snapshots.size(), 1u);
    EXPECT_FALSE(host.snapshots[0].graphics);
    std::string row;
    for (int column = 1; column <= 80; ++column)
        row += static_cast<char>(host.snapshots[0].console.at(column, 1).character);
    // With a start of 0, rfind tries only the beginning of the row, so the result is 0 when the
    // message stands first and npos otherwise.
    EXPECT_EQ(row.rfind("\x8e\xe8\xa8\xa1\xaa\xa0 \xae\xe2\xaa\xe0\xeb\xe2\xa8\xef \xa3\xe0\xa0\xe4\xa8\xaa\xa8 ", 0),
              0u)
        << row;
    // The host's reason must follow on the same row, so the user learns why graphics did not
    // start.
    EXPECT_NE(row.find("no display"), std::string::npos) << row;
}

}  // namespace
}  // namespace obrobka::testing
