// The welcome picture's reader on any file held in memory.
//
// Promises checked:
//  - every pixel written lies on the 640x480 canvas, in a colour 0..15, and
//    no pixel is written twice, so at most 640x480 pixels are set;
//  - the file is read forwards only, each byte at most once, so no more
//    bytes are read than the file holds, and no read goes outside it (the
//    reader sees the bytes through a span of exactly the file's length);
//  - every byte read gives at least one pixel on the canvas, so the work is
//    bounded by the canvas, not by the header;
//  - the reader of a whole file in memory writes the same pixels in the same
//    order;
//  - the pixels are those of a plain reading of the rows, byte by byte, in
//    the fixed colour table, wherever that reading is small enough to make.
//
// The picture is drawn at (0, 0), as at start-up, and once more at a point
// taken from the header's reserved field, which the reader never looks at:
// this moves pictures across every edge of the canvas without changing them.
//
// Speed: a reading costs a pixel write for every pixel that lands on the
// canvas, and a whole canvas takes milliseconds under the sanitizers. Where
// more than a corner's worth of the picture would land, the origin moves
// right and down until only its top-left corner of at most corner x corner
// pixels does: the header's fields, however large, still go through all of
// the reader's clipping, and every check holds as before, at a few hundred
// pixels a reading instead of 307,200. The drawing is never cleared between
// inputs (each pixel carries the number of the reading that wrote it).

#include <algorithm>
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "files/bmp_reader.h"
#include "fuzz_check.h"
#include "screen/canvas.h"
#include "support/shortcuts.h"

namespace {

using obrobka::BmpHeader;
using obrobka::canvas_height;
using obrobka::canvas_width;

constexpr std::size_t canvas_pixels = static_cast<std::size_t>(canvas_width) * canvas_height;

// The pixels one reading wrote: a colour and the number of the reading that
// wrote it, so that nothing has to be cleared between readings. A hash of the
// writes in their order tells two readings apart.
struct Drawing {
    std::vector<std::uint32_t> stamps = std::vector<std::uint32_t>(canvas_pixels, 0);
    std::vector<std::uint8_t> colors = std::vector<std::uint8_t>(canvas_pixels, 0);
    std::uint32_t reading = 0;
    std::size_t writes = 0;
    std::uint64_t hash = 0;

