/*
 * Pins down the mean, dispersion, deviation and correlation of float arrays to the last printed
 * digit, and in places to the last bit, so that a change in where sums are rounded shows up as a
 * failure. Two tables of data drive the parameterised tests, one comparing printed texts and one
 * comparing floats. The single tests after them cover rounding of the running sum, arrays without
 * spread, sums outside the float range and empty input. Where quadmath is available, both tables
 * and the stored fuzz inputs are computed again in 113-bit arithmetic, and the texts of the two
 * computations must agree.
 */
#include "processing/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#ifdef OBROBKA_HAVE_QUADMATH
#include <quadmath.h>

#include "processing/statistics_arithmetic.h"
#endif

#include <gtest/gtest.h>

namespace obrobka {
namespace {

// The statistics take a signed 16-bit count, so an array passed through here may hold at most
// 32767 elements; a larger size would not survive the cast.
std::int16_t count(const std::vector<float>& values) { return static_cast<std::int16_t>(values.size()); }

// The texts the results screen and the report show for one pass.
struct Texts {
    // The order matters: texts_of, quad_texts_of and the expected lists in text_cases fill these
    // members by position. All seven are strings, so a swapped pair would still compile and would
    // compare the wrong statistics.
    std::string mean_x, mean_y, dispersion_x, dispersion_y, deviation_x, deviation_y, correlation;
};

// Takes the count from x alone, so y must be at least as long as x. Each statistic is formed
// straight from the data, not from another one's printed text.
Texts texts_of(const std::vector<float>& x, const std::vector<float>& y) {
    const std::int16_t q = count(x);
    return {result_text(sered_arefm(x.data(), q)),    result_text(sered_arefm(y.data(), q)),
            result_text(duspercia(x.data(), q)),      result_text(duspercia(y.data(), q)),
            result_text(stand_zmish(x.data(), q)),    result_text(stand_zmish(y.data(), q)),
            result_text(korel(x.data(), y.data(), q))};
}

// One row of text_cases: x and y of equal length, and the seven texts expected for them. The name
// becomes part of the test's name.
struct TextCase {
    const char* name;
    std::vector<float> x, y;
    Texts expected;
};

class StatisticsTexts : public ::testing::TestWithParam<TextCase> {};

// In two_halves, x = {1.5, 2.5} has mean 2 and deviations -0.5 and 0.5, whose squares sum to 0.5.
// Divided by the count less one, 1, that gives the dispersion 0.500000, and its root is 0.707107.
// For y = {3, 1} the squares sum to 2, and the products of the deviations sum to -1, so the
// correlation is -1 / sqrt(0.5 * 2) = -1.000000.
TEST_P(StatisticsTexts, PrintAsTheSinglePrecisionSumsGiveThem) {
    const TextCase& c = GetParam();
    const Texts got = texts_of(c.x, c.y);
    // The checks do not stop at a mismatch, so one run shows which of the seven texts differ. A
    // wrong mean usually brings the later ones down with it.
    EXPECT_EQ(got.mean_x, c.expected.mean_x);
    EXPECT_EQ(got.mean_y, c.expected.mean_y);
    EXPECT_EQ(got.dispersion_x, c.expected.dispersion_x);
    EXPECT_EQ(got.dispersion_y, c.expected.dispersion_y);
    EXPECT_EQ(got.deviation_x, c.expected.deviation_x);
    EXPECT_EQ(got.deviation_y, c.expected.deviation_y);
    EXPECT_EQ(got.correlation, c.expected.correlation);
}

// The worked examples, and data typed as a user would type it where a plain
// double computation prints other digits (its text is in the comment).
const TextCase text_cases[] = {
    TextCase{"two_halves",
             {1.5F, 2.5F},
             {3.0F, 1.0F},
             {"2.000000", "2.000000", "0.500000", "2.000000", "0.707107", "1.414214", "-1.000000"}},
    TextCase{"divisor_is_count_less_one",
             {2, 4, 4, 4, 5, 5, 7, 9},
             {1, 2, 3, 4, 5, 6, 7, 8},
             {"5.000000", "4.500000", "4.571429", "6.000000", "2.138090", "2.449490", "0.927426"}},
    TextCase{"report_example",
             {1, 2, 3, 4},
             {2, 4, 5, 5},
             {"2.500000", "4.000000", "1.666667", "2.000000", "1.290994", "1.414214", "0.912871"}},
    TextCase{"eight_tenths",
             {1, 2, 3, 4, 5},
             {2, 1, 4, 3, 5},
             {"3.000000", "3.000000", "2.500000", "2.500000", "1.581139", "1.581139", "0.800000"}},
    // double: mean 1062.600016, dispersion 3379.992214, deviation 58.137700
    TextCase{"float_mean_of_decimals",
             {1012.4F, 1126.3F, 1049.1F},
             {-66.32F, 3.13F, -36.59F},
             {"1062.600098", "-33.259998", "3379.992188", "1214.142334", "58.137699", "34.844543", "0.992854"}},
    // double: mean -135.800000, dispersion 468872.200000
    TextCase{"float_mean_of_integers",
             {248, 516, -987, 302, -758},
             {-87.51F, -60.57F, 73.4F, -2.79F, 77.16F},
             {"-135.800003", "-0.062000", "468872.218750", "5668.929199", "684.742432", "75.292290", "-0.895992"}},
    // double: dispersion 169388.666667
    TextCase{"float_dispersion",
             {346, 723, 674, -171},
             {72.04F, 56.76F, -33.48F, 2.54F},
             {"393.000000", "24.465002", "169388.671875", "2381.558838", "411.568542", "48.801216", "0.074757"}},
    // double: deviation 195.161472
    TextCase{"float_deviation",
             {565, 289},
             {-53.41F, -16.3F},
             {"427.000000", "-34.855000", "38088.000000", "688.576050", "195.161469", "26.240732", "-1.000000"}},
    // double: correlation 0.379428
    TextCase{"float_correlation_up",
             {33, -67, 215, -86, -880},
             {-1.54F, -71.13F, 66.18F, -95.46F, -40.78F},
             {"-157.000000", "-28.546000", "177588.500000", "4035.722656", "421.412506", "63.527336", "0.379427"}},
    // double: correlation -0.164037
    TextCase{"float_correlation_down",
             {-334, -58, 338, -930, -221},
             {52.96F, 3.16F, 22.32F, 32.35F, -77.58F},
             {"-241.000000", "6.642000", "213125.000000", "2539.382080", "461.654633", "50.392281", "-0.164036"}},
    // Arithmetic carried in float alone prints 1302656.625000 for the
    // dispersion of x.
    TextCase{
        "wider_than_float_between_stores",
        {549.514F, 101.386F, 2263.84F},
        {2384.825F, 49.975F, 1317.356F},
        {"971.580017", "1250.718628", "1302656.750000", "1366211.500000", "1141.339844", "1168.850464", "0.244489"}},
    // Arithmetic carried in float alone prints 0.147047.
    TextCase{"wider_than_float_in_correlation",
             {-977, -368.5F, 19.88F},
             {438.85F, -841.93F, 935.92F},
             {"-441.873322", "177.613327", "252480.171875", "841371.062500", "502.474060", "917.262817", "0.147048"}}};

// GoogleTest builds test names from these strings, so a case name must be unique within its table
// and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, StatisticsTexts, ::testing::ValuesIn(text_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Bits that only the exact sequence of roundings gives: each case was found
// where a computation in double between the stores, or one that squares an
// unrounded extended deviation, lands on the neighbouring float.
struct BitCase {
    const char* name;
    std::vector<float> x, y;
    // The expected values are floats, not texts, because six decimals cannot show a difference in
    // the last bit: neighbouring floats near 0.34 lie about 0.00000003 apart.
    float dispersion_x, correlation;
};

class StatisticsBits : public ::testing::TestWithParam<BitCase> {};

// Compares with plain float equality and no tolerance, since the wrong roundings described above
// miss by a single float. A tolerance of even one step would let them pass.
TEST_P(StatisticsBits, CarryTheExtendedRounding) {
    const BitCase& c = GetParam();
    const std::int16_t q = count(c.x);
    // The result is streamed in hexadecimal so that a failure can be set beside the literals of
    // bit_cases digit for digit; a decimal print could hide the differing bit.
    EXPECT_EQ(duspercia(c.x.data(), q), c.dispersion_x) << std::hexfloat << duspercia(c.x.data(), q);
    EXPECT_EQ(korel(c.x.data(), c.y.data(), q), c.correlation) << std::hexfloat << korel(c.x.data(), c.y.data(), q);
}

// Hexadecimal literals state each float exactly, with no decimal conversion to round them. A float
// has 23 bits after the point, so the sixth hexadecimal digit is even, and 0x1.359fc4p+97 and
// 0x1.359fc6p+97 are direct neighbours.
const BitCase bit_cases[] = {
    // double between the stores: dispersion 0x1.359fc4p+97
    BitCase{"dispersion_not_in_double",
            {-0x1.9bce2cp-4F, -0x1.58dp+49F, 0x1.d9a206p-6F},
            {0x1.4cc82ap+0F, 0x1.5de572p+14F, 0x1.a8ebc8p+7F},
            0x1.359fc6p+97F,
            -0x1.fffb94p-1F},
    // double between the stores: dispersion 0x1.efc064p+93
    BitCase{"dispersion_not_in_double_again",
            {0x1.2dc85ep+14F, -0x1.b45p+47F, 0x1.ffbd22p-7F},
            {0x1.46ea18p+8F, 0x1.c8cd2ap-7F, 0x1.20f9b2p+37F},
            0x1.efc066p+93F,
            0x1p-1F},
    // double between the stores: correlation 0x1.000002p+0, above 1
    BitCase{"correlation_not_in_double",
            {0x1.9d7p+50F, 0x1.a067dep+10F, -0x1.45a688p-3F},
            {0x1.9b364ap+49F, 0x1.16dea8p-3F, 0x1.64c3e4p+34F},
            0x1.bd21b6p+99F,
            0x1p+0F},
    // double between the stores: correlation 0x1.5e6e9cp-2
    BitCase{"correlation_not_in_double_again",
            {-0x1.5b9f3p-4F, -0x1.37fad8p+30F, 0x1.0ac5bcp+26F, -0x1.0df398p+36F},
            {0x1.79568p+30F, 0x1.0b0edp-8F, 0x1.3cbf44p+47F, 0x1.de4c24p-7F},
            0x1.19841cp+70F,
            0x1.5e6e9ep-2F},
    // deviation squared unrounded: dispersion 0x1.804712p+100
    BitCase{"deviation_rounded_to_double",
            {-0x1.1cbbb4p-8F, 0x1.6a95p+8F, 0x1.39a06ap+51F, -0x1.06a7ep+39F},
            {0x1.1faeb6p+44F, 0x1.49a638p+16F, 0x1.c55be8p+49F, 0x1.53ebbcp+12F},
            0x1.80471p+100F,
            0x1.ffe906p-1F},
    // deviation squared unrounded: correlation -0x1.54b2p-2
    BitCase{"deviation_rounded_to_double_in_correlation",
            {-0x1.2fadp+35F, 0x1.898a78p+20F, 0x1.cb76e8p+44F, 0x1.a220e8p+30F},
            {0x1.80ef2ep+23F, 0x1.be6102p-4F, 0x1.50898p-7F, 0x1.2cep+51F},
            0x1.9ca8eap+87F,
            -0x1.54b1fep-2F}};

INSTANTIATE_TEST_SUITE_P(Cases, StatisticsBits, ::testing::ValuesIn(bit_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mean, RoundsTheRunningSumAfterEveryAddition) {
    // 100000000 + 1 rounds back to 100000000 in float.
    const std::vector<float> values{100000000.0F, 1.0F, -100000000.0F};
    // A sum kept in a wider type would hold on to the 1 and give a mean of about 0.333333 instead
    // of 0.
    EXPECT_EQ(sered_arefm(values.data(), 3), 0.0F);
}

// 0.1F is slightly above one tenth, and adding it ten times with rounding to float ends one step
// above 1. Dividing by 10 then lands on the float after 0.1F.
TEST(Mean, OfTenTenthsIsTheFloatAboveTheNearest) {
    const std::vector<float> tenths(10, 0.1F);
    const float mean = sered_arefm(tenths.data(), 10);
    EXPECT_EQ(mean, 0x1.99999cp-4F);
    EXPECT_NE(mean, 0.1F);
    // The one-step error is below 0.00000001, so the six printed decimals do not show it.
    EXPECT_EQ(result_text(mean), "0.100000");
}

// For x = {1, 2, 3} and up = {2, 4, 6} the products of the deviations sum to 4 and the squares to
// 2 and 8, so the result is 4 / sqrt(16) = 1.
TEST(Correlation, ExactForLinearArrays) {
    const std::vector<float> x{1, 2, 3};
    const std::vector<float> up{2, 4, 6};
    const std::vector<float> down{3, 2, 1};
    EXPECT_EQ(korel(x.data(), up.data(), 3), 1.0F);
    EXPECT_EQ(korel(x.data(), down.data(), 3), -1.0F);
    const std::vector<float> x5{1, 2, 3, 4, 5};
    const std::vector<float> y5{2, 1, 4, 3, 5};
    // The products of the deviations sum to 2 + 2 + 0 + 0 + 4 = 8 and both sums of squares are 10,
    // giving 8 / 10.
    EXPECT_EQ(korel(x5.data(), y5.data(), 5), 0.8F);
}

// A constant array has a sum of squares of 0, which would put 0 under the division. The result is
// defined as 0 here, in either argument position, and a single pair counts as two constant arrays.
TEST(Correlation, IsZeroWithoutSpreadWhateverTheOtherArray) {
    const std::vector<float> constant{7, 7, 7, 7};
    const std::vector<float> other{1, -5, 30, 2};
    EXPECT_EQ(korel(constant.data(), other.data(), 4), 0.0F);
    EXPECT_EQ(korel(other.data(), constant.data(), 4), 0.0F);
    const std::vector<float> one{3};
    const std::vector<float> another{-8};
    EXPECT_EQ(korel(one.data(), another.data(), 1), 0.0F);
}

// Arrays that spread, but whose sums of squares or products leave the
// normal single-precision range, have no coefficient: too large (an
// infinite sum) or too small (a sum of squares that is 0 or subnormal) for
// it to carry their shape. Just inside the range it is formed as before,
// and an array whose elements are all equal gives 0 whatever the other.
TEST(Correlation, IsUndefinedWhereItsSumsLeaveTheRangeAndFormedWithin) {
    // The limits come from the squared deviations, not the elements. For {0, 2e19, 4e19} a
    // deviation of 2e19 squares to 4e38, above the largest float, about 3.4e38. For {1e19, 2e19,
    // 3e19} the squares sum to 2e38 and fit. At the low end, deviations of 2e-19 give a sum of
    // 8e-38, still above the smallest normal float, about 1.18e-38. The rows with an equal array
    // show that its 0 takes precedence over an overflow in the other.
    const struct {
        const char* name;
        std::vector<float> x, y;
        const char* r;
    } cases[] = {
        {"squares of x overflow", {1e30F, 2e30F, 3e30F}, {1, 2, 3}, "undefined"},
        {"squares of y overflow", {1, 2, 3}, {1e30F, 2e30F, 3e30F}, "undefined"},
        {"squares at the largest floats", {3e38F, -3e38F}, {1, 2}, "undefined"},
        {"squares of x below the subnormals", {1e-40F, 2e-40F, 3e-40F}, {1, 2, 3}, "undefined"},
        {"squares of y below the subnormals", {3, 2, 1}, {1e-40F, 2e-40F, 3e-40F}, "undefined"},
        {"subnormal sums of squares", {1e-22F, 3e-22F}, {2e-22F, 1e-22F}, "undefined"},
        {"squares of 2e19 overflow", {0, 2e19F, 4e19F}, {1, 2, 3}, "undefined"},
        {"squares of 1e19 within the range", {1e19F, 2e19F, 3e19F}, {1, 2, 3}, "1.000000"},
        {"squares of 2e-19 within the range", {2e-19F, 4e-19F, 6e-19F}, {3, 2, 1}, "-1.000000"},
        {"x equal, squares of y overflow", {7, 7, 7}, {1e30F, 2e30F, 3e30F}, "0.000000"},
        {"squares of x overflow, y equal", {1e30F, 2e30F, 3e30F}, {5, 5, 5}, "0.000000"},
        {"x equal and subnormal", {1e-40F, 1e-40F, 1e-40F}, {1, 2, 3}, "0.000000"},
        {"one pair", {1e30F}, {1e-40F}, "0.000000"},
    };
    for (const auto& c : cases) {
        // Comparing texts lets one table hold both numbers and undefined results; a NaN would not
        // compare equal to itself.
        EXPECT_EQ(result_text(korel(c.x.data(), c.y.data(), count(c.x))), c.r) << c.name;
    }
}

// Rounding to nearest is symmetric about zero, so negating the input negates the mean and the
// deviations exactly, and their squares keep the same bits.
TEST(Dispersion, DoesNotDependOnTheSignOfTheDeviations) {
    const std::vector<float> values{1.25F, -7.5F, 3.0F, 1000.125F, -0.01F};
    std::vector<float> negated;
    for (const float v : values) negated.push_back(-v);
    EXPECT_EQ(duspercia(values.data(), 5), duspercia(negated.data(), 5));
    EXPECT_EQ(stand_zmish(values.data(), 5), stand_zmish(negated.data(), 5));
}

// The divisor is the count less one, which is 0 here, so the dispersion and its root have no value
// although the mean does.
TEST(Dispersion, OfOneElementIsUndefined) {
    const std::vector<float> one{42.5F};
    EXPECT_EQ(sered_arefm(one.data(), 1), 42.5F);
    EXPECT_TRUE(std::isnan(duspercia(one.data(), 1)));
    EXPECT_TRUE(std::isnan(stand_zmish(one.data(), 1)));
    EXPECT_EQ(result_text(duspercia(one.data(), 1)), "undefined");
}

// The sum becomes infinite at the second addition and the -big that follows cannot bring it back,
// although the exact mean, a third of big, would fit in a float.
TEST(Statistics, BeyondTheFloatRangeGiveNoFaultAndNoNumber) {
    const float big = std::numeric_limits<float>::max();
    const std::vector<float> x{big, big, -big};
    const std::vector<float> y{1, 2, 3};
    EXPECT_EQ(result_text(sered_arefm(x.data(), 3)), "undefined");
    EXPECT_EQ(result_text(duspercia(x.data(), 3)), "undefined");
    EXPECT_EQ(result_text(stand_zmish(x.data(), 3)), "undefined");
    EXPECT_EQ(result_text(korel(x.data(), y.data(), 3)), "undefined");
}

// The count is signed, so a negative one must be handled like 0. The pointer refers to a real
// float, which keeps the call valid without any element to count.
TEST(Statistics, NoElementsGiveNoNumber) {
    const float none = 0.0F;
    EXPECT_TRUE(std::isnan(sered_arefm(&none, 0)));
    EXPECT_TRUE(std::isnan(duspercia(&none, -3)));
}

// The largest float has 39 digits before the point, so with six decimals its text is 46
// characters, and a minus sign makes 47. The digits are those of the stored float, not of the
// literal: 1e12F prints as 999999995904. Negative zero keeps its sign.
TEST(ResultText, PrintsEveryIntegerDigit) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {-1.5F, "-1.500000"},
        {0.0F, "0.000000"},
        {-0.0F, "-0.000000"},
        {1e12F, "999999995904.000000"},
        {-1e11F, "-99999997952.000000"},
        {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440.000000"},
        {std::numeric_limits<float>::infinity(), "undefined"},
        {-std::numeric_limits<float>::infinity(), "undefined"},
        {std::numeric_limits<float>::quiet_NaN(), "undefined"},
    };
    for (const auto& c : cases) EXPECT_EQ(result_text(c.value), c.text) << c.text;
}

#ifdef OBROBKA_HAVE_QUADMATH
// The same steps carried in IEEE binary128 (113 bits, long double on
// WebAssembly) give the same texts as the x87 type's 64 bits, for every
// data set above and every input of the statistics fuzz corpus.
__float128 quad_root(__float128 value) { return sqrtq(value); }
using Quad = StatisticsIn<__float128, quad_root>;

// Must list the statistics in the same order as texts_of, since expect_same_texts compares the two
// results member by member.
Texts quad_texts_of(const std::vector<float>& x, const std::vector<float>& y) {
    const std::int16_t q = count(x);
    return {result_text(Quad::mean(x.data(), q)),
            result_text(Quad::mean(y.data(), q)),
            result_text(Quad::dispersion(x.data(), q)),
            result_text(Quad::dispersion(y.data(), q)),
            result_text(Quad::deviation(x.data(), q)),
            result_text(Quad::deviation(y.data(), q)),
            result_text(Quad::correlation(x.data(), y.data(), q))};
}

// Compares printed texts rather than floats, so results that are undefined in both computations
// count as equal, and a difference too small to print is accepted.
void expect_same_texts(const std::vector<float>& x, const std::vector<float>& y, const std::string& what) {
    const Texts wide = texts_of(x, y);
    const Texts quad = quad_texts_of(x, y);
    EXPECT_EQ(wide.mean_x, quad.mean_x) << what;
    EXPECT_EQ(wide.mean_y, quad.mean_y) << what;
    EXPECT_EQ(wide.dispersion_x, quad.dispersion_x) << what;
    EXPECT_EQ(wide.dispersion_y, quad.dispersion_y) << what;
    EXPECT_EQ(wide.deviation_x, quad.deviation_x) << what;
    EXPECT_EQ(wide.deviation_y, quad.deviation_y) << what;
    EXPECT_EQ(wide.correlation, quad.correlation) << what;
}

TEST(StatisticsIn113Bits, GiveTheTextsOfTheExtendedType) {
    // Without a 64-bit long double the comparison would not be against the extended type, so the
    // build stops instead of passing for the wrong reason.
    static_assert(std::numeric_limits<long double>::digits == 64);
    for (const TextCase& c : text_cases) expect_same_texts(c.x, c.y, c.name);
    for (const BitCase& c : bit_cases) expect_same_texts(c.x, c.y, c.name);
    int inputs = 0;
    for (const char* folder : {"corpus", "regressions"}) {
        const auto dir = std::filesystem::path(OBROBKA_SOURCE_DIR) / "tests/fuzz" / folder / "statistics";
        // A missing folder is passed over, so either of the two may be absent; the count of inputs
        // checked at the end catches the case where nothing was read.
        if (!std::filesystem::exists(dir)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // As the fuzz target reads them: little-endian pairs x[i], y[i].
            const std::size_t pairs = std::min<std::size_t>(bytes.size() / 8, 32767);
            // Bytes after the last full group of eight are ignored, so a file of 20 bytes gives
            // two pairs and one shorter than 8 gives none. The cap of 32767 keeps the size within
            // what count can return.
            std::vector<float> x(pairs);
            std::vector<float> y(pairs);
            for (std::size_t i = 0; i < pairs; ++i) {
                // Copying bytes avoids alignment trouble and keeps any bit pattern, NaN and
                // infinity included. Pair 1, for example, takes x from bytes 8 to 11 and y from
                // bytes 12 to 15.
                std::memcpy(&x[i], bytes.data() + 8 * i, 4);
                std::memcpy(&y[i], bytes.data() + 8 * i + 4, 4);
            }
            expect_same_texts(x, y, entry.path().filename().string());
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0) << "the statistics fuzz corpus was not found";
}
#endif

}  // namespace
}  // namespace obrobka
