#include "screen/canvas.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "base/programming_error.h"
#include "screen/font.h"

// How drawing reaches the pixels: every primitive reduces itself to calls of
// set_pixel, which clips to the clip box (never larger than the canvas) and
// applies the draw operation. Lines and circles go through the pen, which
// widens a point by the line thickness. The console's text on the canvas goes through putpixel, its
// scrolling through scroll_canvas_up; outside this file nothing writes to
// Canvas::pixels but a reset or a copy of the whole canvas.

namespace obrobka {

namespace {

// The canvas module's state: the canvas.
struct CanvasState {
    Canvas board;
};
CanvasState state;

enum class DrawOp { copy, exclusive_or };

bool on_canvas(int x, int y) { return x >= 0 && x < canvas_width && y >= 0 && y < canvas_height; }

void set_pixel(int x, int y, int color, DrawOp op = DrawOp::copy) {
    const ClipBox& clip = state.board.settings.clip;
    if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) return;
    const auto value = static_cast<std::uint8_t>(color & 15);
    std::uint8_t& pixel = state.board.at(x, y);
    pixel = op == DrawOp::exclusive_or ? static_cast<std::uint8_t>(pixel ^ value) : value;
}

// One point of a line or outline in the drawing colour and thickness. A wide
// pen stands across the direction of travel: mostly horizontal strokes widen
// vertically, mostly vertical ones horizontally. Thickness 3 is centred;
// thickness 2 adds the neighbour below or to the right, which keeps the
// cursor arrow inside the box saved around it.
void pen(int x, int y, bool mostly_horizontal) {
    const CanvasSettings& s = state.board.settings;
    const int from = s.line_thickness == 3 ? -1 : 0;
    const int to = s.line_thickness >= 2 ? 1 : 0;
    for (int offset = from; offset <= to; ++offset) {
        if (mostly_horizontal) {
            set_pixel(x, y + offset, s.color);
        } else {
            set_pixel(x + offset, y, s.color);
        }
    }
}

// Bresenham's line, both endpoints included.
void draw_line(int x1, int y1, int x2, int y2) {
    // Far beyond the reach of the pen on one side: nothing to draw.
    constexpr int reach = 1;
    if ((x1 < -reach && x2 < -reach) || (y1 < -reach && y2 < -reach) ||
        (x1 > canvas_width + reach && x2 > canvas_width + reach) ||
        (y1 > canvas_height + reach && y2 > canvas_height + reach)) {
        return;
    }
    const long long dx = std::llabs(static_cast<long long>(x2) - x1);
    const long long dy = -std::llabs(static_cast<long long>(y2) - y1);
    const int step_x = x1 < x2 ? 1 : -1;
    const int step_y = y1 < y2 ? 1 : -1;
    const bool mostly_horizontal = dx >= -dy;
    long long error = dx + dy;
    int x = x1;
    int y = y1;
    for (;;) {
        pen(x, y, mostly_horizontal);
        if (x == x2 && y == y2) break;
        const long long doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += step_x;
        }
        if (doubled <= dx) {
            error += dx;
            y += step_y;
        }
    }
}

}  // namespace

std::uint8_t& Canvas::at(int x, int y) {
    if (!on_canvas(x, y)) programming_error("canvas pixel off the canvas");
    return pixels[static_cast<std::size_t>(y) * canvas_width + static_cast<std::size_t>(x)];
}

std::uint8_t Canvas::at(int x, int y) const { return const_cast<Canvas*>(this)->at(x, y); }

Canvas& canvas() { return state.board; }

void reset_canvas() { state = CanvasState{}; }

int getmaxx() { return canvas_width - 1; }
int getmaxy() { return canvas_height - 1; }

void setbkcolor(int color) { state.board.settings.background = color; }
int getbkcolor() { return state.board.settings.background; }
void setcolor(int color) { state.board.settings.color = color; }
int getcolor() { return state.board.settings.color; }

// Only solid lines exist; the style and pattern are not looked at.
void setlinestyle(int, unsigned, int thickness) { state.board.settings.line_thickness = std::clamp(thickness, 1, 3); }

void setfillstyle(int pattern, int color) {
    state.board.settings.fill_pattern = pattern;
    state.board.settings.fill_color = color;
}

// Only the 8x8 font, horizontal, exists.
void settextstyle(int, int, int size) { state.board.settings.text_size = std::clamp(size, 1, 10); }

void set_clip(int left, int top, int right, int bottom) {
    state.board.settings.clip = {std::max(left, 0), std::max(top, 0), std::min(right, canvas_width - 1),
                                 std::min(bottom, canvas_height - 1)};
}

void clear_clip() { state.board.settings.clip = ClipBox{}; }

void cleardevice() {
    clear_clip();
    moveto(0, 0);
    for (int y = 0; y < canvas_height; ++y) {
        for (int x = 0; x < canvas_width; ++x) set_pixel(x, y, 0);
    }
}

void putpixel(int x, int y, int color) { set_pixel(x, y, color); }

void scroll_canvas_up(int rows) {
    rows = std::clamp(rows, 0, canvas_height);
    auto& pixels = state.board.pixels;
    const auto moved = static_cast<std::ptrdiff_t>(rows) * canvas_width;
    std::copy(pixels.begin() + moved, pixels.end(), pixels.begin());
    std::fill(pixels.end() - moved, pixels.end(), std::uint8_t{0});
}

int getpixel(int x, int y) { return on_canvas(x, y) ? state.board.at(x, y) : 0; }

void line(int x1, int y1, int x2, int y2) { draw_line(x1, y1, x2, y2); }

void moveto(int x, int y) {
    state.board.settings.position_x = x;
    state.board.settings.position_y = y;
}

void lineto(int x, int y) {
    draw_line(state.board.settings.position_x, state.board.settings.position_y, x, y);
    moveto(x, y);
}

