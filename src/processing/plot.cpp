// The correlation field: the pairs of a pass as points over the whole
// canvas, in the results screen's colours and language, with the
// least-squares line of y on x and its figures. The layout comes first
// (plot_layout: the axes' round ticks, every pair's place, the line cut to
// the box), then the drawing, all of it through the canvas's own calls.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "base/cp866.h"
#include "processing/plot_layout.h"
#include "processing/processing.h"
#include "processing/statistics.h"
#include "screen/canvas.h"

namespace obrobka {

namespace {

// The box of the plot: its top, bottom and right edges are fixed, its left
// edge stands right of the widest text of the y axis.
constexpr int box_top = 52;
constexpr int box_bottom = 344;
constexpr int box_right = 604;
// The y axis's texts start here at the least.
constexpr int y_texts_left = 16;
// The x axis's texts stay within these columns.
constexpr int x_texts_left = 10;
constexpr int x_texts_right = 629;
// Between a tick's text and the box: the tick's 4 pixels and a gap.
constexpr int text_gap = 8;
// The outermost points stand this far inside the box's edges, so that
// their circles lie wholly inside it.
constexpr int inset = circle_radius + 2;
// At most this many steps between the ticks of an axis to begin with; a
// coarser step is taken while their texts would not fit.
constexpr double most_steps = 10;
// Rows of the ticks' texts on the y axis: 8 high and 8 apart at the least.
constexpr int least_row_spacing = 16;
// Beyond this many steps from 0 the tick numbers would not be exact.
constexpr double largest_tick_index = 1e15;

constexpr int char_width = 8;

int text_width(const std::string& text) { return static_cast<int>(text.size()) * char_width; }

// 10^exponent. The powers up to 10^22 are exact doubles, and a division by
// one is rounded once: every C library gives the same steps, so the page
// draws the desktop's pixels.
double power_of_ten(int exponent) {
    constexpr int exact = 22;
    if (std::abs(exponent) > exact) return std::pow(10.0, exponent);
    double power = 1;
    for (int i = 0; i < std::abs(exponent); ++i) power *= 10;
    return exponent < 0 ? 1 / power : power;
}

// A range of no width, one value alone, is widened to a whole power of ten
// on each side of it (1 around 0), so that the points stand near the
// middle.
// Any other range gains a margin of a fortieth of its width on each side, so
// that the outermost points stand clear of the box's edges whenever they
// would fall on the first or the last tick.
void widen(double& low, double& high) {
    if (high > low) {
        const double margin = (high - low) / 40;
        low -= margin;
        high += margin;
        return;
    }
    const double value = low;
    const double half = value == 0 ? 1 : power_of_ten(static_cast<int>(std::floor(std::log10(std::fabs(value)))));
    low = value - half;
    high = value + half;
}

// The digits of |n| (n != 0) with the trailing zeros moved into the
// exponent.
struct Digits {
    std::string digits;
    int exponent;
};
Digits significant_digits(long long n, int exponent) {
    unsigned long long magnitude = n < 0 ? 0 - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    while (magnitude % 10 == 0) {
        magnitude /= 10;
        ++exponent;
    }
    return {std::to_string(magnitude), exponent};
}

// A round step: m * 10^e.
struct Step {
    int m;
    int e;
};

double step_value(Step step) { return step.e < 0 ? step.m / power_of_ten(-step.e) : step.m * power_of_ten(step.e); }

// The indices of the ticks around [low, high], false when they are too
// large to be counted exactly. An end that lies on a tick but for the
// rounding of the division (0.02 / 0.002 gives 9.999999999999998) takes
// that tick: the margins of widen keep every value inside all the same.
bool tick_range(double low, double high, double step, long long& first, long long& last) {
    constexpr double rounding = 1e-9;
    const double from = std::floor(low / step + rounding);
    const double to = std::ceil(high / step - rounding);
    if (std::fabs(from) > largest_tick_index || std::fabs(to) > largest_tick_index) return false;
    first = static_cast<long long>(from);
    last = static_cast<long long>(to);
    return true;
}

// The ticks of one step with their texts, the axis running between the
// first and the last of them. Fixed-point texts while the values have at
// most seven integer digits and six decimals, else scientific ones.
Axis axis_for(Step step_of, long long first, long long last, int from, int to) {
    Axis axis;
    const double step = step_value(step_of);
    axis.low = static_cast<double>(first) * step;
    axis.high = static_cast<double>(last) * step;
    axis.from = from;
    axis.to = to;
    const double largest = std::max(std::fabs(axis.low), std::fabs(axis.high));
    const bool scientific = step_of.e < -6 || largest >= 1e7;
    for (long long k = first; k <= last; ++k) {
        const long long n = k * step_of.m;
        const double value = static_cast<double>(k) * step;
        axis.ticks.push_back({value, tick_text(n, step_of.e, scientific), axis.pixel(value)});
    }
    return axis;
}

// Whether the texts of a horizontal axis, each centred under its tick and
// kept within the canvas's frame, leave a character's width between them.
bool texts_fit_across(const Axis& axis) {
    int right_of_last = std::numeric_limits<int>::min() / 2;
    for (const Tick& tick : axis.ticks) {
        const int width = text_width(tick.text);
        const int left = std::clamp(tick.pixel - width / 2, x_texts_left, x_texts_right + 1 - width);
        if (left < right_of_last + char_width) return false;
        right_of_last = left + width;
    }
    return true;
}

// Whether the rows of a vertical axis's texts stand apart.
bool texts_fit_down(const Axis& axis) {
    for (std::size_t i = 1; i < axis.ticks.size(); ++i) {
        if (std::abs(axis.ticks[i].pixel - axis.ticks[i - 1].pixel) < least_row_spacing) return false;
    }
    return true;
}

// The finest round step (1, 2 or 5 times a power of ten) of at most
// most_steps steps over the values whose ticks' texts fit; every value lies
// between the first tick and the last.
Axis fit_axis(double low, double high, int from, int to, bool across) {
    widen(low, high);
    const double span = high - low;
    constexpr std::array<int, 3> mantissas = {1, 2, 5};
    // One power of ten below the estimate: a logarithm a little off in some
    // C library then changes nothing.
    int e = static_cast<int>(std::floor(std::log10(span / most_steps))) - 1;
    Axis fitted;
    // A step beyond twice the largest magnitude leaves two or three ticks,
    // whose texts fit on any axis of the box; the bound only keeps the loop
    // finite.
    for (int tries = 0; tries < 66; ++tries, ++e) {
        for (const int m : mantissas) {
            const double step = step_value({m, e});
            if (span / step > most_steps) continue;
            long long first = 0;
            long long last = 0;
            if (!tick_range(low, high, step, first, last)) continue;
            fitted = axis_for({m, e}, first, last, from, to);
            if (across ? texts_fit_across(fitted) : texts_fit_down(fitted)) return fitted;
        }
    }
    return fitted;
}

// The smallest and largest of count values.
std::pair<double, double> extent(const float* values, std::int16_t count) {
    if (count < 1) return {0, 0};
    const auto [low, high] = std::minmax_element(values, values + count);
    return {*low, *high};
}

// The least-squares line of y on x from the pass's own float results: b =
// r s_y / s_x, a = mean y - b mean x, each rounded to float as a result.
void fit_line(PlotLayout& layout, const float* xs, const float* ys, std::int16_t count, bool constant_x) {
    constexpr float undefined = std::numeric_limits<float>::quiet_NaN();
    layout.a = undefined;
    layout.b = undefined;
    if (count < 2) {
        layout.no_line = NoLine::one_pair;
        return;
    }
    if (constant_x) {
        layout.no_line = NoLine::constant_x;
        return;
    }
    const float r = layout.r;
    const float sx = stand_zmish(xs, count);
    const float sy = stand_zmish(ys, count);
    const float mean_x = sered_arefm(xs, count);
    const float mean_y = sered_arefm(ys, count);
    const auto b = static_cast<float>(static_cast<double>(r) * sy / sx);
    const auto a = static_cast<float>(static_cast<double>(mean_y) - static_cast<double>(b) * mean_x);
    // A spread too small or too large for single precision leaves no slope
    // to trust: the line is not drawn.
    if (!(sx > 0) || !std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(r) || !std::isfinite(b) ||
        !std::isfinite(a)) {
        layout.no_line = NoLine::spread_out_of_range;
        return;
    }
    layout.a = a;
    layout.b = b;
}

// The line over [x1, x2] (x1 < x2), cut to the values of the y axis: the
// x axis holds the whole range of x already.
void place_line(PlotLayout& layout, double x1, double x2) {
    const double a = layout.a;
    const double b = layout.b;
    const double low = layout.y.low;
    const double high = layout.y.high;
    if (b != 0) {
        // Where the line meets the lowest and the highest value of y.
        const double at_low = (low - a) / b;
        const double at_high = (high - a) / b;
        x1 = std::max(x1, std::min(at_low, at_high));
        x2 = std::min(x2, std::max(at_low, at_high));
        if (x1 > x2) return;
    } else if (a < low || a > high) {
        return;
    }
    const auto y_at = [&](double x) { return std::clamp(a + b * x, low, high); };
    layout.has_line = true;
    layout.line_x1 = layout.x.pixel(x1);
    layout.line_y1 = layout.y.pixel(y_at(x1));
    layout.line_x2 = layout.x.pixel(x2);
    layout.line_y2 = layout.y.pixel(y_at(x2));
}

// The texts of the screen, code page 866; the Latin "i" for the Ukrainian
// letter, as on the results screen.
constexpr const char* title = cp866<"Кореляцiйне поле">.data();
constexpr const char* line_legend = cp866<"лiнiя регресii y = a + b*x">.data();
constexpr const char* key_hint = cp866<"Для виходу натиснiть будь-яку клавiшу">.data();
const char* no_line_text(NoLine why) {
    switch (why) {
        case NoLine::one_pair:
            return cp866<"Лiнiю не побудовано: одна пара">.data();
        case NoLine::constant_x:
            return cp866<"Лiнiю не побудовано: усi x рiвнi">.data();
        case NoLine::spread_out_of_range:
            return cp866<"Лiнiю не побудовано: розкид завеликий або замалий">.data();
        case NoLine::none:
            break;
    }
    return "";
}

// A figure: its label in yellow, then its value in green on a white field
// as wide as it needs, at least width pixels.
void figure(int x, int y, const char* label, const std::string& value, int width) {
    const int field = x + text_width(label) + char_width;
    setfillstyle(1, 15);
    bar(field, y - 8, field + std::max(width, text_width(value) + 20), y + 12);
    setcolor(14);
    outtextxy(x, y, label);
    setcolor(2);
    outtextxy(field + 10, y, value.c_str());
}

}  // namespace

int Axis::pixel(double value) const {
    // A value outside the axis (none is, but for a NaN) stands at its end.
    double share = (value - low) / (high - low);
    if (!(share >= 0)) share = 0;
    if (share > 1) share = 1;
    return from + static_cast<int>(std::lround(share * (to - from)));
}

std::string tick_text(long long n, int exponent, bool scientific) {
    if (n == 0 && (scientific || exponent >= 0)) return "0";
    const std::string sign = n < 0 ? "-" : "";
    if (scientific) {
        const Digits d = significant_digits(n, exponent);
        const int shown_exponent = d.exponent + static_cast<int>(d.digits.size()) - 1;
        std::string text = sign + d.digits.substr(0, 1);
        if (d.digits.size() > 1) text += "." + d.digits.substr(1);
        const int magnitude = std::abs(shown_exponent);
        return text + (shown_exponent < 0 ? "e-" : "e+") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
    }
    std::string digits =
        std::to_string(n < 0 ? 0 - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n));
    if (exponent >= 0) return sign + digits + std::string(static_cast<std::size_t>(exponent), '0');
    const auto decimals = static_cast<std::size_t>(-exponent);
    if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
    return sign + digits.substr(0, digits.size() - decimals) + "." + digits.substr(digits.size() - decimals);
}

