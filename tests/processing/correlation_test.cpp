/*
 * Pins how a correlation coefficient is sorted into a strength and a direction, and the exact
 * texts that stand for each. The two class tests lean on each other: one checks the sorting at the
 * floats on either side of each threshold, the other proves that those floats have the values its
 * edge rows count on. The two word tests fix the report texts and the screen words separately,
 * since they differ in encoding and layout. No state is shared, so the tests may run in any order.
 */
#include "processing/correlation.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace obrobka {
namespace {

struct ClassCase {
    float r;
    // none and absent differ: NaN and the infinities give none, a zero of either sign gives
    // absent. Both go with Direction::none.
    Strength strength;
    Direction direction;
};

// The edge rows hold the thresholds to double precision. Against float constants, r > 0.4F would
// make 0.4F weak and r >= 0.7F would make 0.7F strong; both rows expect medium.
TEST(CorrelationClass, StrengthOnTheMagnitudeDirectionOnTheSign) {
    // Finite values past 1 stay absolute while infinity gives none, so a bare "at least 1" check
    // is not enough.
    const float above_one = std::nextafter(1.0F, 2.0F);
    const ClassCase cases[] = {
        {0.0F, Strength::absent, Direction::none},
        {-0.0F, Strength::absent, Direction::none},
        {std::numeric_limits<float>::denorm_min(), Strength::weak, Direction::direct},
        {0.2F, Strength::weak, Direction::direct},
        {-0.2F, Strength::weak, Direction::inverse},
        // The float nearest 0.4 lies above the double 0.4, its neighbour below.
        {0.4F, Strength::medium, Direction::direct},
        {std::nextafter(0.4F, 0.0F), Strength::weak, Direction::direct},
        {-0.4F, Strength::medium, Direction::inverse},
        {-std::nextafter(0.4F, 0.0F), Strength::weak, Direction::inverse},
        {-0.5F, Strength::medium, Direction::inverse},
        // The float nearest 0.7 lies below the double 0.7, its neighbour above.
        {0.7F, Strength::medium, Direction::direct},
        {std::nextafter(0.7F, 1.0F), Strength::strong, Direction::direct},
        {-0.7F, Strength::medium, Direction::inverse},
        {-std::nextafter(0.7F, 1.0F), Strength::strong, Direction::inverse},
        {0.8F, Strength::strong, Direction::direct},
        {std::nextafter(1.0F, 0.0F), Strength::strong, Direction::direct},
        {1.0F, Strength::absolute, Direction::direct},
        {-1.0F, Strength::absolute, Direction::inverse},
        // Rounding can carry proportional arrays just past 1.
        {above_one, Strength::absolute, Direction::direct},
        {-above_one, Strength::absolute, Direction::inverse},
        {std::numeric_limits<float>::quiet_NaN(), Strength::none, Direction::none},
        {std::numeric_limits<float>::infinity(), Strength::none, Direction::none},
        {-std::numeric_limits<float>::infinity(), Strength::none, Direction::none},
    };
    for (const ClassCase& c : cases) {
        // Hexfloat tells neighbours apart in a failure message: at the default six digits 0.4F and
        // the float below it both print as 0.4.
        EXPECT_EQ(strength_of(c.r), c.strength) << std::hexfloat << c.r;
        EXPECT_EQ(direction_of(c.r), c.direction) << std::hexfloat << c.r;
    }
}

// Widening a float to double is exact, so plain equality is right here.
TEST(CorrelationClass, ThresholdNeighboursAreTheFloatsTheTableNames) {
    EXPECT_EQ(static_cast<double>(0.4F), 0.4000000059604645);
    EXPECT_EQ(static_cast<double>(std::nextafter(0.4F, 0.0F)), 0.39999997615814209);
    EXPECT_EQ(static_cast<double>(0.7F), 0.699999988079071);
    EXPECT_EQ(static_cast<double>(std::nextafter(0.7F, 1.0F)), 0.7000000476837158);
}

TEST(CorrelationWords, ReportTexts) {
    EXPECT_STREQ(strength_text(Strength::none), "");
    EXPECT_STREQ(strength_text(Strength::absent), "\nKorelasiuna zaleznist vidsutnou");
    // The comma leaves room for a direction text; the absent text has none, as zero has no
    // direction.
    EXPECT_STREQ(strength_text(Strength::weak), "\nKorelasiuna zaleznist e slabkou,");
    EXPECT_STREQ(strength_text(Strength::medium), "\nKorelasiuna zaleznist e serednou,");
    EXPECT_STREQ(strength_text(Strength::strong), "\nKorelasiuna zaleznist e sulnou,");
    EXPECT_STREQ(strength_text(Strength::absolute), "\nKorelasiuna zaleznist e absolutnou,");
    EXPECT_STREQ(direction_text(Direction::none), "");
    EXPECT_STREQ(direction_text(Direction::direct), "pramou");
    EXPECT_STREQ(direction_text(Direction::inverse), "obernenou");
}

TEST(CorrelationWords, ScreenWordsAreCodePage866) {
    // Written out byte by byte; the 'i' of the absent word is Latin.
    EXPECT_EQ(strength_word(Strength::none), "");
    // A hex escape swallows every hex digit after it; the i is not one, so \xA2 ends there.
    EXPECT_EQ(strength_word(Strength::absent), "\xA2i\xA4\xE1\xE3\xE2\xAD\xEC\xAE\xEE");
    EXPECT_EQ(strength_word(Strength::weak), "\xE1\xAB\xA0\xA1\xAA\xAE\xEE,");
    EXPECT_EQ(strength_word(Strength::medium), "\xE1\xA5\xE0\xA5\xA4\xAD\xEC\xAE\xEE,");
    EXPECT_EQ(strength_word(Strength::strong), "\xE1\xA8\xAB\xEC\xAD\xAE\xEE,");
    EXPECT_EQ(strength_word(Strength::absolute), "\xA0\xA1\xE1\xAE\xAB\xEE\xE2\xAD\xAE\xEE,");
    EXPECT_EQ(direction_word(Direction::none), "");
    EXPECT_EQ(direction_word(Direction::direct), "\xAF\xE0\xEF\xAC\xAE\xEE");
    EXPECT_EQ(direction_word(Direction::inverse), "\xAE\xA1\xA5\xE0\xAD\xA5\xAD\xAE\xEE");
}

}  // namespace
}  // namespace obrobka
