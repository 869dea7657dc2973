#include "processing/statistics.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <limits>

namespace obrobka {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

namespace {

using Extended = long double;

// One store to single precision. On x86-64 a conversion rounds at once,
// so the cast is the store.
float stored(Extended value) { return static_cast<float>(value); }

// The square of a deviation: the deviation rounded to double, its square
// formed in extended precision, as the power function with exponent 2.0
// gave it.
Extended squared_deviation(float element, float mean) {
    const double d = static_cast<double>(static_cast<Extended>(element) - mean);
    return static_cast<Extended>(d) * static_cast<Extended>(d);
}

float sum_of_squares(const float* m, std::int16_t q, float mean) {
    float s = 0.0F;
    for (int i = 0; i < q; ++i) s = stored(s + squared_deviation(m[i], mean));
    return s;
}

constexpr float undefined = std::numeric_limits<float>::quiet_NaN();

}  // namespace

float sered_arefm(const float* x, std::int16_t q) {
    if (q < 1) return undefined;
    float a = 0.0F;
    for (int i = 0; i < q; ++i) a = stored(static_cast<Extended>(x[i]) + a);
    return stored(static_cast<Extended>(a) / q);
}

float duspercia(const float* m, std::int16_t q) {
    if (q < 2) return undefined;
    const float s = sum_of_squares(m, q, sered_arefm(m, q));
    return stored(static_cast<Extended>(s) / (q - 1));
}

float stand_zmish(const float* m, std::int16_t q) {
    const float s2 = duspercia(m, q);
    return stored(std::sqrt(static_cast<Extended>(static_cast<double>(s2))));
}

float korel(const float* x, const float* y, std::int16_t q) {
    const float xm = sered_arefm(x, q);
    const float ym = sered_arefm(y, q);
    float a = 0.0F;
    float b = 0.0F;
    float c = 0.0F;
    for (int i = 0; i < q; ++i) {
        const Extended dx = static_cast<Extended>(x[i]) - xm;
        const Extended dy = static_cast<Extended>(y[i]) - ym;
        a = stored(a + dx * dy);
        b = stored(b + squared_deviation(x[i], xm));
        c = stored(c + squared_deviation(y[i], ym));
    }
    if (b == 0.0F) return 0.0F;
    if (c == 0.0F) return 0.0F;
    const double bc = static_cast<double>(b) * static_cast<double>(c);
    return stored(static_cast<Extended>(a) / std::sqrt(static_cast<Extended>(bc)));
}

std::string result_text(float value) {
    if (!std::isfinite(value)) return "undefined";
    // The digits of "%f": the exact value of the double, correctly rounded
    // to six decimals, ties to even, as the C library prints it; to_chars
    // gives the same text several times faster, which a report of 65534
    // values feels. A float has at most 39 integer digits.
    char text[64];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 6);
    if (error != std::errc{}) return "undefined";
    return {text, end};
}

}  // namespace obrobka
