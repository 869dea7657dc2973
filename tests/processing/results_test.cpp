// The results screen and its cursor menu through the scripted keyboard:
// the layout from its coordinates, the seven values and the words, the
// cursor's bounds and hit boxes, the copy with its notice, the next pass
// and the way back to the main menu.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/cp866.h"
#include "processing/correlation.h"
#include "processing/pass_fixture.h"
#include "processing/report_text.h"
#include "screen/keyboard.h"
#include "support/shortcuts.h"
#include "widgets/arrow.h"

namespace obrobka::testing {
namespace {

using ResultsTest = PassTest;

// The example pass. The mean of x is 2.5 and its squared deviations sum to 5; the mean of y is 4
// and they sum to 6. Divided by n - 1 = 3, these give the dispersions 1.666667 and 2.000000, whose
// roots are 1.290994 and 1.414214. The products of the deviations sum to 5, so the coefficient is
// 5 / sqrt(5 * 6) = 0.912871. Changing a number here changes the values expected below, the report
// and the golden pictures.
const std::vector<float> example_x{1, 2, 3, 4};
const std::vector<float> example_y{2, 4, 5, 5};

// Both corners belong to the rectangle. The tests use a count of zero to prove that a field was
// left empty, which a check for one particular text cannot show.
int count_color(const Canvas& board, int left, int top, int right, int bottom, int color) {
    int count = 0;
    for (int py = top; py <= bottom; ++py) {
        for (int px = left; px <= right; ++px) count += board.at(px, py) == color ? 1 : 0;
    }
    return count;
}

TEST_F(ResultsTest, ScreenShowsTheLayoutValuesAndWordsAtTheirPlaces) {
    ScriptHost host;
    // Handed to take_plain before the run and filled while the pass runs, so it must outlive
    // run_pass and means nothing until that returns. It holds the results screen without the
    // cursor, so text and pixels can be checked where the cursor would cover them.
    Canvas plain;
    type_pass(host, example_x, example_y);
    take_plain(host, plain).key(27);
    EXPECT_EQ(run_pass(host), 0);
    // Typing the four-element example takes snapshots 0 to 8, so 9 is the results screen waiting
    // for its first key. The other tests that use this example count on from the same 9.
    ASSERT_EQ(host.snapshots.size(), 10u);
    const Snapshot& results = host.snapshots[9];
    ASSERT_TRUE(results.graphics);
    EXPECT_EQ(results.sprite_images, 1);
    EXPECT_TRUE(matches_golden("results_screen", results.picture));
    // The place of the sprite is found by comparing the picture that has it with the plain one.
    // (350, 430) is the start from which the cursor tests count their steps.
    EXPECT_EQ(sprite_at(results.canvas, plain), (std::pair{350, 430}));

    EXPECT_EQ(plain.settings.background, 3);
    // Edges are pinned by neighbouring pixels of different colours. The mean of x, for example, is
    // white at 120 and 270 but cyan at 119 and 271, so a field one pixel wider or narrower fails.
    // The two horizontal lines are three pixels thick: 399 to 401 and 403 to 405.
    const Point points[] = {
        {300, 300, 3, "background"},
        {300, 399, 7, "upper line, top pixel"},
        {300, 401, 7, "upper line, bottom pixel"},
        {300, 402, 3, "between the lines"},
        {300, 403, 7, "lower line, top pixel"},
        {300, 405, 7, "lower line, bottom pixel"},
        {300, 406, 3, "below the lines"},
        {0, 240, 7, "outer frame"},
        {2, 240, 7, "outer frame, inner pixel"},
        {3, 240, 3, "between the frames"},
        {4, 240, 7, "inner frame"},
        {6, 240, 7, "inner frame, inner pixel"},
        {7, 240, 3, "inside the frames"},
        {320, 477, 7, "outer frame bottom"},
        {100, 440, 4, "Copy in the file"},
        {300, 450, 4, "Next processing of array"},
        {600, 430, 4, "Exit to menu"},
        {120, 65, 15, "mean of x, top-left"},
        {270, 85, 15, "mean of x, bottom-right"},
        {119, 65, 3, "left of the mean of x"},
        {271, 85, 3, "right of the mean of x"},
        {405, 65, 15, "mean of y"},
        {570, 85, 15, "mean of y, bottom-right"},
        {571, 75, 3, "right of the mean of y"},
        {120, 115, 15, "dispersion of x"},
        {570, 135, 15, "dispersion of y"},
        {120, 175, 15, "deviation of x"},
        {570, 195, 15, "deviation of y"},
        {120, 230, 15, "coefficient"},
        {570, 250, 15, "words"},
        {300, 140, 3, "between the columns"},
    };
    EXPECT_TRUE(shows_points(plain, points));

    // Column 130 belongs to the first array and 413 to the second. The rows are the means at 73,
    // the dispersions at 125, the deviations at 185 and the coefficient at 240.
    const struct {
        int x, y;
        const char* text;
    } values[] = {
        {130, 73, "2.500000"},  {413, 73, "4.000000"},  {130, 125, "1.666667"}, {413, 125, "2.000000"},
        {130, 240, "0.912871"}, {130, 185, "1.290994"}, {413, 185, "1.414214"},
    };
    for (const auto& v : values) EXPECT_TRUE(shows_text(plain, v.x, v.y, v.text, 2)) << v.text;
    EXPECT_TRUE(shows_text(plain, 413, 240, strength_word(Strength::strong), 2));
    EXPECT_TRUE(shows_text(plain, 499, 240, direction_word(Direction::direct), 2));

    // The labels are written in UTF-8 here and converted before the comparison. CP866 has no byte
    // for the Ukrainian Cyrillic letter that looks like a Latin i, so the Latin one stands in
    // these strings and must stay when they are edited.
    const struct {
        int x, y;
        const char* utf8;
    } labels[] = {
        {30, 50, "Середнi значення масивiв:"},
        {45, 74, "1 масив:"},
        {330, 74, "2 масив:"},
        {30, 100, "Дисперсiя:"},
        {45, 124, "1 масив:"},
        {330, 124, "2 масив:"},
        {30, 210, "Коефiцiент парноi кореляцii:"},
        {275, 233, "-кореляцiйна"},
        {300, 242, "залежнiсть э"},
        {30, 155, "Стандартнi вiдхилення:"},
        {45, 184, "1 масив:"},
        {330, 184, "2 масив:"},
        {40, 437, "Copy in the file"},
        {212, 437, "Next processing of array"},
        {470, 437, "Exit to menu"},
    };
    for (const auto& label : labels) {
        EXPECT_TRUE(shows_text(plain, label.x, label.y, utf8_to_cp866(label.utf8), 14)) << label.utf8;
    }
    EXPECT_TRUE(shows_text(plain, 150, 20, "Results of processing", 14, 2));
    // The title is drawn at size 2, so a text size of 1 at the end shows that the drawing does not
    // leave its enlarged setting behind.
    EXPECT_EQ(plain.settings.color, 2);
    EXPECT_EQ(plain.settings.text_size, 1);
}

// The words and values for the classes the cases reach; a missing word
// leaves its place without a green pixel.
TEST_F(ResultsTest, WordsFollowTheCoefficientAndUndefinedValuesShowAsAWord) {
    // The dispersion of x is checked beside the coefficient because the two can fail separately. A
    // constant array and one whose squares vanish both print 0.000000 for it, yet the first has
    // the coefficient 0.000000 and the second "undefined". In "huge spread" the deviations are 0,
    // -2e6 and 2e6, so the dispersion is 8e12 / 2 = 4e12, and the nearest float prints as
    // 3999999983616.
    const struct {
        const char* name;
        std::vector<float> x, y;
        const char* coefficient;
        Strength strength;
        Direction direction;
        const char* dispersion_x;
    } cases[] = {
        {"inverse", {1, 3}, {4, 2}, "-1.000000", Strength::absolute, Direction::inverse, "2.000000"},
        {"eight tenths", {1, 2, 3, 4, 5}, {2, 1, 4, 3, 5}, "0.800000", Strength::strong, Direction::direct, "2.500000"},
        {"constant", {7, 7, 7}, {1, 2, 3}, "0.000000", Strength::absent, Direction::none, "0.000000"},
        {"count of one", {2.5F}, {-1}, "0.000000", Strength::absent, Direction::none, "undefined"},
        {"medium inverse", {1, 2, 3, 4}, {1, 3, -1, 0}, "-0.529150", Strength::medium, Direction::inverse, "1.666667"},
        {"huge spread",
         {1e6F, -1e6F, 3e6F},
         {1, 2, 3},
         "0.500000",
         Strength::medium,
         Direction::direct,
         "3999999983616.000000"},
        // Spread arrays whose sums of squares leave the single-precision
        // range: no coefficient and no words.
        {"squares overflow",
         {1e30F, 2e30F, 3e30F},
         {1, 2, 3},
         "undefined",
         Strength::none,
         Direction::none,
         "undefined"},
        {"squares at the largest floats",
         {3e38F, -3e38F},
         {1, 2},
         "undefined",
         Strength::none,
         Direction::none,
         "undefined"},
        {"squares below the subnormals",
         {1e-40F, 2e-40F, 3e-40F},
         {1, 2, 3},
         "undefined",
         Strength::none,
         Direction::none,
         "0.000000"},
    };
    for (const auto& c : cases) {
        // The cases run in one process, so the program's state is put back before each of them;
        // otherwise a case would start from what the one before it left.
        reset_program();
        ScriptHost host;
        Canvas plain;
        type_exact_pass(host, c.x, c.y);
        take_plain(host, plain).key(27);
        run_pass(host);
        EXPECT_TRUE(shows_text(plain, 130, 240, c.coefficient, 2)) << c.name;
        EXPECT_TRUE(shows_text(plain, 130, 125, c.dispersion_x, 2)) << c.name;
        if (c.strength == Strength::none) {
            // The strength field ends at 498 because the direction word starts at 499. Both fields
            // are 8 pixels high, rows 240 to 247, the height of the text.
            EXPECT_EQ(count_color(plain, 413, 240, 498, 247, 2), 0) << c.name;
        } else {
            // The comma of "абсолютною," runs two pixels into the direction
            // word's place, so the letters are checked without it.
            const std::string& word = strength_word(c.strength);
            // At 8 pixels a letter, ten letters from 413 end at 492, short of the direction word.
            // Eleven would end at 500 and share pixels with it. A shorter word is compared whole,
            // since substr stops at its end.
            EXPECT_TRUE(shows_text(plain, 413, 240, std::string_view(word).substr(0, 10), 2)) << c.name;
        }
        if (c.direction == Direction::none) {
            EXPECT_EQ(count_color(plain, 499, 240, 639, 247, 2), 0) << c.name;
        } else {
            EXPECT_TRUE(shows_text(plain, 499, 240, direction_word(c.direction), 2)) << c.name;
        }
    }
}

// The whole screen of a pass whose coefficient cannot be formed: its
// field says "undefined" and the field of the words stays white.
TEST_F(ResultsTest, UndefinedCoefficientShowsNoWords) {
    ScriptHost host;
    // The deviations of x are about 1e30, and their squares near 1e60 are far beyond the largest
    // float, about 3.4e38.
    type_pass(host, {1e30F, 2e30F, 3e30F}, {1, 2, 3});
    host.key(27);
    run_pass(host);
    ASSERT_FALSE(host.snapshots.empty());
    // The last snapshot is the screen waiting for Esc, so no index has to be worked out for an
    // array of three.
    const Snapshot& results = host.snapshots.back();
    ASSERT_TRUE(results.graphics);
    EXPECT_TRUE(matches_golden("results_undefined_r", results.picture));
}

// With one element the means exist, but the divisor n - 1 is zero, so both dispersions and both
// deviations print as a word instead of a number.
TEST_F(ResultsTest, CountOfOneShowsTheSpreadAsUndefined) {
    ScriptHost host;
    Canvas plain;
    type_pass(host, {2.5F}, {-1.0F});
    take_plain(host, plain).key(27);
    run_pass(host);
    EXPECT_TRUE(shows_text(plain, 130, 73, "2.500000", 2));
    EXPECT_TRUE(shows_text(plain, 413, 73, "-1.000000", 2));
    for (const auto& [px, py] : {std::pair{130, 125}, {413, 125}, {130, 185}, {413, 185}}) {
        EXPECT_TRUE(shows_text(plain, px, py, "undefined", 2)) << px << ", " << py;
    }
}

// The cursor moves in steps of 15 within X 5..620 and Y 10..460.
TEST_F(ResultsTest, CursorMovesWithinItsBounds) {
    struct Case {
        const char* name;
        std::string keys;
        std::pair<int, int> expected;
    };
    // The runs of one key are longer than the way to the edge, so the extra presses test the stop
    // itself. From 350 to 5 takes 23 steps of 30 pressed, from 430 to 10 takes 28 of 40, and from
    // 350 to 620 takes 18 of 30. The string with scan codes is given its length of 8, as it would
    // otherwise end at its first zero byte.
    const Case cases[] = {
        {"right", "M", {365, 430}},
        {"down", "P", {350, 445}},
        {"left", "K", {335, 430}},
        {"up", "H", {350, 415}},
        {"cursor keys as scan codes", std::string("\0M\0P\0K\0K", 8), {335, 445}},
        {"left stops at 5", std::string(30, 'K'), {5, 430}},
        {"up stops at 10", std::string(40, 'H'), {350, 10}},
        {"down stops at 460", std::string(5, 'P'), {350, 460}},
        {"right stops at 620", std::string(30, 'M') + std::string(30, 'H'), {620, 10}},
        {"capital C and other keys do nothing", "CxX\t ", {350, 430}},
    };
    for (const Case& test : cases) {
        reset_program();
        ScriptHost host;
        Canvas plain;
        type_pass(host, example_x, example_y);
        take_plain(host, plain);
        for (const char key : test.keys) host.key(static_cast<std::uint8_t>(key));
        host.key(27);
        run_pass(host);
        ASSERT_GE(host.snapshots.size(), 10u + test.keys.size()) << test.name;
        // Snapshot 9 is taken before the first of these keys, so the one after n keys is 9 + n,
        // where the program waits for Esc. Zero bytes count as keys here: the case of four scan
        // codes has n = 8 and reads snapshot 17.
        const Snapshot& shot = host.snapshots[9 + test.keys.size()];
        ASSERT_TRUE(shot.graphics) << test.name;
        if (test.expected.first == 620) {
            // The box would pass the right edge, so the canvas draws nothing.
            EXPECT_EQ(shot.canvas.pixels, plain.pixels) << test.name;
        } else {
            EXPECT_EQ(sprite_at(shot.canvas, plain), test.expected) << test.name;
        }
        // Guards the case of capital C above all: only the small letter makes a copy.
        EXPECT_FALSE(std::filesystem::exists("Obrob.txt")) << test.name;
    }
}

// Enter at a position: which of copy, next pass and the menu it reaches.
TEST_F(ResultsTest, EnterActsOnlyStrictlyInsideTheButtons) {
    enum class Outcome { nothing, copy, next_pass, menu };
    struct Case {
        int x, y;
        Outcome outcome;
    };
    const Case cases[] = {
        {350, 430, Outcome::next_pass}, {350, 445, Outcome::next_pass}, {350, 415, Outcome::nothing},
        {395, 430, Outcome::next_pass}, {410, 430, Outcome::nothing},   {425, 430, Outcome::nothing},
        {440, 430, Outcome::menu},      {605, 445, Outcome::menu},      {350, 460, Outcome::nothing},
        {35, 430, Outcome::copy},       {170, 445, Outcome::copy},      {20, 430, Outcome::nothing},
        {185, 430, Outcome::nothing},   {200, 430, Outcome::nothing},   {440, 415, Outcome::nothing},
    };
    for (const Case& c : cases) {
        reset_program();
        // The outcome is judged by whether this file exists, so a copy left by an earlier case
        // would make a later one look copied.
        std::filesystem::remove("Obrob.txt");
        ScriptHost host;
        type_pass(host, example_x, example_y);
        std::string keys;
        // Turns the target into key presses, one for each 15 pixels: X 440 needs six M, X 35 needs
        // 21 K. A target off the grid would be overshot, so the coordinates of new cases must
        // differ from 350 and 430 by multiples of 15.
        for (int at = 350; at < c.x; at += 15) keys += 'M';
        for (int at = 350; at > c.x; at -= 15) keys += 'K';
        for (int at = 430; at < c.y; at += 15) keys += 'P';
        for (int at = 430; at > c.y; at -= 15) keys += 'H';
        for (const char key : keys) host.key(static_cast<std::uint8_t>(key));
        // The extra z gives the program a key to wait for after Enter, and the snapshot taken
        // there shows what Enter did. It has no action of its own on the results screen.
        host.key(13).key('z');
        const int status = run_pass(host);
        const std::string where = std::to_string(c.x) + ", " + std::to_string(c.y);
        const bool copied = std::filesystem::exists("Obrob.txt");
        // Reaching the menu ends the pass, so there is no later snapshot of it to look at. The
        // status and the live canvas are checked instead, and the rest of the loop is skipped.
        if (c.outcome == Outcome::menu) {
            EXPECT_EQ(status, 0) << where;
            EXPECT_EQ(canvas().settings.background, 7) << where;
            EXPECT_FALSE(copied) << where;
            continue;
        }
        ASSERT_GE(host.snapshots.size(), 11u + keys.size()) << where;
        // Snapshot 9 + n is the wait for Enter itself, so 10 + n is the first one that shows its
        // effect.
        const Snapshot& after = host.snapshots[10 + keys.size()];
        switch (c.outcome) {
            case Outcome::nothing:
                EXPECT_TRUE(after.graphics && after.canvas.settings.background == 3) << where;
                EXPECT_FALSE(copied) << where;
                break;
            case Outcome::copy:
                EXPECT_TRUE(copied) << where;
                EXPECT_TRUE(shows_text(after.canvas, 245, 280, "The results", 2, 2)) << where;
                break;
            case Outcome::next_pass:
                EXPECT_FALSE(after.graphics) << where;
                EXPECT_EQ(x, nullptr) << "the next pass asks for a new count first";
                break;
            // Handled before the switch; the label is here so that the switch names every outcome.
            case Outcome::menu:
                break;
        }
    }
}

TEST_F(ResultsTest, EscReturnsToTheMenuWithItsCursorWhereItWas) {
    ScriptHost host;
    // The M moves the menu's cursor one step right, to 365. The cursor of the results screen is
    // not moved in this test and stands at 350, so the 365 found at the end can only be the menu's
    // own place.
    host.key('a').key('M').key('p');
    type_pass(host, example_x, example_y).key(27).key('z');
    EXPECT_EQ(run_with(host, [] { main(); }), -1);
    const Snapshot& menu = host.last();
    EXPECT_TRUE(menu.graphics);
    EXPECT_EQ(menu.canvas.settings.background, 7);
    EXPECT_EQ(menu.sprite_images, 1);
    EXPECT_EQ(x, nullptr);
    EXPECT_EQ(y, nullptr);
    // The plain menu, drawn afresh as the loop draws it.
    release_saucer();
    video();
    kursor();
    graf();
    // A copy of the canvas taken before any cursor is put on it, which gives sprite_at its picture
    // to compare with.
    const Canvas without = canvas();
    EXPECT_EQ(sprite_at(menu.canvas, without), (std::pair{365, 430}));
}

// c and Enter on the button each append one report and show the notice
// until a key; the key erases the box to the cyan background and the screen
// is as before. A second notice stands in the same place in the same colours.
TEST_F(ResultsTest, CopyAppendsOneReportAndItsNoticeIsErasedToCyan) {
    ScriptHost host;
    Canvas plain;
    type_pass(host, example_x, example_y);
    host.key('c').key('a');  // a copy, its notice dismissed
    // Twelve steps left from 350 reach 350 - 180 = 170, the last grid point inside the copy
    // button.
    for (const char key : std::string(12, 'K')) host.key(static_cast<std::uint8_t>(key));
    host.key(13).key('b').key(27);  // Enter on "Copy in the file" at (170, 430)
    run_pass(host);
    // Ten up to the first wait of the results screen, then one for each further key: c is read at
    // 9, a at 10, the twelve K at 11 to 22, Enter at 23, b at 24 and Esc at 25.
    ASSERT_EQ(host.snapshots.size(), 26u);
    const Snapshot& before = host.snapshots[9];
    const Snapshot& notice = host.snapshots[10];
    const Snapshot& after = host.snapshots[11];
    EXPECT_TRUE(matches_golden("copy_notice", notice.picture));
    EXPECT_TRUE(shows_text(notice.canvas, 245, 280, "The results", 2, 2));
    EXPECT_TRUE(shows_text(notice.canvas, 255, 304, "are copied", 2, 2));
    EXPECT_TRUE(shows_text(notice.canvas, 230, 355, "For an exit press any key", 2));
    EXPECT_EQ(shown(notice.canvas, 300, 340), 7);
    EXPECT_EQ(shown(notice.canvas, 218, 320), 2);
    EXPECT_EQ(notice.sprite_images, 1);
    // The pictures are compared with the cursor in them, so it too must be back in its old place
    // after the notice.
    EXPECT_EQ(after.canvas.pixels, before.canvas.pixels) << "the notice leaves no trace";
    // The whole area of the notice lies on bare background, below the values and above the double
    // line. That is why filling it with one colour restores the screen; a larger box would wipe
    // out drawing.
    for (int py = 265; py <= 375; ++py) {
        for (int px = 210; px <= 445; ++px) ASSERT_EQ(shown(after.canvas, px, py), 3) << px << ", " << py;
    }
    // The sprite is off the screen while a notice waits for its key.
    EXPECT_EQ(host.snapshots[24].canvas.pixels, notice.canvas.pixels);
    const std::string report = file_bytes("Obrob.txt");
    const std::string one = report_text(example_x.data(), example_y.data(), 4, fixed_tm());
    // Two equal reports and nothing else: the second copy is added after the first and does not
    // replace it. They are equal byte for byte because the time in them is fixed.
    EXPECT_EQ(report, one + one);
}

// A failed copy shows the failure message over the drawing, never the
// notice; after its key the screen is drawn afresh and the message is gone.
TEST_F(ResultsTest, FailedCopyShowsTheMessageAndThenTheScreenAsBefore) {
    // Three ways to fail. The directory has a small first letter, so the name must be matched
    // whatever its case. /dev/full opens but refuses the written bytes, so the failure comes after
    // the opening. The dangling link must not lead to a new file being made at its target.
    const struct {
        const char* name;
        void (*set_up)();
    } cases[] = {
        {"a directory", [] { std::filesystem::create_directory("obrob.txt"); }},
        {"a link to /dev/full", [] { std::filesystem::create_symlink("/dev/full", "Obrob.txt"); }},
        {"a dangling link", [] { std::filesystem::create_symlink("nowhere", "Obrob.txt"); }},
    };
    for (const auto& c : cases) {
        reset_program();
        // Empties the current directory, so this test must run in one that holds nothing worth
        // keeping. A link is removed itself and its target is left alone, so /dev/full is not
        // touched.
        for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(entry.path());
        c.set_up();
        ScriptHost host;
        type_pass(host, example_x, example_y);
        host.key('c').key('a').key('c').key('a').key(27);
        run_pass(host);
        // The keys c, a, c, a and Esc are read at snapshots 9 to 13. The messages are therefore 10
        // and 12, and the screens after them 11 and 13.
        ASSERT_EQ(host.snapshots.size(), 14u) << c.name;
        const Snapshot& before = host.snapshots[9];
        const Snapshot& message = host.snapshots[10];
        const Snapshot& after = host.snapshots[11];
        EXPECT_TRUE(message.graphics) << c.name;
        // " Error- file is not found!!!!!" on the second text row, in the
        // console's 8x16 font, white, from column 2 on.
        const std::string text = "Error- file is not found!!!!!";
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::uint8_t* glyph = font8x16[static_cast<unsigned char>(text[i])];
            for (int row = 0; row < 16; ++row) {
                for (int bit = 0; bit < 8; ++bit) {
                    // The message begins with a space, so its first letter stands in the second
                    // cell: i = 0 covers the pixels 8 to 15. The highest bit of a glyph row is its
                    // leftmost pixel.
                    const int px = 8 * static_cast<int>(i + 1) + bit;
                    const int py = 16 + row;
                    const bool ink = (glyph[row] & (0x80 >> bit)) != 0;
                    // The pixels between the strokes must be black, so the message covers the
                    // drawing beneath it with whole cells and not with letters alone.
                    ASSERT_EQ(message.canvas.at(px, py), ink ? 15 : 0) << c.name << ": " << text[i] << " at " << px;
                }
            }
        }
        for (const Snapshot& shot : host.snapshots) {
            EXPECT_FALSE(shows_text(shot.canvas, 255, 304, "are copied", 2, 2)) << c.name;
        }
        EXPECT_EQ(after.canvas.pixels, before.canvas.pixels) << c.name;
        EXPECT_EQ(after.sprite_images, 1) << c.name;
        EXPECT_EQ(host.snapshots[13].canvas.pixels, before.canvas.pixels) << c.name << ": the second failure alike";
        // The check follows links, so it would also notice a regular file created at the target of
        // the dangling link.
        EXPECT_FALSE(std::filesystem::is_regular_file("Obrob.txt")) << c.name;
    }
}

// Keys that dismiss the notice: a cursor key's second code moves the
// cursor; Esc stays on the screen.
TEST_F(ResultsTest, KeyThatDismissesTheNoticeIsTakenWhole) {
    ScriptHost host;
    Canvas plain;
    type_pass(host, example_x, example_y);
    take_plain(host, plain);
    // The right arrow sends two codes. If the notice took just the first, the rest would be left
    // for the results screen as a key of its own. The final z only provides the wait at snapshot
    // 13, after Esc has dismissed the second notice.
    host.key('c').scan(scan::right).key('c').key(27).key('z');
    run_pass(host);
    ASSERT_EQ(host.snapshots.size(), 15u);
    EXPECT_EQ(sprite_at(host.snapshots[11].canvas, plain), (std::pair{365, 430}));
    const Snapshot& after_escape = host.snapshots[13];
    EXPECT_TRUE(after_escape.graphics);
    EXPECT_EQ(after_escape.canvas.settings.background, 3) << "Esc on the notice does not leave";
}

// Ctrl+F6 is 0, 99 on the PC, and 99 is c: its second code copies nothing,
// neither at the results screen nor when it dismisses the copy notice.
TEST_F(ResultsTest, ASecondCodeCopiesNothing) {
    ScriptHost host;
    type_pass(host, example_x, example_y);
    // The first pair meets the results screen, the typed c makes the single copy, and the second
    // pair dismisses its notice. If either 99 were read as a letter, the file would hold a second
    // report.
    host.scan(99).key('c').scan(99).key('a').key(27);
    run_pass(host);
    EXPECT_EQ(file_bytes("Obrob.txt"), report_text(example_x.data(), example_y.data(), 4, fixed_tm()))
        << "one report: the c typed";
}

TEST_F(ResultsTest, NextPassStartsFreshAndTheCursorStartsAgain) {
    ScriptHost host;
    Canvas plain;
    type_pass(host, example_x, example_y);
    // One step right, to 365, is still inside the button for the next pass. It moves the cursor
    // off its start, so finding it at 350 on the second results screen proves that the place is
    // set anew.
    host.key('M').key(13);
    type_pass(host, {1, 3}, {4, 2});
    take_plain(host, plain).key(27);
    EXPECT_EQ(run_pass(host), 0);
    EXPECT_TRUE(shows_text(plain, 130, 240, "-1.000000", 2));
    const Snapshot& second = host.snapshots.back();
    EXPECT_EQ(sprite_at(second.canvas, plain), (std::pair{350, 430}));
    // M is read at snapshot 9 and Enter at 10, so 11 is the next pass waiting for its count. It is
    // in text mode and the sprite image has already been released.
    const Snapshot& count = host.snapshots[11];
    EXPECT_FALSE(count.graphics);
    EXPECT_EQ(count.sprite_images, 0);
    // Columns 6 to 44, both included, are 39 characters, the length of the prompt with its leading
    // and trailing spaces.
    EXPECT_EQ(row_text(count.console, 3, 6, 44), "   Vvedit kilkist elementiv y masuvah: ");
    EXPECT_EQ(testing::sprite_images(), 1);
}

}  // namespace
}  // namespace obrobka::testing
