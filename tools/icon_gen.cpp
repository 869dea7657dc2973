// Draws the desktop icon with the program's own canvas: the logo figure of
// the main menu, yellow on the menu's dark blue, in a 64x64 square cut from
// the canvas, and writes it as an indexed PNG, enlarged by whole pixels to
// the size asked for.
//
// Usage: icon_gen OUTPUT.png SIZE   (SIZE a multiple of 64)

#include <cstdio>
#include <cstdlib>
#include <string>

#include "screen/canvas.h"
#include "screen/graph_mode.h"
#include "host/picture.h"
#include "host/png/png_image.h"
#include "shell/shell.h"

namespace {

using namespace obrobka;

// The square around the logo figure, which lis draws about (57, 70) with
// an amplitude of 30 pixels and lines 2 pixels thick.
constexpr int left = 25;
constexpr int top = 38;
constexpr int side = 64;

}  // namespace

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[2]) : 0;
    if (size < side || size % side != 0) {
        std::fprintf(stderr, "usage: icon_gen OUTPUT.png SIZE (a multiple of %d)\n", side);
        return 2;
    }
    initgraph(nullptr, nullptr, "");
    setfillstyle(1, 1);
    bar(left, top, left + side - 1, top + side - 1);
    setcolor(9);
    setlinestyle(0, 0, 1);
    rectangle(left, top, left + side - 1, top + side - 1);
    setcolor(14);
    lis();

    Picture canvas_picture;
    render_canvas(canvas_picture);
    const int scale = size / side;
    Picture icon;
    icon.width = size;
    icon.height = size;
    icon.pixels.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            icon.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] =
                canvas_picture.pixels[static_cast<std::size_t>(top + y / scale) * canvas_width +
                                      static_cast<std::size_t>(left + x / scale)];
        }
    }
    std::string error;
    if (!write_png(argv[1], icon, error)) {
        std::fprintf(stderr, "icon_gen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
