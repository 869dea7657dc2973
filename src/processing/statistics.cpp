#include "processing/statistics.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/c_numbers.h"
#include "processing/statistics_arithmetic.h"

namespace obrobka {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

namespace {

long double extended_root(long double value) { return std::sqrt(value); }

using Extended = StatisticsIn<long double, extended_root>;

}  // namespace

float sered_arefm(const float* x, std::int16_t q) { return Extended::mean(x, q); }

float duspercia(const float* m, std::int16_t q) { return Extended::dispersion(m, q); }

float stand_zmish(const float* m, std::int16_t q) { return Extended::deviation(m, q); }

float korel(const float* x, const float* y, std::int16_t q) { return Extended::correlation(x, y, q); }

namespace {

constexpr std::uint64_t millionths = 1'000'000;

// "%f" of a float below 2^43 in magnitude, in whole integers: the value is
// m * 2^e exactly, so m * 10^6 shifted by e, rounded half to even, is the
// value in millionths as printf rounds it. m * 10^6 < 2^44, so nothing
// leaves 64 bits. Returns the end of the text, or nullptr for a value too
// large for this way.
char* fixed_six(float value, char* out) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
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
    // arithmetic gives them for every value a user types, and the C
    // library itself for the largest floats (up to 39 integer digits); the
    // integer way is many times faster than printf, which a report of
    // 65534 values feels.
    char text[64];
    if (char* end = fixed_six(value, text); end != nullptr) return std::string(text, end);
    return c_fixed_six(static_cast<double>(value));
}

}  // namespace obrobka
