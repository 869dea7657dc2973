/*
 * Checks that a picture of the screen reaches the disk unchanged and that a save leaves existing
 * files alone. Typically a test draws through the program's own graphics or console calls, takes
 * the picture with current_picture, saves it and reads the PNG back to compare the pixels. SetUp
 * gives each test an empty directory, and a fixed time makes the file names predictable. The tests
 * of a full disk lower the process's file-size limit around one save.
 */
#include "host/png/screenshot.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/png/png_image.h"
#include "processing/pass_fixture.h"
#include "screen/canvas.h"
#include "screen/console.h"
#include "screen/graph_mode.h"
#include "support/script_host.h"

namespace obrobka {
namespace {

namespace fs = std::filesystem;

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::reset_program();
        // The process id and the test's name keep tests that run at the same time out of each
        // other's directory.
        directory = fs::temp_directory_path() / ("obrobka-shots-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so what a run cut short left behind is removed first;
        // the is_empty checks depend on it.
        fs::remove_all(directory);
        fs::create_directories(directory);
    }
    void TearDown() override {
        fs::remove_all(directory);
        testing::reset_program();
    }

    // Every colour on the canvas, over a background that is not black.
    static void draw_every_colour() {
        std::int16_t driver = 0;
        std::int16_t mode = 0;
        initgraph(&driver, &mode, " ");
        setbkcolor(3);
        // Sixteen bars of 40 pixels fill the 640 columns. bar includes its right edge, hence the
        // 39: colour 2 covers columns 80 to 119.
        for (int color = 0; color < 16; ++color) {
            setfillstyle(1, color);
            bar(color * 40, 0, color * 40 + 39, 479);
        }
        // Drawn after the bars, so the pixel at the top left is 14 and no longer colour 0.
        setcolor(14);
        line(0, 0, 639, 479);
        outtextxy(8, 8, "obrobka");
    }

    // A failed read is reported but does not stop the test, so the callers that index the pixels
    // assert the size first.
    Picture saved(const std::string& name) const {
        Picture picture;
        std::string error;
        EXPECT_TRUE(read_png((directory / name).string(), picture, error)) << error;
        return picture;
    }

