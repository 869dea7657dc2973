// The welcome picture's reader on files made in memory: shapes, positions,
// bad headers and files that end early, each drawn on a canvas that fails on
// any write outside it.

#include "files/bmp_reader.h"

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "files/bmp_fixture.h"
#include "support/shortcuts.h"

namespace obrobka::testing {
namespace {

// The outcome of one run: the canvas as drawn, the header as read, and counts of the byte reads.
// The two pixel_reads fields cover only the drawing step, while reads_past_end counts missing
// bytes from the header step as well.
struct ReaderRun {
    StrictCanvas canvas;
    BmpHeader header;
    std::uint64_t pixel_reads = 0;
    std::uint64_t reads_past_end = 0;
    bool pixel_reads_in_file_order = true;
};

// Draws with the two steps of the reader, counting what it reads.
ReaderRun run_reader(std::span<const std::uint8_t> file, int x0, int y0) {
    ReaderRun run;
    bool in_pixels = false;
    std::uint64_t last = 0;
    // Stands in for a file: a byte's value is 0 to 255, and -1 means there is no such byte.
    // Positions are 64 bits wide because the offset alone can be 0xFFFFFFFF and the rows are added
    // on top of it.
    const ByteAt byte_at = [&](std::uint64_t position) -> int {
        if (in_pixels) {
            // The first pixel read has nothing to be compared with, hence the check on the count.
            // An equal position also clears the flag, so reading the same byte twice in a row
            // fails just as stepping back does.
            if (run.pixel_reads > 0 && position <= last) run.pixel_reads_in_file_order = false;
            last = position;
            ++run.pixel_reads;
        }
        if (position >= file.size()) {
            ++run.reads_past_end;
            return -1;
        }
        return file[position];
    };
    run.header = read_bmp_header(byte_at);
    // Switched on only after the header is complete; header reads would otherwise count towards
    // the limit in expect_bounded and upset the order check.
    in_pixels = true;
    draw_bmp_pixels(run.header, byte_at, x0, y0, [&run](int x, int y, int color) { run.canvas.put(x, y, color); });
    return run;
}

// What every run must keep to, whatever the file: nothing outside the
// canvas (the strict canvas fails the test itself), no pixel twice, and no
// more reading than one canvas of pixels needs.
void expect_bounded(const ReaderRun& run) {
    EXPECT_EQ(run.canvas.outside, 0u);
    EXPECT_LE(run.canvas.most_writes_of_one_pixel(), 1);
    EXPECT_LE(run.canvas.writes, std::uint64_t{bmp_canvas_width} * bmp_canvas_height);
    // One byte more than half the width, since a picture cut at an odd column straddles bytes:
    // with x0 = -1 the canvas shows columns 1 to 640, which lie in bytes 0 to 320, and that is 321
    // bytes for 640 pixels.
    EXPECT_LE(run.pixel_reads, std::uint64_t{bmp_canvas_height} * (bmp_canvas_width / 2 + 1));
    EXPECT_TRUE(run.pixel_reads_in_file_order);
}

// Compares the reader with the fixture's own working-out of the same bytes. Pixels outside the
// picture must still be unwritten, so a stray write inside the canvas fails here although the
// strict canvas accepts it.
void expect_drawn_as_placed(std::span<const std::uint8_t> file, int x0, int y0) {
    const ReaderRun run = run_reader(file, x0, y0);
    expect_bounded(run);
    EXPECT_TRUE(same_canvas(run.canvas.image, expected_canvas(file, x0, y0)));
}

// Bytes one row takes in the file at four bits a pixel, rounded up to a multiple of four. Width 17
// gives 24 / 8 = 3, times 4 = 12 bytes, of which 9 hold pixels.
std::size_t row_bytes(std::uint32_t width) { return (width + 7) / 8 * 4; }

// The caller keeps x and y inside the canvas; x = 640 would give the first pixel of the next row.
// A pixel never drawn comes back as unwritten.
int pixel(const CanvasImage& image, int x, int y) { return image[static_cast<std::size_t>(y * bmp_canvas_width + x)]; }

// A picture's size and the canvas position of its top left corner, which may be negative or beyond
// the canvas.
struct Shape {
    std::uint32_t width;
    std::uint32_t height;
    int x0;
    int y0;
};

class BmpShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(BmpShapes, EveryPixelComesFromItsPlaceInTheFile) {
    const Shape shape = GetParam();
    const std::vector<std::uint8_t> file = make_bmp({.width = shape.width,
                                                     .height = shape.height,
                                                     .pixels = patterned_bytes(row_bytes(shape.width) * shape.height)});
    expect_drawn_as_placed(file, shape.x0, shape.y0);
}

// The places come in pairs around each edge: 17x6 at (639, 479) leaves a single pixel visible,
// while x0 = 640 or x0 = -17 leaves none. 100x600 at y0 = -60 is cut at both top and bottom, and
// 700x3 at x0 = -30 at both sides.
INSTANTIATE_TEST_SUITE_P(WidthsAndPlaces, BmpShapes,
                         ::testing::Values(Shape{1, 5, 0, 0}, Shape{8, 5, 0, 0}, Shape{17, 6, 0, 0},
                                           Shape{100, 9, 3, 4}, Shape{33, 7, 10, 20}, Shape{640, 480, 0, 0},
                                           Shape{641, 481, 0, 0}, Shape{17, 6, -5, -3}, Shape{17, 6, 630, 476},
                                           Shape{17, 6, 639, 479}, Shape{17, 6, 640, 0}, Shape{17, 6, 0, 480},
                                           Shape{17, 6, -17, 0}, Shape{17, 6, 0, -6}, Shape{100, 600, 0, -60},
                                           Shape{700, 3, -30, 100}, Shape{0, 5, 0, 0}, Shape{5, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so a minus sign becomes "m": 17x6 at (-5, -3) is named
                             // 17x6_at_m5_m3.
                             const auto name = [](int v) {
                                 return v < 0 ? "m" + std::to_string(-v) : std::to_string(v);
                             };
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    "_at_" + name(info.param.x0) + "_" + name(info.param.y0);
                         });

TEST(BmpReader, FullCanvasPictureHasItsFirstFileRowAtTheBottom) {
    // A row of 640 pixels is exactly 320 bytes with no padding, so each 320-byte fill below marks
    // one whole row.
    std::vector<std::uint8_t> pixels(row_bytes(640) * 480, 0x77);
    std::fill_n(pixels.begin(), 320, 0x11);      // first row in the file: value 1
    std::fill_n(pixels.end() - 320, 320, 0x22);  // last row: value 2
    const ReaderRun run = run_reader(make_bmp({.width = 640, .height = 480, .pixels = pixels}), 0, 0);
    expect_bounded(run);
    EXPECT_EQ(run.canvas.writes, 640u * 480u);
    for (int x = 0; x < 640; ++x) {
        ASSERT_EQ(pixel(run.canvas.image, x, 479), 4) << x;  // value 1 is red
        ASSERT_EQ(pixel(run.canvas.image, x, 0), 2) << x;    // value 2 is green
        ASSERT_EQ(pixel(run.canvas.image, x, 240), 7) << x;
    }
}

TEST(BmpReader, PixelValuesGoThroughTheFixedTableNotThePicturesPalette) {
    // One row of the sixteen values, left to right; the file's own palette
    // (filled with noise by the fixture) is never looked at.
    std::vector<std::uint8_t> row = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    const ReaderRun run = run_reader(make_bmp({.width = 16, .height = 1, .pixels = row}), 0, 0);
    // Written out rather than taken from canvas_color_of_value: expected_canvas uses that table
    // too, so a mistake in it could go unnoticed in the comparisons of whole canvases.
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int x = 0; x < 16; ++x) EXPECT_EQ(pixel(run.canvas.image, x, 0), expected[x]) << "value " << x;
    EXPECT_EQ(pixel(run.canvas.image, 16, 0), unwritten);
}

TEST(BmpReader, RowPaddingIsReadButNotDrawnSoRowsStayAligned) {
    // Width 100: 50 bytes of pixels and 2 of padding a row. The padding is
    // 0xFF (white); the pixels are value 2 (green). A slant would show white.
    std::vector<std::uint8_t> pixels;
    for (int rowIndex = 0; rowIndex < 20; ++rowIndex) {
        pixels.insert(pixels.end(), 50, 0x22);
        pixels.insert(pixels.end(), 2, 0xFF);
    }
    // Ties the hand-made rows of 50 + 2 bytes to the row length used elsewhere: 107 / 8 = 13,
    // times 4 = 52.
    ASSERT_EQ(row_bytes(100), 52u);
    const ReaderRun run = run_reader(make_bmp({.width = 100, .height = 20, .pixels = pixels}), 0, 0);
    expect_bounded(run);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 100; ++x) ASSERT_EQ(pixel(run.canvas.image, x, y), 2) << x << ", " << y;
        ASSERT_EQ(pixel(run.canvas.image, 100, y), unwritten);
    }
}

