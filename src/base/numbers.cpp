/*
 * Reads the number at the front of a text and reports how many characters it took, the sign
 * included, or length 0 when there is none. Integers are built digit by digit, in two forms at
 * once: a saturated long and the low 16 bits. Reals are only measured and checked here; the digits
 * then go to c_read_float, which does the rounding.
 */
#include "base/numbers.h"

#include <climits>
#include <cmath>
#include <string>

#include "base/c_numbers.h"

namespace obrobka {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// 99 is above both 10 and 16, so comparing with the base alone ends a run of digits.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// An optional sign at i, stepped over: true for a minus.
bool read_sign(std::string_view text, std::size_t& i) {
    if (i >= text.size() || (text[i] != '+' && text[i] != '-')) return false;
    return text[i++] == '-';
}

}  // namespace

IntegerText parse_integer(std::string_view text) {
    std::size_t i = 0;
    const bool negative = read_sign(text, i);
    if (i >= text.size() || !is_digit(text[i])) return {};
    int base = 10;
    if (text[i] == '0') {
        // Without a hexadecimal digit after the x only the 0 is read: "0xg" gives value 0 and
        // length 1.
        const bool hex =
            i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') && digit_value(text[i + 2]) < 16;
        if (hex) {
            base = 16;
            i += 2;
        } else {
            base = 8;
        }
    }
    unsigned long magnitude = 0;
    bool overflow = false;
    std::uint16_t low_bits = 0;
    for (; i < text.size() && digit_value(text[i]) < base; ++i) {
        const auto digit = static_cast<unsigned long>(digit_value(text[i]));
        const auto ubase = static_cast<unsigned long>(base);
        // Wraps modulo 65536 and goes on after the magnitude overflows: 65537 leaves 1, and "-1"
        // ends as 65535.
        low_bits = static_cast<std::uint16_t>(low_bits * ubase + digit);
        // Tested before multiplying, since the unsigned product would wrap unnoticed.
        if (magnitude > (ULONG_MAX - digit) / ubase) {
            overflow = true;
        } else {
            magnitude = magnitude * ubase + digit;
        }
    }
    IntegerText result;
    result.length = i;
    constexpr auto long_max = static_cast<unsigned long>(LONG_MAX);
    if (negative) {
        result.value = overflow || magnitude > long_max ? LONG_MIN : -static_cast<long>(magnitude);
        result.low_bits = static_cast<std::uint16_t>(0u - low_bits);
    } else {
        result.value = overflow || magnitude > long_max ? LONG_MAX : static_cast<long>(magnitude);
        result.low_bits = low_bits;
    }
    return result;
}

RealText parse_real(std::string_view text, DecimalMark mark) {
    std::size_t i = 0;
    const bool negative = read_sign(text, i);
    const std::size_t start = i;
    // Hexadecimal reals are not numbers here.
    if (text.substr(start, 2) == "0x" || text.substr(start, 2) == "0X") return {};
    while (i < text.size() && is_digit(text[i])) ++i;
    const std::size_t whole_digits = i - start;
    std::size_t comma = std::string_view::npos;
    if (i < text.size() && (text[i] == '.' || (text[i] == ',' && mark == DecimalMark::point_or_comma))) {
        std::size_t j = i + 1;
        while (j < text.size() && is_digit(text[j])) ++j;
        // The mark needs a digit on at least one side: "5." and ".5" are taken, a lone "." is not.
        if (whole_digits > 0 || j > i + 1) {
            if (text[i] == ',') comma = i - start;
            i = j;
        }
    }
    if (i == start) return {};
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent counts only with a digit in it, so "2e+" stops after the 2.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && is_digit(text[j])) {
            while (j < text.size() && is_digit(text[j])) ++j;
            i = j;
        }
    }
    // The C library reads what was checked above; a value beyond the range
    // becomes infinity, one below it the nearest subnormal or 0.
    std::string_view number = text.substr(start, i - start);
    // Declared outside the branch because number views it until the conversion below.
    std::string with_point;
    if (comma != std::string_view::npos) {
        with_point.assign(number);
        with_point[comma] = '.';
        number = with_point;
    }
    const float value = c_read_float(number);
    // Negating afterwards keeps the sign of zero: "-0" gives negative zero.
    return RealText{i, negative ? -value : value};
}

bool element_in_range(float value) { return std::isfinite(value); }

}  // namespace obrobka
