/*
 * Checks which update Frames offers: the whole picture, changed rows, the cursor's cell or
 * nothing. The tests draw through the program's global console and canvas, ask next for a frame,
 * and report it with shown once it counts as sent. Blink is tested apart, with made-up nanosecond
 * times.
 */
#include "host/frames.h"

#include <gtest/gtest.h>

#include "host/picture.h"
#include "screen/canvas.h"
#include "screen/console.h"
#include "support/script_host.h"

namespace obrobka {
namespace {

using Change = Frames::Change;

class FramesTest : public ::testing::Test {
protected:
    void SetUp() override { testing::reset_program(); }
    void TearDown() override { testing::reset_program(); }

    // The next frame, shown at once.
    Frames::Frame show(bool same_surface = true, bool cursor_on = true) {
        const Frames::Frame frame = frames.next(same_surface, cursor_on);
        frames.shown(frame);
        return frame;
    }

    Frames frames;
};

TEST_F(FramesTest, AChangedScreenSendsOnlyItsChangedRows) {
    EXPECT_EQ(show().change, Change::whole);
    EXPECT_EQ(show().change, Change::none);

    gotoxy(5, 3);
    putch('x');
    // putch leaves the cursor after the letter; left there, its old cell in row 1 would change too
    // and the range would start above picture row 32.
    gotoxy(1, 1);
    const Frames::Frame frame = show();
    ASSERT_EQ(frame.change, Change::rows);
    // The letter's lines within cell row 3, picture rows 32 to 47; the
    // cursor is back where it was.
    EXPECT_GE(frame.first_row, 32);
    EXPECT_LT(frame.first_row, frame.end_row);
    EXPECT_LE(frame.end_row, 48);
    EXPECT_EQ(frame.first_column, 0);
    EXPECT_EQ(frame.end_column, 640);
    // Drawn from scratch, to prove that sending only some rows still leaves the full picture up to
    // date.
    Picture expected;
    render_console(expected, true);
    EXPECT_EQ(frames.on_screen(), expected);
}

TEST_F(FramesTest, ABlinkRedrawsTheCursorCellAlone) {
    gotoxy(10, 4);
    show(true, true);
    const Frames::Frame off = show(true, false);
    ASSERT_EQ(off.change, Change::blink);
    // Cell row 4 at 16 picture rows a cell: (4 - 1) * 16 = 48, with end_row one past the last.
    EXPECT_EQ(off.first_row, 48);
    EXPECT_EQ(off.end_row, 64);
    // Column 10's eight pixels, 72 to 79.
    EXPECT_EQ(off.first_column, 72);
    EXPECT_EQ(off.end_column, 80);
    EXPECT_EQ(off.picture, &frames.on_screen());
    EXPECT_EQ(show(true, false).change, Change::none);
    EXPECT_EQ(show(true, true).change, Change::blink);
}

TEST_F(FramesTest, AnotherSurfaceOrPictureSizeSendsTheWholePicture) {
    show();
    EXPECT_EQ(show(false).change, Change::whole);
    canvas().open = true;
    // The frame's picture holds until the frame is shown.
    const Frames::Frame graphics = frames.next(true, true);
    ASSERT_EQ(graphics.change, Change::whole);
    EXPECT_TRUE(graphics.picture->graphics);
    EXPECT_EQ(graphics.end_row, 480);
    frames.shown(graphics);
    EXPECT_TRUE(frames.on_screen().graphics);
}

TEST_F(FramesTest, AFrameNotShownIsOfferedAgain) {
    show();
    putch('y');
    EXPECT_EQ(frames.next(true, true).change, Change::rows);  // the send failed
    // Without a call to shown the change stays pending, so asking again must not use it up.
    EXPECT_EQ(frames.next(true, true).change, Change::rows);
}

TEST(Blink, HalfPeriodsOnAndOff) {
    Blink blink;
    blink.start(1000);
    EXPECT_TRUE(blink.cursor_on(1000));
    EXPECT_TRUE(blink.cursor_on(1000 + blink_half_period_ns - 1));
    EXPECT_FALSE(blink.cursor_on(1000 + blink_half_period_ns));
    EXPECT_TRUE(blink.cursor_on(1000 + 2 * blink_half_period_ns));
    EXPECT_EQ(blink.ns_to_change(1000), blink_half_period_ns);
    // Five nanoseconds into the second half period, that much less remains until the cursor turns
    // on again.
    EXPECT_EQ(blink.ns_to_change(1000 + blink_half_period_ns + 5), blink_half_period_ns - 5);
}

}  // namespace
}  // namespace obrobka