// A wide outline is closed at its corners: the top and bottom edges reach
// as far out as the pen reaches across the side edges.
void rectangle(int left, int top, int right, int bottom) {
    const int thickness = state.board.settings.line_thickness;
    const int out_before = thickness == 3 ? 1 : 0;
    const int out_after = thickness >= 2 ? 1 : 0;
    const int low = std::min(left, right) - out_before;
    const int high = std::max(left, right) + out_after;
    draw_line(low, top, high, top);
    draw_line(right, top, right, bottom);
    draw_line(high, bottom, low, bottom);
    draw_line(left, bottom, left, top);
}

void bar(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, canvas_width - 1);
    bottom = std::min(bottom, canvas_height - 1);
    // Patterns other than the empty one fill solid.
    const CanvasSettings& s = state.board.settings;
    const int color = s.fill_pattern == 0 ? 0 : s.fill_color;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) set_pixel(x, y, color);
    }
    std::erase_if(state.board.texts, [=](const CanvasText& text) {
        const int cell = 8 * text.size;
        const int text_right = std::min(text.x + cell * static_cast<int>(text.text.size()), canvas_width) - 1;
        const int text_bottom = std::min(text.y + cell, canvas_height) - 1;
        return text.x >= left && text.y >= top && text_right <= right && text_bottom <= bottom;
    });
}

// The faces recede at 45 degrees to the upper right: the back corners stand
// at (right + depth, top - depth), (right + depth, bottom - depth) and, with
// the top face, (left + depth, top - depth).
void bar3d(int left, int top, int right, int bottom, int depth, int top_flag) {
    bar(left, top, right, bottom);
    rectangle(left, top, right, bottom);
    if (depth == 0) return;
    const int back_right = right + depth;
    const int back_top = top - depth;
    draw_line(right, bottom, back_right, bottom - depth);
    draw_line(back_right, bottom - depth, back_right, back_top);
    draw_line(right, top, back_right, back_top);
    if (top_flag != 0) {
        draw_line(left, top, left + depth, back_top);
        draw_line(left + depth, back_top, back_right, back_top);
    }
}

void drawpoly(int count, const int* points) {
    if (points == nullptr) return;
    for (int i = 0; i + 1 < count; ++i) {
        draw_line(points[2 * i], points[2 * i + 1], points[2 * i + 2], points[2 * i + 3]);
    }
}

// The midpoint circle, one octant computed and mirrored into all eight.
void circle(int x, int y, int radius) {
    if (radius < 0) return;
    int dx = radius;
    int dy = 0;
    int decision = 1 - radius;
    while (dx >= dy) {
        // Near the top and bottom the outline runs horizontally.
        pen(x + dy, y + dx, true);
        pen(x - dy, y + dx, true);
        pen(x + dy, y - dx, true);
        pen(x - dy, y - dx, true);
        pen(x + dx, y + dy, false);
        pen(x - dx, y + dy, false);
        pen(x + dx, y - dy, false);
        pen(x - dx, y - dy, false);
        ++dy;
        if (decision < 0) {
            decision += 2 * dy + 1;
        } else {
            --dx;
            decision += 2 * (dy - dx) + 1;
        }
    }
}

void outtextxy(int x, int y, const char* text) {
    if (text == nullptr) return;
    std::vector<CanvasText>& texts = state.board.texts;
    std::erase_if(texts, [x, y](const CanvasText& standing) { return standing.x == x && standing.y == y; });
    if (*text != '\0') texts.push_back({x, y, state.board.settings.text_size, text});
    const CanvasSettings& s = state.board.settings;
    const int scale = s.text_size;
    const int advance = 8 * scale;
    int left = x;
    for (const char* p = text; *p != '\0'; ++p, left += advance) {
        if (left >= canvas_width) break;
        const std::uint8_t* glyph = font8x8[static_cast<unsigned char>(*p)];
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                if ((glyph[row] & (0x80 >> column)) == 0) continue;
                for (int sy = 0; sy < scale; ++sy) {
                    for (int sx = 0; sx < scale; ++sx) {
                        set_pixel(left + column * scale + sx, y + row * scale + sy, s.color);
                    }
                }
            }
        }
    }
}

unsigned imagesize(int left, int top, int right, int bottom) {
    const auto width = static_cast<unsigned>(std::abs(right - left) + 1);
    const auto height = static_cast<unsigned>(std::abs(bottom - top) + 1);
    return 4 + width * height;
}

void getimage(int left, int top, int right, int bottom, void* buffer) {
    if (buffer == nullptr) return;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    auto* out = static_cast<std::uint8_t*>(buffer);
    *out++ = static_cast<std::uint8_t>(width & 0xFF);
    *out++ = static_cast<std::uint8_t>((width >> 8) & 0xFF);
    *out++ = static_cast<std::uint8_t>(height & 0xFF);
    *out++ = static_cast<std::uint8_t>((height >> 8) & 0xFF);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) *out++ = static_cast<std::uint8_t>(getpixel(x, y));
    }
}

// Operations other than copy (0) and exclusive-or (1) draw nothing.
void putimage(int x, int y, const void* buffer, int operation) {
    if (buffer == nullptr || (operation != 0 && operation != xor_put)) return;
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    const int width = in[0] | (in[1] << 8);
    const int height = in[2] | (in[3] << 8);
    if (x < 0 || y < 0 || x + width - 1 > canvas_width - 1) return;
    const DrawOp op = operation == xor_put ? DrawOp::exclusive_or : DrawOp::copy;
    const int rows = std::min(height, canvas_height - y);
    const std::uint8_t* pixel = in + 4;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < width; ++column) set_pixel(x + column, y + row, *pixel++, op);
    }
}

}  // namespace obrobka