    void start() {
        ++reading;
        writes = 0;
        hash = 0;
    }
    bool written(int x, int y, int& color) const {
        const std::size_t at = static_cast<std::size_t>(y) * canvas_width + static_cast<std::size_t>(x);
        color = colors[at];
        return stamps[at] == reading;
    }
};

std::uint64_t next_hash(std::uint64_t hash, int x, int y, int color) {
    const auto pixel = static_cast<std::uint64_t>((y * canvas_width + x) * 16 + color);
    return (hash ^ pixel) * 0x100000001B3ULL;
}

// Checks and keeps every pixel written.
obrobka::PixelWriter recorder(Drawing& drawing) {
    return [&drawing](int x, int y, int color) {
        FUZZ_CHECK(x >= 0 && x < canvas_width && y >= 0 && y < canvas_height, "pixel (%d, %d) is off the canvas", x, y);
        FUZZ_CHECK(color >= 0 && color < 16, "colour %d at (%d, %d)", color, x, y);
        const std::size_t at = static_cast<std::size_t>(y) * canvas_width + static_cast<std::size_t>(x);
        FUZZ_CHECK(drawing.stamps[at] != drawing.reading, "pixel (%d, %d) written twice", x, y);
        drawing.stamps[at] = drawing.reading;
        drawing.colors[at] = static_cast<std::uint8_t>(color);
        ++drawing.writes;
        drawing.hash = next_hash(drawing.hash, x, y, color);
    };
}

// Only counts and hashes the writes.
obrobka::PixelWriter hasher(std::size_t& writes, std::uint64_t& hash) {
    return [&writes, &hash](int x, int y, int color) {
        ++writes;
        hash = next_hash(hash, x, y, color);
    };
}

// The bytes of the file, handed out only forwards and only once each.
struct ForwardReads {
    std::span<const std::uint8_t> file;
    std::uint64_t next_allowed = 0;
    std::uint64_t inside = 0;   // reads of bytes the file holds
    std::uint64_t outside = 0;  // reads past its end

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
// each pixel that lands on the canvas drawn through the colour table. It
// must give exactly the pixels of the drawing. Only made when the rows hold
// few enough bytes; false when not made.
bool matches_plain_reading(const BmpHeader& header, std::span<const std::uint8_t> file, int x0, int y0,
                           const Drawing& drawing) {
    const std::uint64_t width = header.width;
    const bool top_down = header.height >= 0x80000000U;
    const std::uint64_t rows = top_down ? (std::uint64_t{1} << 32) - header.height : header.height;
    const std::uint64_t row_bytes = (width + 7) / 8 * 4;
    constexpr std::uint64_t budget = 1 << 14;
    std::size_t on_canvas = 0;
    if (rows != 0 && width != 0) {
        if (row_bytes > budget / rows) return false;
        for (std::uint64_t i = 0; i < rows; ++i) {
            const std::int64_t y =
                top_down ? y0 + static_cast<std::int64_t>(i) : y0 + static_cast<std::int64_t>(rows - 1 - i);
            std::int64_t x = x0;
            std::uint64_t drawn = 0;
            for (std::uint64_t j = 0; j < row_bytes; ++j) {
                const std::uint64_t position = header.offset + i * row_bytes + j;
                const int byte = position < file.size() ? file[position] : 255;
                for (const int value : {byte >> 4, byte & 15}) {
                    if (drawn >= width) break;
                    if (x >= 0 && x < canvas_width && y >= 0 && y < canvas_height) {
                        const int expected = obrobka::bmp_colors[static_cast<std::size_t>(value)];
                        int color = 0;
                        const bool written = drawing.written(static_cast<int>(x), static_cast<int>(y), color);
                        FUZZ_CHECK(written && color == expected, "pixel (%lld, %lld) is %d, the rows give %d",
                                   static_cast<long long>(x), static_cast<long long>(y), written ? color : -1,
                                   expected);
                        ++on_canvas;
                    }
                    ++x;
                    ++drawn;
                }
            }
        }
    }
    FUZZ_CHECK(on_canvas == drawing.writes, "%zu pixels drawn, the rows give %zu", drawing.writes, on_canvas);
    return true;
}

void check_at(std::span<const std::uint8_t> file, int x0, int y0) {
    static Drawing drawing;
    ForwardReads reads{file};
    const obrobka::ByteAt byte_at = [&reads](std::uint64_t position) { return reads(position); };
    const BmpHeader header = obrobka::read_bmp_header(byte_at);
    FUZZ_CHECK(reads.inside == std::min(file.size(), obrobka::bmp_header_bytes) && reads.outside <= 1,
               "the header took %llu reads", static_cast<unsigned long long>(reads.inside + reads.outside));

    // The pixels may start anywhere, the header included.
    reads = ForwardReads{file};
    drawing.start();
    obrobka::draw_bmp_pixels(header, byte_at, x0, y0, recorder(drawing));
    FUZZ_CHECK(drawing.writes <= canvas_pixels, "%zu pixels written", drawing.writes);
    FUZZ_CHECK(reads.inside <= file.size(), "%llu reads of a file of %zu bytes",
               static_cast<unsigned long long>(reads.inside), file.size());
    // Every byte read gives at least one pixel on the canvas.
    FUZZ_CHECK(reads.inside + reads.outside <= drawing.writes, "%llu bytes read for %zu pixels",
               static_cast<unsigned long long>(reads.inside + reads.outside), drawing.writes);

    // The reader of a whole file in memory writes the same pixels in the
    // same order.
    std::size_t writes = 0;
    std::uint64_t hash = 0;
    const BmpHeader same = obrobka::testing::draw_bmp(file, x0, y0, hasher(writes, hash));
    FUZZ_CHECK(same.width == header.width && same.height == header.height && same.offset == header.offset &&
                   same.bpp == header.bpp,
               "the two readings took different headers");
    FUZZ_CHECK(writes == drawing.writes && hash == drawing.hash, "the reading of the whole file draws another picture");

    matches_plain_reading(header, file, x0, y0, drawing);
}

// The picture's top-left corner at most corner pixels wide and high is what
// a reading may put on the canvas.
constexpr std::int64_t corner = 48;

std::uint32_t field(const std::array<std::uint8_t, obrobka::bmp_header_bytes>& header, std::size_t at) {
    return static_cast<std::uint32_t>(header[at] | header[at + 1] << 8 | header[at + 2] << 16) |
           static_cast<std::uint32_t>(header[at + 3]) << 24;
}

// How many of length cells starting at origin lie within 0..limit-1.
std::int64_t on_canvas(std::int64_t length, std::int64_t origin, std::int64_t limit) {
    return std::max<std::int64_t>(0, std::min(length, limit - origin) - std::max<std::int64_t>(0, -origin));
}

// The origin itself, or, where too much of the picture would land, one far
// enough right and down that only a corner of it does.
std::pair<int, int> cheap_origin(const std::array<std::uint8_t, obrobka::bmp_header_bytes>& header, int x0, int y0) {
    const std::int64_t width = field(header, 18);
    const std::uint32_t height = field(header, 22);
    const std::int64_t rows = height >= 0x80000000U ? (std::int64_t{1} << 32) - height : std::int64_t{height};
    if (on_canvas(width, x0, canvas_width) * on_canvas(rows, y0, canvas_height) <= corner * corner) return {x0, y0};
    return {std::max<int>(x0, static_cast<int>(canvas_width - corner)),
            std::max<int>(y0, static_cast<int>(canvas_height - corner))};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy, so that a read past the file's end is a read past the
    // end of its allocation.
    const std::vector<std::uint8_t> file(data, data + size);
    const std::span<const std::uint8_t> bytes(file);
    std::array<std::uint8_t, obrobka::bmp_header_bytes> header{};
    std::copy_n(file.begin(), std::min(file.size(), header.size()), header.begin());

    const auto [x, y] = cheap_origin(header, 0, 0);
    check_at(bytes, x, y);
    const auto x0 = static_cast<std::int16_t>(header[6] | header[7] << 8);
    const auto y0 = static_cast<std::int16_t>(header[8] | header[9] << 8);
    if (x0 != 0 || y0 != 0) {
        const auto [moved_x, moved_y] = cheap_origin(header, x0, y0);
        check_at(bytes, moved_x, moved_y);
    }
    return 0;
}
