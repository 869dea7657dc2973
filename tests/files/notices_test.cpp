// The delete and copy notices: their boxes from the coordinates, the
// colours they take from the caller, the settings they leave, and the
// main menu's Delete item around the delete notice.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "files/files.h"
#include "processing/pass_fixture.h"
#include "screen/graph_mode.h"

namespace obrobka::testing {
namespace {

using NoticeTest = PassTest;

// The menu as graf draws it on a fresh canvas, without the sprite.
Canvas plain_menu() {
    ScriptHost quiet;
    release_saucer();
    video();
    kursor();
    graf();
    Canvas menu = canvas();
    release_saucer();
    return menu;
}

// The outline of thickness 3 around a bar: its line runs two pixels outside
// the bar, one pixel either side of it, so the bar's own edge stays grey.
void expect_box(const Canvas& board, int left, int top, int right, int bottom, int color, const char* what) {
    const Point points[] = {
        {left, top, 7, "bar, top-left corner"},
        {right, bottom, 7, "bar, bottom-right corner"},
        {(left + right) / 2, bottom - 2, 7, "bar, above its bottom edge"},
        {left - 1, top + 10, color, "left line, inner pixel"},
        {left - 2, top + 10, color, "left line, middle pixel"},
        {left - 3, top + 10, color, "left line, outer pixel"},
        {right + 1, top + 10, color, "right line, inner pixel"},
        {right + 3, top + 10, color, "right line, outer pixel"},
        {left + 10, top - 3, color, "top line, outer pixel"},
        {left + 10, top - 1, color, "top line, inner pixel"},
        {left + 10, bottom + 1, color, "bottom line, inner pixel"},
        {left + 10, bottom + 3, color, "bottom line, outer pixel"},
        {left - 2, top - 2, color, "top-left corner of the outline"},
        {right + 2, bottom + 2, color, "bottom-right corner of the outline"},
    };
    EXPECT_TRUE(shows_points(board, points)) << what;
    EXPECT_NE(shown(board, left - 4, top + 10), color) << what;
    EXPECT_NE(shown(board, right + 4, top + 10), color) << what;
}

// The Delete item: the notice over the menu until a key, then the menu
// again, with or without a file to remove.
TEST_F(NoticeTest, DeleteNoticeShowsOverTheMenuWhetherOrNotThereWasAFile) {
    for (const bool with_file : {true, false}) {
        reset_program();
        if (with_file) std::ofstream("Obrob.txt", std::ios::binary) << "\r\nreport\r\n";
        ScriptHost host;
        host.key('a').key('d').key('a').key('z');
        run_with(host, [] { main(); });
        ASSERT_EQ(host.snapshots.size(), 5u);
        const Canvas& notice = host.snapshots[2].canvas;
        if (with_file) {
            EXPECT_TRUE(matches_golden("delete_notice", host.snapshots[2].picture));
        }
        EXPECT_FALSE(std::filesystem::exists("Obrob.txt"));
        expect_box(notice, 220, 160, 440, 260, 14, "delete notice");
        EXPECT_TRUE(shows_text(notice, 245, 180, "The file is", 14, 2));
        EXPECT_TRUE(shows_text(notice, 275, 204, "deleted", 14, 2));
        EXPECT_TRUE(shows_text(notice, 230, 240, "For an exit press any key", 14));
        // After its key the menu is whole again, labels at size 1.
        EXPECT_EQ(host.snapshots[3].canvas.settings.text_size, 1);
        const Canvas menu = plain_menu();
        int differing = 0;
        for (std::size_t i = 0; i < menu.pixels.size(); ++i)
            differing += menu.pixels[i] != host.snapshots[3].canvas.pixels[i];
        EXPECT_GT(differing, 0) << "the sprite shows";
        EXPECT_LT(differing, 23 * 23) << "only the sprite differs from the plain menu";
    }
}

TEST_F(NoticeTest, DeleteThatFailsSaysNotDeleted) {
    std::filesystem::create_directory("obrob.TXT");
    ScriptHost host;
    host.key('a').key('d').key('a').key('z');
    run_with(host, [] { main(); });
    ASSERT_EQ(host.snapshots.size(), 5u);
    const Canvas& notice = host.snapshots[2].canvas;
    EXPECT_TRUE(matches_golden("delete_notice_not_deleted", host.snapshots[2].picture));
    expect_box(notice, 220, 160, 440, 260, 14, "delete notice");
    EXPECT_TRUE(shows_text(notice, 245, 180, "The file is", 14, 2));
    EXPECT_TRUE(shows_text(notice, 243, 204, "not deleted", 14, 2));
    EXPECT_TRUE(shows_text(notice, 230, 240, "For an exit press any key", 14));
    EXPECT_TRUE(std::filesystem::is_directory("obrob.TXT"));
}

// Each notice draws in the colour in force and leaves solid fill in 7,
// lines of thickness 3 and text of size 1, the colour unchanged.
TEST_F(NoticeTest, NoticesTakeTheDrawingColourAndLeaveTheirSettings) {
    for (const int color : {2, 14, 5}) {
        ScriptHost host;
        video();
        setcolor(color);
        settextstyle(0, 0, 3);
        pc();
        expect_box(canvas(), 220, 270, 440, 370, color, "copy notice");
        EXPECT_TRUE(shows_text(canvas(), 245, 280, "The results", color, 2));
        EXPECT_TRUE(shows_text(canvas(), 255, 304, "are copied", color, 2));
        EXPECT_TRUE(shows_text(canvas(), 230, 355, "For an exit press any key", color));
        const CanvasSettings after_pc = canvas().settings;
        pd();
        expect_box(canvas(), 220, 160, 440, 260, color, "delete notice");
        for (const CanvasSettings& s : {after_pc, canvas().settings}) {
            EXPECT_EQ(s.color, color);
            EXPECT_EQ(s.fill_pattern, 1);
            EXPECT_EQ(s.fill_color, 7);
            EXPECT_EQ(s.line_thickness, 3);
            EXPECT_EQ(s.text_size, 1);
        }
        closegraph();
    }
}

}  // namespace
}  // namespace obrobka::testing
