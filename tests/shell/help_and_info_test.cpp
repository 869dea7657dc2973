// The help screen and the information box: their texts, colours and frames
// pixel by pixel, reviewed goldens of both over the menu, and the main loop's
// ways to them and back.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/cp866.h"
#include "screen/canvas.h"
#include "screen/font.h"
#include "shell/shell.h"
#include "support/points.h"
#include "support/scratch_dir.h"
#include "support/script_host.h"
#include "support/shortcuts.h"
#include "widgets/arrow.h"

namespace obrobka::testing {
namespace {

constexpr int blue = 1, light_grey = 7, white = 15, light_green = 10, light_cyan = 11, light_magenta = 13;
constexpr int any = -1;

// A text of the 8x8 font at (x, y) and size s: its glyph pixels in ink and
// the rest of its box in paper. Blanks and paper `any` are not looked at, so
// that a figure drawn into a text's gap does not count against it.
::testing::AssertionResult text_at(const Canvas& c, int x, int y, int size, const std::string& text, int ink,
                                   int paper) {
    int glyph_pixels = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<std::uint8_t>(text[i]);
        for (int row = 0; row < 8 * size; ++row) {
            for (int column = 0; column < 8 * size; ++column) {
                const bool set = (font8x8[code][row / size] & (0x80 >> (column / size))) != 0;
                if (!set && (paper == any || code == ' ')) continue;
                const int px = x + static_cast<int>(i) * 8 * size + column;
                const int py = y + row;
                const int want = set ? ink : paper;
                glyph_pixels += set;
                if (shown(c, px, py) != want) {
                    return ::testing::AssertionFailure()
                           << "\"" << cp866_to_utf8(text) << "\": pixel (" << px << ", " << py << ") of character " << i
                           << " is " << shown(c, px, py) << ", expected " << want;
                }
            }
        }
    }
    if (glyph_pixels == 0) return ::testing::AssertionFailure() << "a text without pixels";
    return ::testing::AssertionSuccess();
}

struct Placed {
    int x, y;
    const char* utf8;
};

// The key texts of the help screen, as the user must read them.
const Placed help_texts[] = {
    {20, 60, "Управлiння курсором здiйснюэться за допомогою вiдповiдних клавiш"},
    {140, 80, "(Left,Right,Up,Down)"},
    {20, 100, "Клавiша F1 викликаэ допомогу програми"},
    {20, 120, "Клавiша ENTER фiксуэ вибўр пункту меню"},
    {20, 140, "Клавiша Esc виконуэ вихiд з програми або пункту меню"},
    {20, 180, "Максимальна кiлькiсть елементiв масиву обмежена тiльки RAM вашого ПК"},
    {20, 200, "Для змiни сторiнки тексту потрiбно натиснути будь-яку клавiшу"},
    {20, 220, "Якщо при виборi пункту меню <Theory> видаэться повiдомлення про те, що"},
    {20, 240, " файл не знайдений, потрiбно перевiрити чи э файл Theory.txt y поточнiй"},
    {20, 260, " директорii"},
    {60, 280, " Пунктам меню вiдповiдають такi клавiшi:"},
    {20, 295, "Processing of array - P"},
    {20, 310, "The theory - T"},
    {20, 325, "To look the file - L"},
    {20, 340, "Information - I"},
    {20, 355, "To delete the file - D"},
    {20, 370, "Copy in the file - C"},
};

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override { reset_program(); }
    void TearDown() override { reset_program(); }

    ScratchDir dir_{"screens"};
};

// The keys that take the cursor from the start (350, 430) to (x, y).
std::string path_to(int x, int y) {
    std::string keys;
    for (int at = 350; at > x; at -= 15) keys += 'K';
    for (int at = 430; at > y; at -= 15) keys += 'H';
    return keys;
}

// A run of the program: the welcome wait, then each step at its own wait.
ScriptHost& start(ScriptHost& script) { return script.key(' '); }