TEST(BmpReader, OddWidthLeavesTheLowHalfOfTheLastByteUndrawn) {
    // Width 17: byte 8 of each row holds pixel 16 in its high half.
    std::vector<std::uint8_t> pixels(row_bytes(17) * 2, 0x00);
    // The high half, 9, is pixel 16. The low half, 15, would show up as white at x = 17 if it were
    // drawn.
    pixels[8] = 0x9F;
    pixels[row_bytes(17) + 8] = 0x9F;
    const ReaderRun run = run_reader(make_bmp({.width = 17, .height = 2, .pixels = pixels}), 0, 0);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(pixel(run.canvas.image, 16, y), 12);  // value 9 is light red
        EXPECT_EQ(pixel(run.canvas.image, 17, y), unwritten);
        EXPECT_EQ(pixel(run.canvas.image, 0, y), 0);
    }
    EXPECT_EQ(run.canvas.writes, 34u);
}

TEST(BmpReader, BitsPerPixelOtherThanFourAreDrawnAsFour) {
    for (const std::uint16_t bpp : {0, 1, 8, 24, 32, 65535}) {
        SCOPED_TRACE(bpp);
        const std::vector<std::uint8_t> file =
            make_bmp({.width = 40, .height = 10, .bpp = bpp, .pixels = patterned_bytes(row_bytes(40) * 10)});
        const ReaderRun run = run_reader(file, 0, 0);
        // The header reports the value as it stands in the file, even though drawing takes no
        // notice of it.
        EXPECT_EQ(run.header.bpp, bpp);
        EXPECT_TRUE(same_canvas(run.canvas.image, expected_canvas(file, 0, 0)));
    }
}

