#pragma once
// The picture the user sees, as colour numbers: the canvas with its
// background applied while graphics is open, else the console rendered in
// its 8x16 font. The window scales it; screenshots and goldens store it.

#include <cstdint>
#include <vector>

namespace obrobka {

struct Picture {
    int width = 0;
    int height = 0;
    bool graphics = false;
    std::vector<std::uint8_t> pixels;  // colour numbers 0..15, row by row
    bool operator==(const Picture&) const = default;
};

// The canvas as shown: 640x480.
void render_canvas(Picture& out);
// The console as shown: 640x400; the cursor cell's lower two scan lines
// take the cell's foreground when cursor_on is set.
void render_console(Picture& out, bool cursor_on);
// Redraws only the console's cursor cell in a picture that render_console
// made of the same cells, for a blink. False (nothing drawn) when the
// picture is no console picture or the cursor stands off the screen.
bool render_console_cursor(Picture& out, bool cursor_on);
// Whichever screen is up now; the console without its cursor.
Picture current_picture();

}  // namespace obrobka
