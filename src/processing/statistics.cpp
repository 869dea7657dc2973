#include "processing/statistics.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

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

namespace {

constexpr std::uint64_t millionths = 1'000'000;

// "%f" of a float below 2^43 in magnitude, in whole integers: the value is
// m * 2^e exactly, so m * 10^6 shifted by e, rounded half to even, is the
// value in millionths as printf rounds it. m * 10^6 < 2^44, so nothing
// leaves 64 bits. Returns the end of the text, or nullptr for a value too
// large for this way.
char* fixed_six(float value, char* out) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const auto biased = static_cast<int>((bits >> 23) & 0xFF);
    const std::uint64_t fraction = bits & 0x7FFFFF;
    const std::uint64_t m = biased == 0 ? fraction : fraction | 0x800000;
    const int e = biased == 0 ? -149 : biased - 150;
    if (e > 19) return nullptr;
    const std::uint64_t scaled = m * millionths;
    std::uint64_t units = 0;
    if (e >= 0) {
        units = scaled << e;
    } else if (-e < 64) {
        const int shift = -e;
        units = scaled >> shift;
        const std::uint64_t rest = scaled - (units << shift);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (units & 1) != 0)) ++units;
    }
    // Else the value is below 2^-63 of a millionth: it rounds to 0.
    if ((bits >> 31) != 0) *out++ = '-';
    out = std::to_chars(out, out + 24, units / millionths).ptr;
    *out++ = '.';
    std::uint64_t decimals = units % millionths;
    for (int i = 5; i >= 0; --i) {
        out[i] = static_cast<char>('0' + decimals % 10);
        decimals /= 10;
    }
    return out + 6;
}

}  // namespace

std::string result_text(float value) {
    if (!std::isfinite(value)) return "undefined";
    // The digits of "%f": the exact value of the double, correctly rounded
    // to six decimals, ties to even, as the C library prints it. Integer
    // arithmetic gives them for every value a user types, and to_chars for
    // the largest floats (up to 39 integer digits), both many times faster
    // than printf, which a report of 65534 values feels.
    char text[64];
    if (char* end = fixed_six(value, text); end != nullptr) return std::string(text, end);
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 6);
    if (error != std::errc{}) return "undefined";
    return {text, end};
}

}  // namespace obrobka
