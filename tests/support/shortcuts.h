#pragma once
// Shortcuts that only the tests need, over the program's own functions:
// several keys queued at once, the sprite's image count, the report's clock
// fixed, a whole window scaled, a BMP file drawn from memory. Without
// GoogleTest, so that the fuzz targets and benchmarks take them too.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "files/bmp_reader.h"
#include "host/scaler.h"
#include "processing/processing.h"
#include "screen/keyboard.h"
#include "widgets/arrow.h"

namespace obrobka::testing {

// Each byte a code, queued as the window queues a key's codes.
inline void push_keys(std::string_view codes) {
    for (const char c : codes) push_key(static_cast<std::uint8_t>(c));
}

// How many sprite images exist (0 or 1).
inline int sprite_images() { return sprite.live_images; }

// Where write_report takes the time from; nullptr restores the system clock.
inline void set_report_clock(ReportClock clock) { processing_state.report_clock = clock; }

// A whole window of width x height pixels, rows pitch pixels apart: the
// picture at its placement, black around it.
inline void scale_picture(const Picture& picture, std::uint32_t* pixels, int width, int height, std::size_t pitch,
                          Fit fit = Fit::sharp) {
    Scaler scaler(fit);
    scaler.draw(picture, pixels, width, height, pitch, {0, height});
}

// A BMP file held in memory, drawn through put with its top-left corner at
// (x0, y0); returns its header. Bytes past the end read as missing.
inline BmpHeader draw_bmp(std::span<const std::uint8_t> file, int x0, int y0, const PixelWriter& put) {
    const ByteAt byte_at = [file](std::uint64_t position) -> int {
        return position < file.size() ? file[position] : -1;
    };
    const BmpHeader header = read_bmp_header(byte_at);
    draw_bmp_pixels(header, byte_at, x0, y0, put);
    return header;
}

}  // namespace obrobka::testing
