// The main menu screen: light grey with a double blue frame, the light blue
// panel, seven red push buttons with yellow labels, and the logo box with
// its Lissajous figure. graf paints over whatever is there, so drawing it
// over a notice or the information box gives the same screen as on a fresh
// canvas.

#include <cmath>
#include <cstdint>

#include "screen/canvas.h"
#include "shell/shell.h"

namespace obrobka {

namespace {

constexpr double A = 30;  // amplitude in pixels
constexpr double K = 15;  // horizontal frequency
constexpr double m = 9;   // vertical frequency

void button(int left, int top, int right, int bottom) { bar3d(left, top, right, bottom, 7, 1); }

}  // namespace

double FI(float T) { return A * std::cos(K * static_cast<double>(T)); }

double PSI(float T) { return A * std::sin(m * static_cast<double>(T)); }

void lis() {
    const float Step = 0.017453292f;
    const std::int16_t xc = 57;
    const std::int16_t yc = 70;
    for (std::int16_t i = 0; i <= 150; ++i) {
        const float t = static_cast<float>(i) * Step;
        const auto x = static_cast<std::int16_t>(FI(t));
        const auto y = static_cast<std::int16_t>(PSI(t));
        setlinestyle(0, 0, 2);
        if (i == 0) {
            moveto(xc + x, yc - y);
        } else {
            lineto(xc + x, yc - y);
        }
    }
}

void graf() {
    setbkcolor(7);
    setcolor(1);
    setlinestyle(0, 0, 3);
    rectangle(1, 1, 638, 478);
    rectangle(5, 5, 634, 474);
    setfillstyle(1, 9);
    bar(115, 15, 623, 400);

    setcolor(4);
    setfillstyle(1, 4);
    button(145, 425, 315, 455);  // Processing of array
    button(390, 425, 575, 455);  // Exit
    button(15, 185, 100, 215);   // Information
    button(15, 245, 100, 275);   // To delete the file
    button(15, 305, 100, 335);   // To look the file
    button(15, 365, 100, 395);   // The theory
    button(15, 425, 100, 455);   // Help-F1

    setcolor(14);
    outtextxy(155, 437, "Processing of array");
    outtextxy(470, 437, "Exit");
    outtextxy(32, 437, "Help-F1");
    outtextxy(18, 377, "The theory");
    outtextxy(19, 311, "To look");
    outtextxy(30, 323, "the file");
    outtextxy(14, 197, "Information");
    outtextxy(19, 251, "To delete");
    outtextxy(30, 263, "the file");

    setcolor(1);
    setlinestyle(0, 0, 3);
    rectangle(113, 13, 625, 402);

    setlinestyle(0, 0, 2);
    setcolor(14);
    rectangle(12, 20, 107, 120);
    settextstyle(0, 0, 1);
    outtextxy(90, 32, "TM");
    lis();
}

}  // namespace obrobka