TEST(BmpReader, MissingBytesAreWhite) {
    // The offset lies past the end of the file: every pixel is value 15.
    for (const std::uint32_t offset : {118U, 119U, 5000U, 0xFFFFFFFFU}) {
        SCOPED_TRACE(offset);
        // Without pixel data the file stays at 118 bytes whatever the offset, so 118 is already
        // the first missing byte. With 0xFFFFFFFF the second row starts beyond 32 bits; a position
        // wrapped to 32 bits would be 15, inside the header, and its pixels would not be white.
        const ReaderRun run = run_reader(make_bmp({.width = 30, .height = 4, .offset = offset, .pixels = {}}), 0, 0);
        expect_bounded(run);
        EXPECT_EQ(run.canvas.writes, 120u);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 30; ++x) ASSERT_EQ(pixel(run.canvas.image, x, y), 15) << x << ", " << y;
        }
    }
    // The pixel data stops in the middle of the third row from the bottom.
    std::vector<std::uint8_t> pixels(row_bytes(16) * 2 + 3, 0x00);
    const ReaderRun run = run_reader(make_bmp({.width = 16, .height = 5, .pixels = pixels}), 0, 0);
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(pixel(run.canvas.image, x, 4), 0);
        // Rows are 8 bytes here and 19 are present: two full rows at y = 4 and 3, then 3 bytes, or
        // 6 pixels, of the row at y = 2.
        EXPECT_EQ(pixel(run.canvas.image, x, 2), x < 6 ? 0 : 15) << x;
        EXPECT_EQ(pixel(run.canvas.image, x, 0), 15);
    }
}

TEST(BmpReader, FileTruncatedAtEveryByte) {
    const std::vector<std::uint8_t> whole =
        make_bmp({.width = 17, .height = 5, .pixels = patterned_bytes(row_bytes(17) * 5)});
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        SCOPED_TRACE(length);
        // A view of the first length bytes, without a copy; whole has to outlive it.
        const std::span<const std::uint8_t> file(whole.data(), length);
        const ReaderRun run = run_reader(file, 0, 0);
        expect_bounded(run);
        EXPECT_TRUE(same_canvas(run.canvas.image, expected_canvas(file, 0, 0)));
        // The height starts at byte 22. From length 23 on its low byte is there, and the picture
        // is drawn in full, in white where pixel bytes are missing.
        if (length < 22) {
            EXPECT_EQ(run.canvas.writes, 0u) << "no height yet, nothing to draw";
        }
    }
}

TEST(BmpReader, HeaderShorterThanItsThirtyBytesCountsMissingBytesAsZero) {
    const std::vector<std::uint8_t> whole = make_bmp({.width = 0x0203, .height = 0x0102, .bpp = 4, .pixels = {}});
    for (std::size_t length = 0; length < bmp_header_bytes; ++length) {
        SCOPED_TRACE(length);
        const ReaderRun run = run_reader(std::span<const std::uint8_t>(whole.data(), length), 0, 0);
        EXPECT_EQ(run.header.h1, length > 0 ? 'B' : 0);
        // The low byte, 0x03, is at position 18 and the high byte, 0x02, at 19, so a 19-byte file
        // gives half the value. The height follows the same pattern from byte 22.
        EXPECT_EQ(run.header.width, length <= 18 ? 0U : length == 19 ? 0x03U : 0x0203U);
        EXPECT_EQ(run.header.height, length <= 22 ? 0U : length == 23 ? 0x02U : 0x0102U);
        EXPECT_EQ(run.header.bpp, length <= 28 ? 0 : 4);
        expect_bounded(run);
    }
}

