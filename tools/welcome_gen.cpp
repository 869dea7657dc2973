// Draws the title screen with the program's own canvas and writes it as the
// 640x480, 16-colour BMP the program shows at start-up.
//
// Usage: welcome_gen OUTPUT.bmp

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

#include "files/bmp_reader.h"
#include "screen/canvas.h"
#include "screen/font.h"
#include "screen/graph_mode.h"
#include "screen/palette.h"

namespace {

using namespace obrobka;

// The reader's table exchanges two bits, so it is its own inverse: the BMP
// index for a canvas colour is found in the same table.
constexpr bool table_is_own_inverse() {
    for (std::size_t i = 0; i < bmp_colors.size(); ++i) {
        if (bmp_colors[bmp_colors[i]] != i) return false;
    }
    return true;
}
// canvas_as_bmp looks up indexes in this table in the reverse direction; a table that is not its
// own inverse stops the build here instead of giving a picture in wrong colours.
static_assert(table_is_own_inverse());

int text_width(const char* text, int size) { return static_cast<int>(std::strlen(text)) * 8 * size; }

// Leaves its text size and colour set for whatever is drawn next. A text of 24 characters at size
// 2 is 24 * 8 * 2 = 384 pixels wide and starts at (640 - 384) / 2 = 128.
void centred_text(int y, const char* text, int size, int color) {
    settextstyle(0, 0, size);
    setcolor(color);
    outtextxy((canvas_width - text_width(text, size)) / 2, y, text);
}

// A title in the 8x8 font with every glyph dot drawn as a block, the way
// title screens of the time enlarged their lettering.
void block_title(int left, int top, const char* text, int block, int color) {
    setfillstyle(1, color);
    for (int i = 0; text[i] != '\0'; ++i) {
        const std::uint8_t* glyph = font8x8[static_cast<unsigned char>(text[i])];
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                // The high bit of a glyph row is its leftmost dot.
                if ((glyph[row] & (0x80 >> column)) == 0) continue;
                const int x = left + (i * 8 + column) * block;
                const int y = top + row * block;
                // bar includes both corners, so block - 2 leaves a gap of one pixel between dots:
                // a block of 8 is drawn as 7x7.
                bar(x, y, x + block - 2, y + block - 2);
            }
        }
    }
}

// A scatter of paired values with their least-squares line: what the program
// computes, drawn.
void scatter_plot(int left, int top, int right, int bottom) {
    // The line style and colour are shared canvas state, so each part sets its own before drawing.
    setlinestyle(0, 0, 1);
    setcolor(7);
    line(left, bottom, right, bottom);
    line(left, bottom, left, top);
    line(right, bottom, right - 5, bottom - 3);
    line(right, bottom, right - 5, bottom + 3);
    line(left, top, left - 3, top + 5);
    line(left, top, left + 3, top + 5);
    settextstyle(0, 0, 1);
    outtextxy(right - 4, bottom + 6, "x");
    outtextxy(left - 12, top - 2, "y");

    constexpr int count = 24;
    std::array<double, count> xs{};
    std::array<double, count> ys{};
    // Sample values without a random source, so that each run draws the same points: x goes evenly
    // from 0.05 to 0.95, and a sine of amplitude 0.12 scatters y about a rising line. Both stay
    // between 0 and 1, the range that px and py map onto the axes.
    for (int i = 0; i < count; ++i) {
        xs[i] = 0.05 + 0.9 * i / (count - 1);
        ys[i] = 0.1 + 0.75 * xs[i] + 0.12 * std::sin(i * 2.3);
    }
    double mx = 0, my = 0;
    for (int i = 0; i < count; ++i) {
        mx += xs[i];
        my += ys[i];
    }
    mx /= count;
    my /= count;
    double sxy = 0, sxx = 0, syy = 0;
    for (int i = 0; i < count; ++i) {
        sxy += (xs[i] - mx) * (ys[i] - my);
        sxx += (xs[i] - mx) * (xs[i] - mx);
        syy += (ys[i] - my) * (ys[i] - my);
    }
    // The x values differ, so sxx is above zero and the division holds.
    const double slope = sxy / sxx;
    const double r = sxy / std::sqrt(sxx * syy);

    // Ten pixels less than the axes, so that the value 1 stops short of the arrowheads: with left
    // 120 and right 320, px(1.0) is 310 and the arrowhead begins at 315.
    const double width = right - left - 10;
    const double height = bottom - top - 10;
    auto px = [&](double v) { return left + static_cast<int>(std::lround(v * width)); };
    // Subtracted from bottom because y grows downwards on the canvas.
    auto py = [&](double v) { return bottom - static_cast<int>(std::lround(v * height)); };
    setcolor(12);
    setlinestyle(0, 0, 3);
    // The fitted line passes through the point of means, so its height at x is my + slope * (x -
    // mx), taken here at x = 0 and x = 1.
    line(px(0.0), py(my - slope * mx), px(1.0), py(my + slope * (1.0 - mx)));
    // Back to thin lines, or the small circles would take the thickness of the fitted line.
    setlinestyle(0, 0, 1);
    setcolor(10);
    for (int i = 0; i < count; ++i) {
        circle(px(xs[i]), py(ys[i]), 3);
        putpixel(px(xs[i]), py(ys[i]), 10);
    }
    char label[32];
    std::snprintf(label, sizeof label, "r = %.2f", r);
    setcolor(15);
    outtextxy(left + 12, top + 4, label);
}