TEST_F(ScreensTest, HelpScreenTextsColoursAndDivider) {
    ScriptHost script;
    start(script).scan(59);
    EXPECT_EQ(run_with(script, [] { main(); }), -1);
    ASSERT_EQ(script.snapshots.size(), 3u);
    const Snapshot& help = script.snapshots[2];
    ASSERT_TRUE(help.graphics);
    const Canvas& c = help.canvas;
    EXPECT_TRUE(matches_golden("help_screen", help.picture));

    EXPECT_TRUE(text_at(c, 40, 10, 3, "The help of the program", light_green, blue));
    EXPECT_TRUE(text_at(c, 110, 440, 2, "For an exit press any key", light_magenta, blue));
    for (const Placed& text : help_texts) {
        EXPECT_TRUE(text_at(c, text.x, text.y, 1, utf8_to_cp866(text.utf8), light_cyan, blue));
    }
    // The longest line ends at x = 587 and the title spans 40 to 591.
    EXPECT_EQ(utf8_to_cp866(help_texts[8].utf8).size(), 71u);

    // Blue everywhere else, the outermost pixels included (the menu's outer
    // frame), and the white divider at y = 420 from x = 1 to 638.
    std::vector<bool> text_box(canvas_width * canvas_height, false);
    const auto mark = [&](int x, int y, int size, std::size_t length) {
        for (int py = y; py < y + 8 * size; ++py) {
            for (int px = x; px < x + static_cast<int>(length) * 8 * size; ++px)
                text_box[py * canvas_width + px] = true;
        }
    };
    mark(40, 10, 3, 23);
    mark(110, 440, 2, 25);
    for (const Placed& text : help_texts) mark(text.x, text.y, 1, utf8_to_cp866(text.utf8).size());
    // Outside the texts the whole screen is blue, the outermost ring of
    // pixels from the menu's outer frame, corners included; the divider is white.
    for (int y = 0; y < canvas_height; ++y) {
        for (int x = 0; x < canvas_width; ++x) {
            if (text_box[y * canvas_width + x]) continue;
            const int want = y == 420 && x >= 1 && x <= 638 ? white : blue;
            ASSERT_EQ(shown(c, x, y), want) << "(" << x << ", " << y << ")";
        }
    }
}

