// The welcome picture's reader on any file held in memory.
//
// Promises checked:
//  - every pixel written lies on the 640x480 canvas, in a colour 0..15, and
//    no pixel is written twice, so at most 640x480 pixels are set;
//  - the file is read forwards only, each byte at most once, so no more
//    bytes are read than the file holds, and no read goes outside it (the
//    reader sees the bytes through a span of exactly the file's length);
//  - the pixels are those of a plain reading of the rows, byte by byte, in
//    the fixed colour table, wherever that reading is small enough to make.
//
// The picture is drawn at (0, 0), as at start-up, and once more at a point
// taken from the header's reserved field, which the reader never looks at:
// this moves pictures across every edge of the canvas without changing them.

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "files/bmp_reader.h"
#include "fuzz_check.h"
#include "screen/canvas.h"

namespace {

using obrobka::BmpHeader;
using obrobka::canvas_height;
using obrobka::canvas_width;

constexpr int unset = -1;

struct Drawing {
    std::vector<int> pixels = std::vector<int>(static_cast<std::size_t>(canvas_width * canvas_height), unset);
    std::size_t writes = 0;
};

obrobka::PixelWriter recorder(Drawing& drawing) {
    return [&drawing](int x, int y, int color) {
        FUZZ_CHECK(x >= 0 && x < canvas_width && y >= 0 && y < canvas_height, "pixel (%d, %d) is off the canvas", x, y);
        FUZZ_CHECK(color >= 0 && color < 16, "colour %d at (%d, %d)", color, x, y);
        int& pixel = drawing.pixels[static_cast<std::size_t>(y * canvas_width + x)];
        FUZZ_CHECK(pixel == unset, "pixel (%d, %d) written twice", x, y);
        pixel = color;
        ++drawing.writes;
    };
}

// The bytes of the file, handed out only forwards and only once each.
struct ForwardReads {
    std::span<const std::uint8_t> file;
    std::uint64_t next_allowed = 0;
    std::uint64_t inside = 0;  // reads of bytes the file holds
    std::uint64_t outside = 0; // reads past its end

    int operator()(std::uint64_t position) {
        FUZZ_CHECK(position >= next_allowed, "byte %llu read after byte %llu",
                   static_cast<unsigned long long>(position), static_cast<unsigned long long>(next_allowed - 1));
        next_allowed = position + 1;
        if (position >= file.size()) {
            ++outside;
            return -1;
        }
        ++inside;
        return file[position];
    }
};

// The rows as the file lays them out, every byte of every row read in turn,
// each pixel drawn through the colour table when it lands on the canvas.
// Only made when the rows hold few enough bytes.
bool plain_reading(const BmpHeader& header, std::span<const std::uint8_t> file, int x0, int y0, Drawing& drawing) {
    const std::uint64_t width = header.width;
    const bool top_down = header.height >= 0x80000000U;
    const std::uint64_t rows = top_down ? (std::uint64_t{1} << 32) - header.height : header.height;
    const std::uint64_t row_bytes = (width + 7) / 8 * 4;
    constexpr std::uint64_t budget = 1 << 18;
    if (rows == 0 || width == 0) return true;  // nothing to draw
    if (row_bytes > budget / rows) return false;
    for (std::uint64_t i = 0; i < rows; ++i) {
        const std::int64_t y = top_down ? y0 + static_cast<std::int64_t>(i) : y0 + static_cast<std::int64_t>(rows - 1 - i);
        std::int64_t x = x0;
        std::uint64_t drawn = 0;
        for (std::uint64_t j = 0; j < row_bytes; ++j) {
            const std::uint64_t position = header.offset + i * row_bytes + j;
            const int byte = position < file.size() ? file[position] : 255;
            for (const int value : {byte >> 4, byte & 15}) {
                if (drawn >= width) break;
                if (x >= 0 && x < canvas_width && y >= 0 && y < canvas_height) {
                    drawing.pixels[static_cast<std::size_t>(y * canvas_width + x)] =
                        obrobka::bmp_colors[static_cast<std::size_t>(value)];
                }
                ++x;
                ++drawn;
            }
        }
    }
    return true;
}

void check_at(std::span<const std::uint8_t> file, int x0, int y0) {
    ForwardReads reads{file};
    const obrobka::ByteAt byte_at = [&reads](std::uint64_t position) { return reads(position); };
    Drawing drawing;
    const BmpHeader header = obrobka::read_bmp_header(byte_at);
    FUZZ_CHECK(reads.inside == std::min(file.size(), obrobka::bmp_header_bytes) && reads.outside <= 1,
               "the header took %llu reads", static_cast<unsigned long long>(reads.inside + reads.outside));
    // The pixels may start anywhere, the header included.
    reads = ForwardReads{file};
    obrobka::draw_bmp_pixels(header, byte_at, x0, y0, recorder(drawing));
    FUZZ_CHECK(drawing.writes <= static_cast<std::size_t>(canvas_width * canvas_height), "%zu pixels written",
               drawing.writes);
    FUZZ_CHECK(reads.inside <= file.size(), "%llu reads of a file of %zu bytes",
               static_cast<unsigned long long>(reads.inside), file.size());
    // Every read byte gives at least one pixel on the canvas.
    FUZZ_CHECK(reads.inside + reads.outside <= drawing.writes, "%llu bytes read for %zu pixels",
               static_cast<unsigned long long>(reads.inside + reads.outside), drawing.writes);

    // The reader for a whole file in memory gives the same picture.
    Drawing whole;
    const BmpHeader same = obrobka::draw_bmp(file, x0, y0, recorder(whole));
    FUZZ_CHECK(same.width == header.width && same.height == header.height && same.offset == header.offset &&
                   same.bpp == header.bpp,
               "the two readings took different headers");
    FUZZ_CHECK(whole.pixels == drawing.pixels, "the reading of the whole file draws another picture");

    Drawing plain;
    if (plain_reading(header, file, x0, y0, plain)) {
        for (std::size_t i = 0; i < plain.pixels.size(); ++i) {
            FUZZ_CHECK(plain.pixels[i] == drawing.pixels[i], "pixel (%zu, %zu) is %d, the rows give %d",
                       i % canvas_width, i / canvas_width, drawing.pixels[i], plain.pixels[i]);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy, so that a read past the file's end is a read past the
    // end of its allocation.
    const std::vector<std::uint8_t> file(data, data + size);
    const std::span<const std::uint8_t> bytes(file);
    check_at(bytes, 0, 0);

    std::array<std::uint8_t, obrobka::bmp_header_bytes> header{};
    std::copy_n(file.begin(), std::min(file.size(), header.size()), header.begin());
    const auto x0 = static_cast<std::int16_t>(header[6] | header[7] << 8);
    const auto y0 = static_cast<std::int16_t>(header[8] | header[9] << 8);
    if (x0 != 0 || y0 != 0) check_at(bytes, x0, y0);
    return 0;
}
