#include "host/picture.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "screen/canvas.h"
#include "screen/console.h"
#include "screen/font.h"

namespace obrobka {

void render_canvas(Picture& out) {
    const Canvas& c = canvas();
    out.width = canvas_width;
    out.height = canvas_height;
    out.graphics = true;
    constexpr std::size_t count = static_cast<std::size_t>(canvas_width) * canvas_height;
    out.pixels.resize(count);
    const auto background = static_cast<std::uint8_t>(c.settings.background & 15);
    // A copy, then colour 0 replaced in place: two loops over one buffer at
    // a time, which the compiler turns into vector code.
    std::memcpy(out.pixels.data(), c.pixels.data(), count);
    if (background == 0) return;
    std::uint8_t* pixels = out.pixels.data();
    for (std::size_t i = 0; i < count; ++i) pixels[i] = pixels[i] == 0 ? background : pixels[i];
}

namespace {

// A glyph row of eight pixels, the leftmost in bit 7, as eight bytes in
// memory order: 0xFF where the pixel is set. A cell row is then two masked
// words instead of eight choices.
constexpr std::uint64_t every_byte = 0x0101010101010101;
const std::array<std::uint64_t, 256> glyph_masks = [] {
    std::array<std::uint64_t, 256> masks{};
    for (int bits = 0; bits < 256; ++bits) {
        std::array<std::uint8_t, 8> bytes{};
        for (int bit = 0; bit < 8; ++bit) bytes[static_cast<std::size_t>(bit)] = (bits & (0x80 >> bit)) != 0 ? 0xFF : 0;
        std::memcpy(&masks[static_cast<std::size_t>(bits)], bytes.data(), sizeof(std::uint64_t));
    }
    return masks;
}();

// One console cell into a 640x400 picture, the cursor's two lines with it.
void render_cell(Picture& out, const Cell& cell, int column, int row, bool cursor_here) {
    const std::uint64_t foreground = cell.foreground * every_byte;
    const std::uint64_t background = cell.background * every_byte;
    for (int line = 0; line < cell_height; ++line) {
        std::uint8_t bits = font8x16[cell.character][line];
        if (cursor_here && line >= cell_height - 2) bits = 0xFF;
        std::uint8_t* target = &out.pixels[static_cast<std::size_t>(((row - 1) * cell_height + line) * out.width +
                                                                    (column - 1) * cell_width)];
        const std::uint64_t mask = glyph_masks[bits];
        const std::uint64_t eight = (foreground & mask) | (background & ~mask);
        std::memcpy(target, &eight, sizeof eight);
    }
}

}  // namespace

void render_console(Picture& out, bool cursor_on) {
    const Console& con = console();
    out.width = console_columns * cell_width;
    out.height = console_rows * cell_height;
    out.graphics = false;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int row = 1; row <= console_rows; ++row) {
        for (int column = 1; column <= console_columns; ++column) {
            const bool cursor_here = cursor_on && column == con.cursor_x && row == con.cursor_y;
            render_cell(out, con.at(column, row), column, row, cursor_here);
        }
    }
}

bool render_console_cursor(Picture& out, bool cursor_on) {
    const Console& con = console();
    if (out.graphics || out.width != console_columns * cell_width || out.height != console_rows * cell_height ||
        con.cursor_x < 1 || con.cursor_x > console_columns || con.cursor_y < 1 || con.cursor_y > console_rows) {
        return false;
    }
    render_cell(out, con.at(con.cursor_x, con.cursor_y), con.cursor_x, con.cursor_y, cursor_on);
    return true;
}

Picture current_picture() {
    Picture picture;
    if (canvas().open) {
        render_canvas(picture);
    } else {
        render_console(picture, false);
    }
    return picture;
}

}  // namespace obrobka
