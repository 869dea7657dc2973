// The main menu screen: light grey with a double blue frame, the light blue
// panel, seven red push buttons with yellow labels, and the logo box with
// its Lissajous figure. graf paints over whatever is there, so drawing it
// over a notice or the information box gives the same screen as on a fresh
// canvas.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "screen/canvas.h"
#include "shell/shell.h"
#include "widgets/buttons.h"

namespace obrobka {

namespace {

constexpr double A = 30;  // amplitude in pixels
constexpr double K = 15;  // horizontal frequency
constexpr double m = 9;   // vertical frequency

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
    std::array<Button, menu_buttons.size()> buttons{};
    for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i] = menu_buttons[i].button;
    draw_button_bars(buttons);

    setcolor(14);
    draw_button_labels(buttons);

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
