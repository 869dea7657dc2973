// The welcome picture from its file: the shipped picture, the two messages,
// files that end early, a directory or an unreadable file in its place, and
// the start-up that goes on to the menu whatever the file holds.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "files/bmp_fixture.h"
#include "files/files.h"
#include "host/picture.h"
#include "screen/canvas.h"
#include "screen/console.h"
#include "screen/graph_mode.h"
#include "shell/shell.h"
#include "support/scratch_dir.h"
#include "support/script_host.h"
#include "support/shortcuts.h"
#include "widgets/arrow.h"

namespace obrobka::testing {
namespace {

// This text has 29 characters, so with no line end after it the cursor stops at column 30, which
// UnreadableFileIsNotFound checks as a literal number. Changing the text means changing that
// number too.
constexpr const char* not_found = "Fail Welcome.bmp is non found";
constexpr const char* not_16_colours = "Picture is not 16-color's";

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// The length is passed along with the pointer, because picture data is full of zero bytes that
// would end a plain C string.
void write_bytes(const std::string& name, std::span<const std::uint8_t> bytes) {
    write_file(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// A failed ASSERT leaves this function only; the caller goes on, with the failure recorded.
void open_canvas() {
    std::int16_t driver = 0;
    std::int16_t mode = 0;
    initgraph(&driver, &mode, " ");
    ASSERT_EQ(graphresult(), gr_ok);
}

// The canvas the user should see after bmp: the picture's pixels as the
// file places them, then the message, if any, written over them.
Canvas expected_screen(std::span<const std::uint8_t> file, const char* message) {
    // The expected picture is drawn on the same global canvas and console that bmp uses. Both are
    // copied here and put back before returning, so a test may call this before or after bmp
    // without disturbing the pixels or the cursor it is about to check.
    const Canvas kept = canvas();
    const Console kept_console = console();
    open_canvas();
    const CanvasImage image = expected_canvas(file, 0, 0);
    for (int y = 0; y < canvas_height; ++y) {
        for (int x = 0; x < canvas_width; ++x) {
            // Rows lie one after another: on a canvas 640 wide, pixel (3, 2) is at 2 * 640 + 3 =
            // 1283.
            const int color = image[static_cast<std::size_t>(y * canvas_width + x)];
            // Cells the file does not reach keep what open_canvas left there, so a pixel drawn by
            // bmp outside the picture shows up as a difference.
            if (color != unwritten) putpixel(x, y, color);
        }
    }
    if (message != nullptr) printf("%s", message);
    Canvas result = canvas();
    canvas() = kept;
    console() = kept_console;
    return result;
}

::testing::AssertionResult shows(const Canvas& expected) {
    // The whole comparison settles the usual case. The loops run only after a mismatch, to name
    // the first differing pixel, row by row from the top.
    if (canvas().pixels == expected.pixels) return ::testing::AssertionSuccess();
    for (int y = 0; y < canvas_height; ++y) {
        for (int x = 0; x < canvas_width; ++x) {
            if (canvas().at(x, y) != expected.at(x, y)) {
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int{canvas().at(x, y)}
                                                     << ", expected " << int{expected.at(x, y)};
            }
        }
    }
    // Reached when the pixel stores differ but no coordinate does, for example in length; that
    // still counts as a failure.
    return ::testing::AssertionFailure();
}

class WelcomeTest : public ::testing::Test {
protected:
    // The program is reset before the canvas is opened; the other way round, the reset would come
    // after the canvas the test is to draw on.
    void SetUp() override {
        reset_program();
        open_canvas();
    }
    void TearDown() override { reset_program(); }

    // googletest builds a new fixture for each test, so both members exist before SetUp and
    // outlive TearDown. They are destroyed in reverse order, host_ first.
    ScratchDir dir_{"welcome"};
    ScriptHost host_;
};

std::vector<std::uint8_t> shipped_picture() {
    const std::string bytes = read_whole_file(shipped_dir() / "Welcome.bmp");
    return {bytes.begin(), bytes.end()};
}

// Seventeen pixels at two a byte take 9 bytes, padded to a multiple of four: 12 bytes a row, 60
// for five rows. The odd width leaves half of the ninth byte unused, which the reader must not
// draw.
std::vector<std::uint8_t> small_picture() {
    return make_bmp({.width = 17, .height = 5, .pixels = patterned_bytes(12 * 5)});
}

TEST_F(WelcomeTest, ShippedPictureIsA640x480PictureOfFourBitsThatFillsTheCanvas) {
    const std::vector<std::uint8_t> file = shipped_picture();
    // Two headers, 16 palette entries of 4 bytes, and 480 rows of 640 / 2 = 320 bytes make 153718.
    // This is an ASSERT because the checks below index into the file.
    ASSERT_EQ(file.size(), 14u + 40u + 64u + 320u * 480u)
        << "run the build first: it draws " << shipped_dir() / "Welcome.bmp";
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(header_field(file, 2, 4), file.size());
    EXPECT_EQ(header_field(file, 18, 4), 640u);
    EXPECT_EQ(header_field(file, 22, 4), 480u);
    EXPECT_EQ(header_field(file, 26, 2), 1u);
    EXPECT_EQ(header_field(file, 28, 2), 4u);
    EXPECT_EQ(header_field(file, 30, 4), 0u) << "uncompressed";

    write_bytes("Welcome.bmp", file);
    // A copy taken before the call, so that the comparisons below are with the old settings: bmp
    // has to leave them as they were.
    const CanvasSettings settings = canvas().settings;
    bmp("Welcome.bmp", 0, 0);
    EXPECT_TRUE(shows(expected_screen(file, nullptr)));
    EXPECT_EQ(wherex(), 1) << "no message";
    EXPECT_EQ(wherey(), 1);
    EXPECT_EQ(canvas().settings.color, settings.color);
    EXPECT_EQ(canvas().settings.fill_color, settings.fill_color);
    EXPECT_EQ(canvas().settings.text_size, settings.text_size);
    EXPECT_TRUE(matches_golden("welcome", current_picture()));
}

// The lambdas stored in make must capture nothing, since only such lambdas convert to a plain
// function pointer.
struct MessageCase {
    const char* what;
    void (*make)();
    const char* name;  // passed to bmp
    const char* message;
};

const MessageCase message_cases[] = {
    {"no file", [] {}, "Welcome.bmp", not_found},
    {"a directory", [] { std::filesystem::create_directory("Welcome.bmp"); }, "Welcome.bmp", not_found},
    {"another missing name", [] {}, "Other.bmp", not_found},
    {"eight bits a pixel",
     [] {
         // One byte a pixel: 64 * 40 = 2560, and 64 is already a multiple of four, so the rows
         // need no padding.
         write_bytes("Welcome.bmp", make_bmp({.width = 64, .height = 40, .bpp = 8, .pixels = patterned_bytes(2560)}));
     },
     "Welcome.bmp", not_16_colours},
    {"an empty file", [] { write_file("Welcome.bmp", ""); }, "Welcome.bmp", not_16_colours},
    {"a file of ten bytes", [] { write_file("Welcome.bmp", "BM\x10\x00\x00\x00\x00\x00\x00\x00"); }, "Welcome.bmp",
     not_16_colours},
    {"a good picture by another case of the name", [] { write_bytes("WELCOME.BMP", small_picture()); }, "Welcome.bmp",
     nullptr},
};

TEST_F(WelcomeTest, MessagesStandOverTheCanvasAfterThePicture) {
    for (const MessageCase& c : message_cases) {
        SCOPED_TRACE(c.what);
        // Both spellings go, since an earlier case may have left either one. remove_all also takes
        // a directory and does not mind a missing name.
        std::filesystem::remove_all("Welcome.bmp");
        std::filesystem::remove_all("WELCOME.BMP");
        c.make();
        open_canvas();
        // Stays empty when there is no regular file under either name, as with the directory, and
        // the expected screen is then the message alone.
        std::vector<std::uint8_t> file;
        for (const char* name : {"Welcome.bmp", "WELCOME.BMP"}) {
            if (std::filesystem::is_regular_file(name)) file = bytes_of(read_whole_file(name));
        }
        const Canvas expected = expected_screen(file, c.message);
        bmp(c.name, 0, 0);
        EXPECT_TRUE(shows(expected));
        // The cursor starts at column 1, so the 25 characters of not_16_colours should leave it at
        // column 26.
        const int length = c.message == nullptr ? 0 : static_cast<int>(std::string(c.message).size());
        EXPECT_EQ(wherex(), 1 + length) << "the message has no line end";
        EXPECT_EQ(wherey(), 1);
    }
}

TEST_F(WelcomeTest, UnreadableFileIsNotFound) {
    write_bytes("Welcome.bmp", small_picture());
    ::chmod("Welcome.bmp", 0);
    const auto before = directory_contents();
    std::string why_not;
    // Mode 0 does not keep root from reading a file, so the check runs in a child that has given
    // up root. Where that cannot be done, the result is empty and the test is skipped.
    const auto result = run_in_child(
        [] {
            open_canvas();
            bmp("Welcome.bmp", 0, 0);
            const Canvas seen = canvas();
            if (wherex() != 30 || wherey() != 1) return 1;
            return seen.pixels == expected_screen({}, not_found).pixels ? 0 : 2;
        },
        Privileges::give_up_root, why_not);
    if (!result) GTEST_SKIP() << why_not;
    EXPECT_EQ(*result, 0) << "1: the message is not where it belongs, 2: the screen differs";
    EXPECT_EQ(directory_contents(), before);
}

TEST_F(WelcomeTest, PipeInPlaceOfTheFileIsReadWithoutWaiting) {
    // Opening a pipe for reading normally blocks until a writer comes, and none does here. Opened
    // without waiting, it gives end of file at once, so the outcome expected is that of an empty
    // file.
    ASSERT_EQ(::mkfifo("Welcome.bmp", 0644), 0);
    std::string why_not;
    const auto result = run_in_child(
        [] {
            open_canvas();
            bmp("Welcome.bmp", 0, 0);
            return canvas().pixels == expected_screen({}, not_16_colours).pixels ? 0 : 1;
        },
        Privileges::keep, why_not);
    ASSERT_TRUE(result) << why_not;
    EXPECT_EQ(*result, 0) << "255: the reader waited for a writer or died";
}

// Each length of the file, from nothing to the whole picture: the bytes that
// are there are drawn where they belong, the rest as missing bytes.
void expect_every_truncation(const std::vector<std::uint8_t>& whole, const std::vector<std::size_t>& lengths) {
    for (const std::size_t length : lengths) {
        SCOPED_TRACE(::testing::Message() << "length " << length);
        const std::span<const std::uint8_t> file(whole.data(), length);
        write_bytes("Welcome.bmp", file);
        open_canvas();
        // The bits per pixel are the two bytes at offset 28. With 29 bytes the low one, 4, is
        // present and the picture already counts as 16-colour, as the start-up test also expects.
        const bool sixteen_colours = header_field(file, 28, 2) == 4;
        const Canvas expected = expected_screen(file, sixteen_colours ? nullptr : not_16_colours);
        bmp("Welcome.bmp", 0, 0);
        // Stops at the first length that fails, rather than reporting the same fault again for the
        // lengths after it.
        ASSERT_TRUE(shows(expected));
    }
}

TEST_F(WelcomeTest, SmallPictureTruncatedAtEveryLength) {
    const std::vector<std::uint8_t> whole = small_picture();
    std::vector<std::size_t> lengths;
    // The bound is inclusive, so the last round reads the uncut picture.
    for (std::size_t length = 0; length <= whole.size(); ++length) lengths.push_back(length);
    expect_every_truncation(whole, lengths);
}

TEST_F(WelcomeTest, ShippedPictureTruncatedThroughItsHeadersAndAcrossItsRows) {
    const std::vector<std::uint8_t> whole = shipped_picture();
    // The pixels start at 14 + 40 + 64 = 118. The check also keeps size() - 1 below from wrapping
    // round on an empty file.
    ASSERT_GT(whole.size(), 118u) << "run the build first: it draws " << shipped_dir() / "Welcome.bmp";
    std::vector<std::size_t> lengths;
    // Every length through the 30-byte header, then through the palette and
    // across the rows.
    for (std::size_t length = 0; length <= 31; ++length) lengths.push_back(length);
    for (std::size_t length = 39; length <= 119; length += 8) lengths.push_back(length);
    // 7919 is 24 rows of 320 bytes and 239 more, so the cuts fall at different places within a
    // row. For the full 153718 bytes this gives 20 lengths.
    for (std::size_t length = 120; length < whole.size(); length += 7919) lengths.push_back(length);
    lengths.push_back(whole.size() - 1);
    expect_every_truncation(whole, lengths);
}

TEST_F(WelcomeTest, HugeSparseFileWithAHugeHeaderIsReadOnlyAsFarAsTheCanvasNeeds) {
    // A top-down picture of 2^31 rows of a million pixels in a file of 1 GiB
    // that is all hole after its headers: the rows on the canvas lie in the
    // hole, so every pixel is drawn in colour 0.
    write_bytes("Welcome.bmp", make_bmp({.width = 1000000, .height = 0x80000000U, .pixels = {}}));
    // Lengthening the file this way leaves a hole that reads as zeros. A row takes 500000 bytes,
    // so the 480 rows on the canvas end near 240 million, well inside 1 GiB.
    ASSERT_EQ(::truncate("Welcome.bmp", off_t{1} << 30), 0);
    // The canvas is first filled with colour 9, because pixels drawn in colour 0 could not be told
    // from untouched ones on a black canvas.
    setfillstyle(1, 9);
    bar(0, 0, 639, 479);
    bmp("Welcome.bmp", 0, 0);
    for (int y = 0; y < canvas_height; ++y) {
        for (int x = 0; x < canvas_width; ++x) ASSERT_EQ(canvas().at(x, y), 0) << x << ", " << y;
    }
    EXPECT_EQ(wherex(), 1);
}

// Whatever stands in place of the picture, the start-up waits for a key and
// goes on to the menu, and Esc there ends the run normally.
TEST_F(WelcomeTest, StartUpGoesOnToTheMenuWhateverThePictureFile) {
    const std::vector<std::uint8_t> whole = shipped_picture();
    ASSERT_GT(whole.size(), 118u) << "run the build first: it draws " << shipped_dir() / "Welcome.bmp";
    struct StartCase {
        const char* what;
        // Unlike the table of messages, some of these lambdas capture whole, which a plain
        // function pointer cannot hold.
        std::function<void()> make;
        const char* message;
    };
    const StartCase cases[] = {
        {"the shipped picture", [&] { write_bytes("Welcome.bmp", whole); }, nullptr},
        {"no file", [] {}, not_found},
        {"a directory", [] { std::filesystem::create_directory("Welcome.bmp"); }, not_found},
        {"an empty file", [] { write_file("Welcome.bmp", ""); }, not_16_colours},
        {"the header cut at 29 bytes",
         [&] { write_bytes("Welcome.bmp", std::span<const std::uint8_t>(whole.data(), 29)); }, nullptr},
        {"half the picture",
         [&] { write_bytes("Welcome.bmp", std::span<const std::uint8_t>(whole.data(), whole.size() / 2)); }, nullptr},
        {"eight bits a pixel",
         [] { write_bytes("Welcome.bmp", make_bmp({.width = 640, .height = 480, .bpp = 8, .pixels = {}})); },
         not_16_colours},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("Welcome.bmp");
        c.make();
        reset_program();
        // Taken after make has put the file in place, so that only changes made by the run itself
        // count.
        const auto before = directory_contents();
        ScriptHost script;
        // The first key ends the wait at the welcome picture; 27 is Esc, which leaves the menu.
        script.key('a').key(27);
        EXPECT_EQ(run_with(script, [] { main(); }), 0) << "the run ends through Esc";
        EXPECT_EQ(directory_contents(), before) << "a file changed";
        // An ASSERT, because both snapshots are indexed below.
        ASSERT_EQ(script.snapshots.size(), 2u) << "the welcome wait and the menu";
        const Snapshot& welcome = script.snapshots[0];
        EXPECT_TRUE(welcome.graphics);
        const int length = c.message == nullptr ? 0 : static_cast<int>(std::string(c.message).size());
        EXPECT_EQ(welcome.console.cursor_x, 1 + length);
        EXPECT_TRUE(script.snapshots[1].graphics);
        // The menu holds one sprite image while it waits, and the count after the run must be back
        // to 0.
        EXPECT_EQ(script.snapshots[1].sprite_images, 1);
        EXPECT_EQ(testing::sprite_images(), 0) << "the run released the sprite at its end";
    }
}

}  // namespace
}  // namespace obrobka::testing