TEST_F(ScreensTest, HelpComesOnF1SemicolonAndEnterOnItsButtonAndTheMenuRestartsAfterAKey) {
    struct Way {
        const char* what;
        std::string keys;  // after the welcome key, one code a wait
        bool scan;
    };
    const Way ways[] = {
        {"F1", "", true},
        {";", ";", false},
        {"Enter on Help-F1", path_to(95, 430) + "\r", false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        reset_program();
        ScriptHost script;
        start(script).keys(way.keys);
        if (way.scan) script.scan(59);
        script.key('x').key(27);
        const int status = run_with(script, [] { main(); });
        EXPECT_EQ(status, 0);
        const std::size_t waits_to_help = 1 + way.keys.size() + (way.scan ? 1 : 0);
        ASSERT_EQ(script.snapshots.size(), waits_to_help + 2);
        const Snapshot& before = script.snapshots[waits_to_help - 1];
        const Snapshot& help = script.snapshots[waits_to_help];
        const Snapshot& after = script.snapshots[waits_to_help + 1];
        EXPECT_TRUE(text_at(help.canvas, 40, 10, 3, "The help of the program", light_green, blue));
        EXPECT_EQ(help.sprite_images, 1) << "the sprite lives on under the help screen";
        EXPECT_EQ(after.sprite_images, 1);
        EXPECT_EQ(after.canvas.pixels, before.canvas.pixels) << "the menu again, the cursor where it was";
        EXPECT_EQ(after.canvas.settings.background, before.canvas.settings.background);
        EXPECT_EQ(script.closed, 2) << "graphics closed after help and at the end";
        EXPECT_EQ(script.opened, 3) << "the welcome, the menu, the menu after help";
        EXPECT_EQ(testing::sprite_images(), 0);
    }
}

TEST_F(ScreensTest, FunctionKeyLeavingHelpShowsHelpAgain) {
    ScriptHost script;
    start(script).scan(59).scan(59).key('x');
    EXPECT_EQ(run_with(script, [] { main(); }), -1);
    ASSERT_EQ(script.snapshots.size(), 5u);
    // The 0 of the second F1 leaves the help screen; its 59 calls it again
    // from the menu without a wait between.
    EXPECT_EQ(script.snapshots[3].canvas.pixels, script.snapshots[2].canvas.pixels);
    EXPECT_TRUE(text_at(script.snapshots[3].canvas, 40, 10, 3, "The help of the program", light_green, blue));
    EXPECT_FALSE(text_at(script.snapshots[4].canvas, 40, 10, 3, "The help of the program", light_green, blue));
}

TEST_F(ScreensTest, InformationBoxFramesTextsAndSign) {
    ScriptHost script;
    start(script).key('i');
    EXPECT_EQ(run_with(script, [] { main(); }), -1);
    ASSERT_EQ(script.snapshots.size(), 3u);
    const Snapshot& menu = script.snapshots[1];
    const Snapshot& box = script.snapshots[2];
    const Canvas& c = box.canvas;
    EXPECT_TRUE(matches_golden("information_box", box.picture));

    // The frame of thickness 3 around (127, 149) - (533, 311) and the fill
    // inside it; the menu untouched outside x 126 to 534 and y 148 to 312.
    for (int y = 140; y <= 320; ++y) {
        for (int x = 118; x <= 542; ++x) {
            const bool in_frame = x >= 126 && x <= 534 && y >= 148 && y <= 312;
            const bool inside = x >= 129 && x <= 531 && y >= 151 && y <= 309;
            if (!in_frame) {
                ASSERT_EQ(c.at(x, y), menu.canvas.at(x, y)) << "(" << x << ", " << y << ") outside the box";
            } else if (!inside) {
                ASSERT_EQ(shown(c, x, y), blue) << "(" << x << ", " << y << ") on the frame";
            }
        }
    }
    for (int x = 135; x <= 525; ++x) {
        for (int y = 200; y <= 202; ++y) ASSERT_EQ(shown(c, x, y), blue) << "divider (" << x << ", " << y << ")";
        EXPECT_EQ(shown(c, x, 199), light_grey) << x;
        EXPECT_EQ(shown(c, x, 203), light_grey) << x;
    }
    EXPECT_EQ(shown(c, 134, 201), light_grey);
    EXPECT_EQ(shown(c, 526, 201), light_grey);

    EXPECT_TRUE(text_at(c, 141, 160, 2, "The program of universal", blue, light_grey));
    EXPECT_TRUE(text_at(c, 170, 179, 2, "processing of arrays", blue, light_grey));
    EXPECT_TRUE(text_at(c, 230, 296, 1, "For an exit press any key", blue, light_grey));
    // The maker line: its own name, then "corporation", the two blanks that
    // hold the trademark sign, and the year.
    EXPECT_TRUE(text_at(c, 220 + 11 * 8, 212, 1, "corporation  ,2002", blue, light_grey));
    EXPECT_TRUE(text_at(c, 400, 207, 1, "R", blue, any));
    for (const auto& [x, y] : {std::pair{398, 210}, {408, 210}, {403, 205}, {403, 215}}) {
        EXPECT_EQ(shown(c, x, y), blue) << "ring (" << x << ", " << y << ")";
    }
    EXPECT_EQ(shown(c, 396, 210), light_grey);
    EXPECT_EQ(shown(c, 410, 210), light_grey);

    // Five credit lines, each drawn from its place and ending before x = 532.
    const int credits[][2] = {{150, 230}, {131, 240}, {220, 250}, {270, 262}, {284, 272}};
    for (const auto& credit : credits) {
        int leftmost = canvas_width;
        int rightmost = -1;
        for (int y = credit[1]; y < credit[1] + 8; ++y) {
            for (int x = 129; x <= 531; ++x) {
                if (shown(c, x, y) != blue) continue;
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
        }
        SCOPED_TRACE(::testing::Message() << "credit at (" << credit[0] << ", " << credit[1] << ")");
        EXPECT_GE(leftmost, credit[0]);
        EXPECT_LT(leftmost, credit[0] + 8) << "it starts at its place";
        EXPECT_LT(rightmost, 525) << "a margin before the frame at x = 532";
    }
    EXPECT_EQ(c.settings.color, blue);
    EXPECT_EQ(c.settings.fill_color, light_grey);
    EXPECT_EQ(c.settings.line_thickness, 1);
    EXPECT_EQ(c.settings.text_size, 1);
}

TEST_F(ScreensTest, InformationComesOnIAndEnterOnItsButtonAndLeavesNoTrace) {
    for (const std::string& keys : {std::string("i"), path_to(95, 205) + "\r"}) {
        SCOPED_TRACE(keys);
        reset_program();
        ScriptHost script;
        start(script).keys(keys).key('x').key(27);
        EXPECT_EQ(run_with(script, [] { main(); }), 0);
        const std::size_t at_box = 1 + keys.size();
        ASSERT_EQ(script.snapshots.size(), at_box + 2);
        const Snapshot& before = script.snapshots[at_box - 1];
        const Snapshot& box = script.snapshots[at_box];
        const Snapshot& after = script.snapshots[at_box + 1];
        EXPECT_TRUE(text_at(box.canvas, 141, 160, 2, "The program of universal", blue, light_grey));
        EXPECT_EQ(after.canvas.pixels, before.canvas.pixels) << "the menu shows no trace of the box";
        EXPECT_EQ(after.sprite_images, 1);
        EXPECT_EQ(script.opened, 2) << "graphics stays open across the box";
    }
}

}  // namespace
}  // namespace obrobka::testing
