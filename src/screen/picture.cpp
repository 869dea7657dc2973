/*
 * Turns the screen state into one palette index per pixel, row by row from the top: canvas pixels
 * with the background filled in, or console cells drawn from the font. Both renderers set the size
 * and every pixel of the picture they get, so one Picture can be used again and again.
 * current_picture chooses by whether the canvas is open.
 */
#include "screen/picture.h"

#include "screen/canvas.h"
#include "screen/console.h"
#include "screen/font.h"

namespace obrobka {

void render_canvas(Picture& out) {
    const Canvas& c = canvas();
    out.width = canvas_width;
    out.height = canvas_height;
    out.graphics = true;
    out.pixels.resize(static_cast<std::size_t>(canvas_width) * canvas_height);
    const auto background = static_cast<std::uint8_t>(c.settings.background & 15);
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        const std::uint8_t color = c.pixels[i];
        // Colour 0 is resolved at each rendering, so a new background setting also recolours what
        // was drawn before.
        out.pixels[i] = color == 0 ? background : color;
    }
}

void render_console(Picture& out, bool cursor_on) {
    const Console& con = console();
    constexpr int cell_width = 8;
    constexpr int cell_height = 16;
    out.width = console_columns * cell_width;
    out.height = console_rows * cell_height;
    out.graphics = false;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int row = 1; row <= console_rows; ++row) {
        for (int column = 1; column <= console_columns; ++column) {
            const Cell& cell = con.at(column, row);
            const bool cursor_here = cursor_on && column == con.cursor_x && row == con.cursor_y;
            for (int line = 0; line < cell_height; ++line) {
                std::uint8_t bits = font8x16[cell.character][line];
                // The cursor is the bottom two lines of the cell, 14 and 15, in its foreground
                // colour.
                if (cursor_here && line >= cell_height - 2) bits = 0xFF;
                std::uint8_t* target =
                    &out.pixels[static_cast<std::size_t>(((row - 1) * cell_height + line) * out.width +
                                                         (column - 1) * cell_width)];
                for (int bit = 0; bit < cell_width; ++bit) {
                    // The highest bit of a font byte is the leftmost pixel.
                    target[bit] = (bits & (0x80 >> bit)) != 0 ? cell.foreground : cell.background;
                }
            }
        }
    }
}

Picture current_picture() {
    Picture picture;
    if (canvas().open) {
        render_canvas(picture);
    } else {
        // The cursor is left out, so the result does not depend on the blink.
        render_console(picture, false);
    }
    return picture;
}

}  // namespace obrobka