    static std::string contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path directory;
    // 2021-03-05 09:07:03 local time.
    std::time_t when = testing::fixed_time();
};

TEST_F(ScreenshotTest, NameCarriesTheLocalDateAndTime) {
    std::tm t{};
    localtime_r(&when, &t);
    EXPECT_EQ(screenshot_name(t, 0), "obrobka-20210305-090703.png");
    EXPECT_EQ(screenshot_name(t, 2), "obrobka-20210305-090703-2.png");
}

TEST_F(ScreenshotTest, GraphicsShotEqualsTheCanvasAsShown) {
    draw_every_colour();
    const Picture shown = current_picture();
    std::string error;
    const std::string name = save_screenshot(shown, when, error, directory.string());
    ASSERT_EQ(name, "obrobka-20210305-090703.png") << error;
    const Picture file = saved(name);
    ASSERT_EQ(file.width, 640);
    ASSERT_EQ(file.height, 480);
    EXPECT_TRUE(file.pixels == shown.pixels);
    // Colour 0 is stored as the background it shows in; the rest as drawn.
    EXPECT_EQ(file.pixels[0 * 640 + 20], 3);
    // Column 615 of row 100, inside the bar of colour 15; the diagonal crosses row 100 near column
    // 133, well away from it.
    EXPECT_EQ(file.pixels[100 * 640 + 15 * 40 + 20], 15);
    EXPECT_EQ(file.pixels[0], 14);
    // Taking it changed nothing on the screen.
    EXPECT_TRUE(current_picture() == shown);
}

TEST_F(ScreenshotTest, TextShotIsTheConsoleAt640By400) {
    textcolor(14);
    textbackground(1);
    gotoxy(3, 2);
    cprintf("%s", "Text screen");
    const Picture shown = current_picture();
    std::string error;
    const std::string name = save_screenshot(shown, when, error, directory.string());
    ASSERT_FALSE(name.empty()) << error;
    const Picture file = saved(name);
    ASSERT_EQ(file.width, 640);
    ASSERT_EQ(file.height, 400);
    // Cells are 8 by 16 pixels and counted from 1, so column 3 starts at x = 2 * 8 = 16 and row 2
    // at y = 1 * 16 = 16.
    EXPECT_TRUE(file.pixels == shown.pixels);
    // The cell at column 3, row 2 has a blue background around its glyph.
    EXPECT_EQ(file.pixels[16 * 640 + 16], 1);
}

TEST_F(ScreenshotTest, NeverWritesOverAnExistingFile) {
    draw_every_colour();
    const Picture shown = current_picture();
    // A file of the user's already has the first name, and the first suffix.
    const fs::path first = directory / "obrobka-20210305-090703.png";
    const fs::path second = directory / "obrobka-20210305-090703-1.png";
    std::ofstream(first) << "the user's file";
    std::ofstream(second) << "another";
    std::string error;
    EXPECT_EQ(save_screenshot(shown, when, error, directory.string()), "obrobka-20210305-090703-2.png") << error;
    // The save above took -2, so the same second now gives -3.
    EXPECT_EQ(save_screenshot(shown, when, error, directory.string()), "obrobka-20210305-090703-3.png") << error;
    EXPECT_EQ(contents(first), "the user's file");
    EXPECT_EQ(contents(second), "another");
    EXPECT_TRUE(saved("obrobka-20210305-090703-3.png").pixels == shown.pixels);
}

TEST_F(ScreenshotTest, AnUnwritableDirectoryGivesAReason) {
    const Picture shown = current_picture();
    std::string error;
    EXPECT_EQ(save_screenshot(shown, when, error, (directory / "missing").string()), "");
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

// A disk too full for the whole PNG (here a file-size limit, which fails
// the write the same way): no file at all, not an empty or cut-off one.
TEST_F(ScreenshotTest, AShotThatDoesNotFitLeavesNoFile) {
    draw_every_colour();
    const Picture shown = current_picture();
    for (const rlim_t room : {rlim_t{0}, rlim_t{100}, rlim_t{2000}}) {
        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit lowered = saved;
        // Only the soft limit is lowered: an ordinary process may raise it again up to the hard
        // limit, but could not undo a lowered hard one.
        lowered.rlim_cur = room;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
        std::string error;
        // The limit holds for the whole process, including test output that goes to a file, so it
        // is put back before the first check can report.
        const std::string name = save_screenshot(shown, when, error, directory.string());
        ::setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_EQ(name, "") << room << " bytes of room";
        EXPECT_FALSE(error.empty()) << room << " bytes of room";
        EXPECT_TRUE(fs::is_empty(directory)) << room << " bytes of room: a file was left";
    }
}

// A picture saved under a name of its own (obrobka --plot): the picture
// as shown, never over anything, and whole or not at all, the reason
// naming the picture.
TEST_F(ScreenshotTest, APictureUnderItsOwnNameIsWholeOrAbsentAndReplacesNothing) {
    draw_every_colour();
    const Picture shown = current_picture();
    const std::string path = (directory / "anna.png").string();
    std::string error;
    ASSERT_TRUE(save_new_picture(path, shown, error)) << error;
    EXPECT_TRUE(saved("anna.png").pixels == shown.pixels);
    const std::string first = contents(path);
    // Another background changes the pixels of colour 0, so a second save that did land would show
    // in the bytes.
    setbkcolor(7);
    EXPECT_FALSE(save_new_picture(path, current_picture(), error));
    EXPECT_EQ(error, path + " already exists and is left as it is");
    EXPECT_EQ(contents(path), first);

    const std::string missing = (directory / "missing" / "anna.png").string();
    EXPECT_FALSE(save_new_picture(missing, shown, error));
    EXPECT_EQ(error, missing + " could not be written: No such file or directory");

    // With the file still there the save would be refused for its name, and the size limit would
    // not be tested.
    fs::remove(path);
    rlimit saved_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
    rlimit lowered = saved_limit;
    lowered.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
    const bool landed = save_new_picture(path, shown, error);
    ::setrlimit(RLIMIT_FSIZE, &saved_limit);
    EXPECT_FALSE(landed);
    EXPECT_TRUE(error.starts_with(path + " could not be written: ")) << error;
    // This also fails if the earlier save into the missing directory had created that directory.
    EXPECT_TRUE(fs::is_empty(directory)) << "a file was left";
}

}  // namespace
}  // namespace obrobka
