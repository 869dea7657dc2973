#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "processing/statistics.h"
#include "support/float_bits.h"

namespace obrobka {
namespace {

// What the C library's "%f" prints for the value widened to double.
std::string printed(float value) {
    char text[128];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

// Halfway cases at the sixth decimal: exactly the odd multiples of 1/128.
// They must round to even, as printf rounds them.
TEST(ResultText, HalfwayValuesRoundAsPrintfRoundsThem) {
    for (std::uint32_t k = 1; k < (1u << 18); k += 2) {
        const float value = static_cast<float>(k) / 128.0f;
        ASSERT_EQ(result_text(value), printed(value)) << k << "/128";
        ASSERT_EQ(result_text(-value), printed(-value)) << "-" << k << "/128";
    }
    EXPECT_EQ(result_text(0.0078125f), "0.007812");
    EXPECT_EQ(result_text(0.0234375f), "0.023438");
}

// Bit patterns spread over every exponent and both signs: tiny values,
// values near the six decimals, and the largest floats with their 39
// integer digits.
TEST(ResultText, EveryFinitePatternPrintsAsPrintf) {
    for (std::uint64_t bits = 0; bits < (1ull << 32); bits += 65521) {
        const float value = testing::float_from_bits(static_cast<std::uint32_t>(bits));
        if (!std::isfinite(value)) continue;
        ASSERT_EQ(result_text(value), printed(value)) << std::hexfloat << value;
    }
    for (const float value : {0.0f, -0.0f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::denorm_min(), 5e-7f, 4.9999997e-7f, 999999.94f}) {
        EXPECT_EQ(result_text(value), printed(value)) << std::hexfloat << value;
    }
    EXPECT_EQ(result_text(-0.0f), "-0.000000");
    EXPECT_EQ(result_text(std::numeric_limits<float>::infinity()), "undefined");
    EXPECT_EQ(result_text(std::numeric_limits<float>::quiet_NaN()), "undefined");
}

// Where the printing changes its way: floats below 2^43 are worked in whole
// millionths, larger ones otherwise; the smallest values shift out of
// 64 bits. Every pattern of the exponents on either side of both edges.
TEST(ResultText, ValuesAtTheEdgesOfTheWholeMillionthsPrintAsPrintf) {
    for (const std::uint32_t exponent : {0u, 1u, 2u, 63u, 64u, 85u, 86u, 87u, 168u, 169u, 170u, 171u}) {
        for (std::uint32_t fraction = 0; fraction < (1u << 23); fraction += 997) {
            for (const std::uint32_t sign : {0u, 1u}) {
                const float value = testing::float_from_bits(sign << 31 | exponent << 23 | fraction);
                ASSERT_EQ(result_text(value), printed(value)) << std::hexfloat << value;
            }
        }
    }
    EXPECT_EQ(result_text(8796093022208.0f), "8796093022208.000000");  // 2^43
    EXPECT_EQ(result_text(-0.0000005f), "-0.000000");
    EXPECT_EQ(result_text(0.0000015f), "0.000002");
}

}  // namespace
}  // namespace obrobka