// The program's logo figure, enlarged: a Lissajous curve of frequencies 5
// and 3.
void lissajous(int centre_x, int centre_y, int radius) {
    setcolor(14);
    setlinestyle(0, 0, 2);
    // Degree 360 is included because it falls on the starting point, (centre_x + radius,
    // centre_y), and so closes the curve.
    for (int degree = 0; degree <= 360; ++degree) {
        const double t = degree * std::numbers::pi / 180.0;
        const int x = centre_x + static_cast<int>(std::lround(radius * std::cos(5 * t)));
        const int y = centre_y - static_cast<int>(std::lround(radius * std::sin(3 * t)));
        if (degree == 0) {
            moveto(x, y);
        } else {
            lineto(x, y);
        }
    }
}

// Paints from back to front, since later shapes cover earlier ones: background, frames, title,
// then the panel before the plot and the figure inside it. The result stays on the shared canvas,
// where canvas_as_bmp reads it.
void draw_title_screen() {
    std::int16_t driver = 0;
    std::int16_t mode = 0;
    initgraph(&driver, &mode, " ");

    setfillstyle(1, 1);
    bar(0, 0, 639, 479);
    setcolor(11);
    setlinestyle(0, 0, 3);
    rectangle(4, 4, 635, 475);
    setcolor(15);
    setlinestyle(0, 0, 1);
    rectangle(10, 10, 629, 469);

    constexpr const char* title = "OBROBKA";
    constexpr int block = 8;
    const int title_left = (canvas_width - text_width(title, block)) / 2;
    // The shadow, 4 pixels right and down, goes first so that the title in colour 14 covers it.
    // Seven letters of 64 pixels make 448, so the title starts at x = 96.
    block_title(title_left + 4, 28 + 4, title, block, 8);
    block_title(title_left, 28, title, block, 14);

    centred_text(110, "The program of universal", 2, 11);
    centred_text(130, "processing of arrays", 2, 11);

    setfillstyle(1, 0);
    bar(90, 165, 550, 405);
    setcolor(7);
    rectangle(88, 163, 552, 407);
    scatter_plot(120, 185, 320, 385);
    // Spans x from 350 to 530, clear of the plot, which ends at 320, and inside the panel.
    lissajous(440, 285, 90);

    centred_text(425, "Press any key", 2, 15);
    centred_text(450, "mean  dispersion  deviation  correlation", 1, 7);
}

// BMP numbers are stored low byte first; bits above the low 16 are dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Low half first, which keeps the whole number in little-endian order: 640 is written as 80 02 00
// 00.
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Needs the picture already drawn. The headers are written field by field, so the order of the
// calls is the file format itself.
std::vector<std::uint8_t> canvas_as_bmp() {
    // Two pixels to a byte give 320 bytes, already a multiple of four as BMP rows must be, so no
    // padding is written.
    constexpr std::uint32_t row_bytes = canvas_width / 2;
    constexpr std::uint32_t palette_bytes = 16 * 4;
    // File header, info header and palette: 14 + 40 + 64 = 118 bytes before the first pixel.
    constexpr std::uint32_t offset = 14 + 40 + palette_bytes;
    constexpr std::uint32_t image_bytes = row_bytes * canvas_height;
    std::vector<std::uint8_t> out;
    out.reserve(offset + image_bytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + image_bytes);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, canvas_width);
    // A positive height means that the rows are stored from the bottom up, which the pixel loop
    // below follows.
    put32(out, canvas_height);
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);  // no compression
    put32(out, image_bytes);
    put32(out, 2835);  // 72 dots per inch
    put32(out, 2835);
    put32(out, 16);
    put32(out, 0);
    // The palette in the usual BMP order, so that other viewers show the
    // colours the program shows; the program itself never reads it.
    for (const std::uint8_t color : bmp_colors) {
        // A BMP palette entry is blue, green, red and a zero byte, so the lowest byte of the
        // colour goes out first as blue.
        const std::uint32_t rgb = palette_rgb[color];
        out.push_back(static_cast<std::uint8_t>(rgb));
        out.push_back(static_cast<std::uint8_t>(rgb >> 8));
        out.push_back(static_cast<std::uint8_t>(rgb >> 16));
        out.push_back(0);
    }
    const Canvas& picture = canvas();
    for (int y = canvas_height - 1; y >= 0; --y) {
        for (int x = 0; x < canvas_width; x += 2) {
            const auto left = bmp_colors[picture.at(x, y)];
            const auto right = bmp_colors[picture.at(x + 1, y)];
            // The left pixel takes the high four bits: indexes 1 and 14 make 0x1E.
            out.push_back(static_cast<std::uint8_t>(left << 4 | right));
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: welcome_gen OUTPUT.bmp\n");
        return 2;
    }
    draw_title_screen();
    const std::vector<std::uint8_t> bytes = canvas_as_bmp();
    std::FILE* file = std::fopen(argv[1], "wb");
    // The tests run in order, so nothing is written to a file that did not open. The result of
    // fclose counts too, since buffered bytes may reach the disk only then.
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "welcome_gen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