PlotLayout plot_layout(const float* xs, const float* ys, std::int16_t count) {
    PlotLayout layout;
    layout.top = box_top;
    layout.bottom = box_bottom;
    layout.right = box_right;
    const auto [x_low, x_high] = extent(xs, count);
    const auto [y_low, y_high] = extent(ys, count);
    layout.y = fit_axis(y_low, y_high, box_bottom - inset, box_top + inset, false);
    int widest = 0;
    for (const Tick& tick : layout.y.ticks) widest = std::max(widest, text_width(tick.text));
    layout.left = y_texts_left + widest + text_gap;
    layout.x = fit_axis(x_low, x_high, layout.left + inset, box_right - inset, true);
    layout.circles = count <= most_circles;
    layout.r = korel(xs, ys, count);
    fit_line(layout, xs, ys, count, x_low == x_high);
    if (layout.no_line == NoLine::none) place_line(layout, x_low, x_high);
    return layout;
}

void draw_correlation_field(const float* xs, const float* ys, std::int16_t count) {
    const PlotLayout layout = plot_layout(xs, ys, count);

    setbkcolor(3);
    cleardevice();
    draw_results_frames(364);

    setcolor(14);
    settextstyle(0, 0, 2);
    outtextxy((canvas_width - 2 * text_width(title)) / 2, 16, title);
    settextstyle(0, 0, 1);

    // The box, its ticks, their texts and the axes' names.
    setfillstyle(1, 15);
    bar(layout.left, layout.top, layout.right, layout.bottom);
    setlinestyle(0, 0, 1);
    for (const Tick& tick : layout.x.ticks) {
        setcolor(7);
        line(tick.pixel, layout.top + 1, tick.pixel, layout.bottom + 4);
        const int width = text_width(tick.text);
        const int left = std::clamp(tick.pixel - width / 2, x_texts_left, x_texts_right + 1 - width);
        setcolor(14);
        outtextxy(left, layout.bottom + 8, tick.text.c_str());
    }
    for (const Tick& tick : layout.y.ticks) {
        setcolor(7);
        line(layout.left - 4, tick.pixel, layout.right - 1, tick.pixel);
        setcolor(14);
        outtextxy(layout.left - text_gap + 1 - text_width(tick.text), tick.pixel - 4, tick.text.c_str());
    }
    setcolor(7);
    rectangle(layout.left, layout.top, layout.right, layout.bottom);
    setcolor(14);
    outtextxy(layout.right + 8, layout.bottom - 4, "x");
    outtextxy(layout.left - 4, layout.top - 14, "y");

    // Inside the box only: the points, then the line over them, which a
    // dense cloud would hide.
    set_clip(layout.left + 1, layout.top + 1, layout.right - 1, layout.bottom - 1);
    setcolor(4);
    for (int i = 0; i < count; ++i) {
        const int px = layout.x.pixel(xs[i]);
        const int py = layout.y.pixel(ys[i]);
        if (layout.circles) {
            circle(px, py, circle_radius);
        } else {
            putpixel(px, py, 4);
        }
    }
    if (layout.has_line) {
        setcolor(2);
        line(layout.line_x1, layout.line_y1, layout.line_x2, layout.line_y2);
    }
    clear_clip();

    // The figures below: a and b on the left, n and r on the right, then
    // the line's legend or why there is none, and the key.
    figure(20, 384, "a =", result_text(layout.a), 150);
    figure(20, 408, "b =", result_text(layout.b), 150);
    figure(460, 384, "n =", std::to_string(count), 130);
    figure(460, 408, "r =", result_text(layout.r), 130);
    setcolor(14);
    if (layout.no_line == NoLine::none) {
        setcolor(2);
        line(20, 435, 44, 435);
        setcolor(14);
        outtextxy(52, 432, line_legend);
    } else {
        outtextxy(20, 432, no_line_text(layout.no_line));
    }
    outtextxy(20, 454, key_hint);
}

}  // namespace obrobka
