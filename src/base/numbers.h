#pragma once
// How a typed number is read: the conversions of the console's formatted
// input, on a text that begins with the number (no blanks before it). Data
// entry and the table reader both read through them, so that a number gives
// the same bits however it came in.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace obrobka {

// "%i": an optional sign, then decimal, octal (a leading 0) or hexadecimal
// (0x) digits.
struct IntegerText {
    std::size_t length = 0;  // 0: no number
    long value = 0;          // saturated at the ends of long
    std::uint16_t low_bits = 0;
};
IntegerText parse_integer(std::string_view text);

// "%f": an optional sign, decimal digits with an optional point and an
// optional exponent, rounded once to single precision. Hexadecimal reals,
// inf and nan are no numbers. A value beyond the single-precision range
// reads as an infinity, one too small for it as zero.
struct RealText {
    std::size_t length = 0;  // 0: no number
    float value = 0;
};
// The decimal mark a typed number may have: the C library's point, or (as a
// decimal-comma locale writes it, "1,5") a comma in its place too.
enum class DecimalMark { point, point_or_comma };
RealText parse_real(std::string_view text, DecimalMark mark = DecimalMark::point);

// Whether a real read can be a data element: its value is finite.
bool element_in_range(float value);

}  // namespace obrobka
