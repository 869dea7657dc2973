// Draws the desktop icon with the program's own canvas: the logo figure of
// the main menu, yellow on the menu's dark blue, in a 64x64 square cut from
// the canvas, and writes it as an indexed PNG, enlarged by whole pixels to
// the size asked for; or, for the window's own icon, as a C++ source of its
// colour numbers (host/sdl/window_icon.h). The maskable one, for a launcher
// that cuts icons to its own shape, has no frame and sets the figure's
// square in the middle of a 128x128 square of the same blue, so that the
// figure stays inside the circle of 80% of the side that every mask keeps.
//
// Usage: icon_gen OUTPUT.png SIZE [maskable]   (SIZE a multiple of 64, of
//                                               128 for maskable)
//        icon_gen OUTPUT.cpp 64

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/picture.h"
#include "host/png/png_image.h"
#include "screen/canvas.h"
#include "screen/graph_mode.h"
#include "shell/shell.h"

namespace {

using namespace obrobka;

// The square around the logo figure, which lis draws about (57, 70) with
// an amplitude of 30 pixels and lines 2 pixels thick.
constexpr int left = 25;
constexpr int top = 38;
constexpr int side = 64;
constexpr int maskable_side = 2 * side;

// The icon's colour numbers as the array that host/sdl/window_icon.h
// declares, 32 to a line. The tool knows the window only by that source:
// the size it draws is checked against the header's where it is compiled.
int write_source(const std::string& output, const Picture& icon) {
    if (icon.width != side || icon.height != side) {
        std::fprintf(stderr, "icon_gen: the window's icon is %dx%d\n", side, side);
        return 2;
    }
    std::FILE* file = std::fopen(output.c_str(), "w");
    if (file == nullptr) {
        std::perror(output.c_str());
        return 1;
    }
    std::fprintf(file,
                 "// Made by tools/icon_gen: the main menu's logo figure, as the desktop icon.\n"
                 "#include \"host/sdl/window_icon.h\"\n\n"
                 "namespace obrobka {\n\n"
                 "static_assert(window_icon_side == %d, \"tools/icon_gen draws the icon %dx%d\");\n\n"
                 "const std::array<std::uint8_t, window_icon_side * window_icon_side> window_icon_colours = {\n",
                 side, side, side);
    for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
        std::fprintf(file, "%s%d,%s", i % 32 == 0 ? "    " : " ", icon.pixels[i], i % 32 == 31 ? "\n" : "");
    }
    std::fputs("};\n\n}  // namespace obrobka\n", file);
    const bool written = std::ferror(file) == 0;
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "icon_gen: %s not written\n", output.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool maskable = argc == 4 && std::string(argv[3]) == "maskable";
    const int square = maskable ? maskable_side : side;
    const int size = argc == 3 || maskable ? std::atoi(argv[2]) : 0;
    if (size < square || size % square != 0) {
        std::fprintf(stderr, "usage: icon_gen OUTPUT.png SIZE [maskable] (SIZE a multiple of %d, of %d for maskable)\n",
                     side, maskable_side);
        return 2;
    }
    initgraph(nullptr, nullptr, "");
    setfillstyle(1, 1);
    bar(0, 0, canvas_width - 1, canvas_height - 1);
    if (!maskable) {
        setcolor(9);
        setlinestyle(0, 0, 1);
        rectangle(left, top, left + side - 1, top + side - 1);
    }
    setcolor(14);
    lis();

    Picture canvas_picture;
    render_canvas(canvas_picture);
    const int scale = size / square;
    // The square's corner on the canvas; the maskable square reaches past
    // the canvas's left edge, where it is all blue.
    const int from_left = left - (square - side) / 2;
    const int from_top = top - (square - side) / 2;
    const auto colour_at = [&](int x, int y) -> std::uint8_t {
        if (x < 0 || y < 0) return 1;
        return canvas_picture.pixels[static_cast<std::size_t>(y) * canvas_width + static_cast<std::size_t>(x)];
    };
    Picture icon;
    icon.width = size;
    icon.height = size;
    icon.pixels.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            icon.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] =
                colour_at(from_left + x / scale, from_top + y / scale);
        }
    }
    const std::string output = argv[1];
    if (output.ends_with(".cpp")) return write_source(output, icon);
    std::string error;
    if (!write_png(argv[1], icon, error)) {
        std::fprintf(stderr, "icon_gen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
