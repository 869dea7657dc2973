#include "base/c_numbers.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "support/float_bits.h"

namespace obrobka {
namespace {

// The typed text of a float that has none of its own: the shortest that
// reads back as the same bits, never longer than nine digits need.
TEST(CNumbers, ShortestTextReadsBackAsTheSameFloat) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},
        {-2.5f, "-2.5"},
        {16777216.0f, "16777216"},
        {1.0e-45f, "1e-45"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {10.0737705f, "10.0737705"},
    };
    for (const auto& c : cases) {
        const std::string text = c_shortest(c.value);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(testing::float_bits(c_read_float(text)), testing::float_bits(c.value)) << text;
    }
    // Every finite pattern, sampled over the whole range.
    for (std::uint64_t bits = 0; bits < (1ull << 32); bits += 65521) {
        const float value = testing::float_from_bits(static_cast<std::uint32_t>(bits));
        if (!std::isfinite(value)) continue;
        ASSERT_EQ(testing::float_bits(c_read_float(c_shortest(value))), testing::float_bits(value))
            << std::hexfloat << value << " as " << c_shortest(value);
    }
}

}  // namespace
}  // namespace obrobka
