#pragma once
// The graphics canvas: 640x480 colour numbers 0..15 in memory, with the
// drawing operations of the old graphics library under their own names.
// Colour 0 is the background: it shows in the colour set by setbkcolor, so
// the pixels keep colour numbers and the window maps 0 at display time.
//
// Every drawing operation ends in one clipped pixel write; nothing is ever
// written outside the canvas, nor outside the clip box while one is set.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace obrobka {

inline constexpr int canvas_width = 640;
inline constexpr int canvas_height = 480;

// The part of the canvas that drawing reaches, corners included: the whole
// canvas unless set_clip narrows it.
struct ClipBox {
    int left = 0;
    int top = 0;
    int right = canvas_width - 1;
    int bottom = canvas_height - 1;
};

// Drawing settings; initgraph resets them all in one statement.
struct CanvasSettings {
    int color = 15;
    int background = 0;
    int fill_pattern = 1;  // 1 solid in fill_color, 0 colour 0
    int fill_color = 15;
    int line_thickness = 1;
    int text_size = 1;
    int position_x = 0;
    int position_y = 0;
    ClipBox clip;
};

// A text that outtextxy drew, where it stands: what the screen says, for
// the windows that tell it in words (its code page 866 bytes).
struct CanvasText {
    int x = 0;
    int y = 0;
    int size = 1;
    std::string text;
    bool operator==(const CanvasText&) const = default;
};

struct Canvas {
    bool open = false;
    int result = 0;  // graphresult
    CanvasSettings settings;
    std::array<std::uint8_t, canvas_width * canvas_height> pixels{};
    // The texts standing on the canvas, in the order drawn: a text drawn
    // at the place of another takes its place, and a bar that covers a
    // text wholly takes it away.
    std::vector<CanvasText> texts;

    // Raw storage. A position off the canvas is a programming error: it
    // ends the program with a message, in every build.
    std::uint8_t& at(int x, int y);
    std::uint8_t at(int x, int y) const;
};

// The one canvas of the program.
Canvas& canvas();
// Back to the start of a run: a closed, cleared canvas in the first
// settings.
void reset_canvas();

int getmaxx();
int getmaxy();

void setbkcolor(int color);
int getbkcolor();
void setcolor(int color);
int getcolor();
void setlinestyle(int style, unsigned pattern, int thickness);
void setfillstyle(int pattern, int color);
void settextstyle(int font, int direction, int size);
// Drawing of every kind reaches only the box given (within the canvas);
// clear_clip gives it the whole canvas again. A box with left > right or
// top > bottom takes every pixel out of reach.
void set_clip(int left, int top, int right, int bottom);
void clear_clip();
// The whole canvas to colour 0, which shows as the background; the clip
// box is the whole canvas again and the position (0, 0).
void cleardevice();

void putpixel(int x, int y, int color);
int getpixel(int x, int y);
// Moves the whole picture up by rows, the rows at the bottom left black
// (colour 0): the console's plain output scrolling on the canvas.
void scroll_canvas_up(int rows);
void line(int x1, int y1, int x2, int y2);
void moveto(int x, int y);
void lineto(int x, int y);
void rectangle(int left, int top, int right, int bottom);
void bar(int left, int top, int right, int bottom);
void bar3d(int left, int top, int right, int bottom, int depth, int top_flag);
// points holds 2 * count values: x0, y0, x1, y1, ...
void drawpoly(int count, const int* points);
void circle(int x, int y, int radius);
void outtextxy(int x, int y, const char* text);

// Saved images: a 4-byte header (width and height as 16-bit little-endian
// values) followed by one byte per pixel, row by row.
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* buffer);
inline constexpr int xor_put = 1;
void putimage(int x, int y, const void* buffer, int operation);

}  // namespace obrobka
