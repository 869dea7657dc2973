#pragma once
// Where the correlation field puts everything: the plot's box, the two axes
// with their round ticks and the texts beside them, each pair's place, and
// the least-squares line of y on x. The drawing (plot.cpp) and the tests
// share it. Every position is worked out in double from the float values,
// so that ranges from 1e-45 to twice the largest float neither overflow nor
// lose their spread; only the final pixel is an integer.

#include <cstdint>
#include <string>
#include <vector>

namespace obrobka {

// A tick of an axis: its value, its text and the pixel (column or row) it
// stands at.
struct Tick {
    double value = 0;
    std::string text;
    int pixel = 0;
};

// An axis from the value low, at pixel from, to high, at pixel to; low <
// high. For y, from is the lower row, so the pixels run upwards.
struct Axis {
    double low = 0;
    double high = 1;
    int from = 0;
    int to = 1;
    std::vector<Tick> ticks;

    // The nearest pixel of a value within [low, high]; beyond them, the
    // pixel of the nearer end.
    int pixel(double value) const;
};

// Why a pass has no least-squares line.
enum class NoLine { none, one_pair, constant_x, spread_out_of_range };

// Up to this many pairs each is a small circle (radius 2, five pixels
// across); more are single pixels, as circles of so many would merge into
// a blot on a plot some 560 by 280 pixels large.
inline constexpr int most_circles = 1000;
inline constexpr int circle_radius = 2;

struct PlotLayout {
    // The white box of the plot, its edges included; the axes run along its
    // bottom and left edges, their ticks outside it.
    int left = 0, top = 0, right = 0, bottom = 0;
    Axis x, y;
    bool circles = true;
    // The coefficient of correlation, as the results screen shows it.
    float r = 0;
    // y = a + b x, from the pass's own float results; NaN where no line can
    // be formed.
    float a = 0;
    float b = 0;
    NoLine no_line = NoLine::none;
    // The line's ends in pixels, over the range of x and cut to the box.
    bool has_line = false;
    int line_x1 = 0, line_y1 = 0, line_x2 = 0, line_y2 = 0;
};

// The layout for count pairs (count >= 1).
PlotLayout plot_layout(const float* xs, const float* ys, std::int16_t count);

// The text of the tick n * 10^exponent: fixed-point with -exponent
// decimals ("12.5", "-0.002", "0.0") unless scientific ("1.25e+38",
// "-2e-30", "0").
std::string tick_text(long long n, int exponent, bool scientific);

}  // namespace obrobka
