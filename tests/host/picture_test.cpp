#include "host/picture.h"

#include <gtest/gtest.h>

#include "screen/canvas.h"
#include "screen/console.h"
#include "support/script_host.h"

namespace obrobka {
namespace {

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override { testing::reset_program(); }
    void TearDown() override { testing::reset_program(); }
};

// A blink redraws the cursor cell alone; the picture must then equal a full
// rendering in the new state, wherever the cursor stands.
TEST_F(PictureTest, CursorBlinkEqualsAFullRendering) {
    textcolor(14);
    textbackground(1);
    cprintf("%s", "Value of x[1]: ");
    for (const auto& [x, y] : {std::pair{16, 1}, std::pair{1, 1}, std::pair{80, 25}, std::pair{40, 13}}) {
        gotoxy(x, y);
        Picture blinked;
        render_console(blinked, false);
        for (const bool on : {true, false, true}) {
            ASSERT_TRUE(render_console_cursor(blinked, on));
            Picture full;
            render_console(full, on);
            EXPECT_TRUE(blinked == full) << "cursor at " << x << ", " << y << (on ? " on" : " off");
        }
    }
}

TEST_F(PictureTest, CursorBlinkNeedsAConsolePicture) {
    Picture graphics;
    render_canvas(graphics);
    const Picture before = graphics;
    EXPECT_FALSE(render_console_cursor(graphics, true));
    EXPECT_TRUE(graphics == before);
    Picture empty;
    EXPECT_FALSE(render_console_cursor(empty, true));
}

}  // namespace
}  // namespace obrobka
