#pragma once
// Reals read and written by the C library in the C locale, whatever locale
// the process is in: the decimal point is always a point.

#include <string>
#include <string_view>

namespace obrobka {

// The float nearest to a decimal text (strtof's rounding: correct, ties to
// even; beyond the range infinity, below it the nearest subnormal or 0). The
// text must be a checked decimal number, all of it read.
float c_read_float(std::string_view decimal);

// "%.6f" of the value.
std::string c_fixed_six(double value);

// The shortest "%g" text that reads back as the same float.
std::string c_shortest(float value);

}  // namespace obrobka
