#pragma once
// The four statistics of a pass. Every running sum and every result is a
// single-precision value, rounded after each addition; the arithmetic
// between two roundings is carried in long double (the x87 extended type
// with its 64-bit significand), and a deviation is rounded to double before
// it is squared. The bits of every figure the user sees depend on exactly
// these roundings.
//
// A result that cannot be formed (a mean of no elements, a dispersion of
// fewer than two, a coefficient whose sums have left the normal
// single-precision range) is a quiet NaN; sums of the other results that
// leave the range go to infinity or NaN as the arithmetic gives them.
// Nothing faults.

#include <cstdint>
#include <string>

namespace obrobka {

// Arithmetic mean of x[0..q-1].
float sered_arefm(const float* x, std::int16_t q);
// Dispersion: the sum of squared deviations divided by q - 1.
float duspercia(const float* m, std::int16_t q);
// Standard deviation: the root of the dispersion.
float stand_zmish(const float* m, std::int16_t q);
// Coefficient of pair correlation; 0 when either array's elements are all
// equal, NaN when the arrays spread but a sum of squares or products is 0,
// subnormal or infinite in single precision.
float korel(const float* x, const float* y, std::int16_t q);

// How a result is shown and reported: its "%f" text (the single-precision
// value widened to double, six decimals, all integer digits), or
// "undefined" when it is not a finite number.
std::string result_text(float value);

}  // namespace obrobka