TEST(BmpReader, TopDownPictureIsDrawnFromTheTop) {
    // A height of 2^32 - 2 is a top-down picture of two rows: the first row
    // in the file is the top one.
    std::vector<std::uint8_t> pixels(row_bytes(8) * 2, 0x11);
    std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(row_bytes(8)), row_bytes(8), 0x22);
    const ReaderRun run = run_reader(make_bmp({.width = 8, .height = 0xFFFFFFFEU, .pixels = pixels}), 3, 7);
    expect_bounded(run);
    EXPECT_EQ(run.canvas.writes, 16u);
    // Read bottom-up, the two rows would swap and this pixel would be 2 instead of 4.
    EXPECT_EQ(pixel(run.canvas.image, 3, 7), 4);
    EXPECT_EQ(pixel(run.canvas.image, 10, 8), 2);
}

// Header values at and around every limit: the canvas's size, 16 bits and 32
// bits. However large, the work stays within one canvas of pixels.
constexpr std::uint32_t header_values[] = {0,   1,     479,   480,         481,         639,        640,
                                           641, 32767, 32768, 0x7FFFFFFFU, 0x80000000U, 0xFFFFFFFFU};

TEST(BmpReader, EveryWidthAndHeightAtTheLimits) {
    // A fixed amount of data, since pictures of the largest sizes could not be held in memory;
    // what lies beyond it counts as white. As heights, 0x80000000 is 2^31 rows from the top down
    // and 0xFFFFFFFF a single row, while as widths both are plain large numbers.
    const std::vector<std::uint8_t> pixels = patterned_bytes(4096);
    for (const std::uint32_t width : header_values) {
        for (const std::uint32_t height : header_values) {
            SCOPED_TRACE(::testing::Message() << width << " x " << height);
            const std::vector<std::uint8_t> file = make_bmp({.width = width, .height = height, .pixels = pixels});
            expect_drawn_as_placed(file, 0, 0);
        }
    }
}

TEST(BmpReader, OffsetsAndPlacesAtTheLimits) {
    const std::vector<std::uint8_t> pixels = patterned_bytes(8192);
    constexpr int places[][2] = {{0, 0},         {-1, -1},   {639, 479}, {-32768, -32768},
                                 {32767, 32767}, {-700, 90}, {100, -500}};
    constexpr std::uint32_t offsets[] = {0, 1, 30, 481, 32768, 0x80000000U, 0xFFFFFFFFU};
    for (const std::uint32_t offset : offsets) {
        for (const std::uint32_t size : {std::uint32_t{33}, std::uint32_t{641}, 0x80000000U, 0xFFFFFFFFU}) {
            for (const auto& place : places) {
                SCOPED_TRACE(::testing::Message()
                             << "offset " << offset << ", size " << size << ", at " << place[0] << ", " << place[1]);
                std::vector<std::uint8_t> file = make_bmp({.width = size, .height = size, .pixels = pixels});
                // Patched in afterwards because make_bmp puts the pixel data at the offset it is
                // given: 0xFFFFFFFF would make a file of over 4 GB, and 0 would overwrite the
                // headers. The data stays at 118, so small offsets draw header and palette bytes
                // as pixels.
                put_le(file, 10, offset, 4);
                expect_drawn_as_placed(file, place[0], place[1]);
            }
        }
    }
}

TEST(BmpReader, WholeFileInMemoryDrawsTheSameAsTheTwoSteps) {
    // Rows are 28 bytes and only 29 of the 30 are present, so the comparison also covers missing
    // bytes: the picture's top row, at y = 6, is white.
    const std::vector<std::uint8_t> file =
        make_bmp({.width = 50, .height = 30, .bpp = 8, .pixels = patterned_bytes(row_bytes(50) * 29)});
    StrictCanvas whole;
    const BmpHeader header =
        testing::draw_bmp(file, 5, 6, [&whole](int x, int y, int color) { whole.put(x, y, color); });
    EXPECT_EQ(header.bpp, 8);
    EXPECT_EQ(header.width, 50u);
    EXPECT_TRUE(same_canvas(whole.image, run_reader(file, 5, 6).canvas.image));
}

}  // namespace
}  // namespace obrobka::testing
