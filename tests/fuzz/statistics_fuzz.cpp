// The statistics and the results report on arrays of any floats: the input
// is read as pairs of little-endian single-precision values x[i], y[i], so
// subnormals, the largest values, infinities and NaNs all reach the sums.
//
// Promises checked (the sanitizers add: no undefined behaviour):
//  - every result's text is either exactly what the C library's "%f" prints
//    for the value (a sign, digits, a point and six decimals), or "undefined"
//    exactly when the value is not finite;
//  - the same arrays give the same bits again;
//  - the report has its fixed shape, CR LF line ends only, and every number
//    in it is the text of the value the statistics give;
//  - counts below 1 give "undefined" means and dispersions and a coefficient
//    of 0, and read no element.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "files/report.h"
#include "fuzz_check.h"
#include "processing/correlation.h"
#include "processing/report_text.h"
#include "processing/statistics.h"

namespace {

using obrobka::result_text;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A "%f" text: an optional minus, one or more digits, a point, six digits.
bool is_fixed_text(std::string_view text) {
    std::size_t i = text.starts_with('-') ? 1 : 0;
    const std::size_t digits_start = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    if (i == digits_start || i >= text.size() || text[i] != '.') return false;
    ++i;
    if (text.size() - i != 6) return false;
    for (; i < text.size(); ++i) {
        if (!is_digit(text[i])) return false;
    }
    return true;
}

void check_text(std::string_view text, float value, const char* what) {
    const std::string shown(text);
    if (!std::isfinite(value)) {
        FUZZ_CHECK(text == "undefined", "%s %g shows as \"%s\"", what, static_cast<double>(value), shown.c_str());
        return;
    }
    FUZZ_CHECK(is_fixed_text(text), "%s %g shows as \"%s\"", what, static_cast<double>(value), shown.c_str());
    // Exactly the C library's "%f" of the value widened to double.
    char printed[64];
    std::snprintf(printed, sizeof printed, "%f", static_cast<double>(value));
    FUZZ_CHECK(shown == printed, "%s %a shows as \"%s\", printf gives \"%s\"", what, static_cast<double>(value),
               shown.c_str(), printed);
}

struct Results {
    float r, mean_x, mean_y, dispersion_x, dispersion_y, deviation_x, deviation_y;
};

Results statistics(const float* x, const float* y, std::int16_t q) {
    return Results{obrobka::korel(x, y, q),   obrobka::sered_arefm(x, q), obrobka::sered_arefm(y, q),
                   obrobka::duspercia(x, q),  obrobka::duspercia(y, q),   obrobka::stand_zmish(x, q),
                   obrobka::stand_zmish(y, q)};
}

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The report's lines, each ended by CR LF in the text.
std::vector<std::string> report_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        FUZZ_CHECK(text[i] != '\r' || (i + 1 < text.size() && text[i + 1] == '\n'), "a CR alone at byte %zu", i);
        FUZZ_CHECK(text[i] != '\n' || (i > 0 && text[i - 1] == '\r'), "an LF with no CR at byte %zu", i);
        if (text[i] == '\n') {
            lines.emplace_back(text.substr(start, i - 1 - start));
            start = i + 1;
        }
    }
    FUZZ_CHECK(start == text.size(), "the report's last line has no line end");
    return lines;
}

// Takes `prefix` then the number's text from the front of `line`, and checks
// that the text is the one shown for `value`.
void take_number(std::string_view& line, std::string_view prefix, float value, const char* what) {
    const std::string shown(line);
    FUZZ_CHECK(line.starts_with(prefix), "\"%s\" does not begin with the %s label", shown.c_str(), what);
    line.remove_prefix(prefix.size());
    const std::string expected = result_text(value);
    FUZZ_CHECK(line.starts_with(expected), "\"%s\" does not show the %s as \"%s\"", shown.c_str(), what,
               expected.c_str());
    line.remove_prefix(expected.size());
}

void check_report(const float* x, const float* y, std::int16_t q, const Results& results) {
    std::tm when{};
    when.tm_year = 124;
    when.tm_mon = 1;
    when.tm_mday = 29;
    when.tm_wday = 4;
    when.tm_hour = 23;
    when.tm_min = 59;
    when.tm_sec = 58;
    const std::string text = obrobka::report_text(x, y, q, when);
    const std::vector<std::string> lines = report_lines(text);
    const std::size_t count = q > 0 ? static_cast<std::size_t>(q) : 0;
    FUZZ_CHECK(lines.size() == count + 9 || lines.size() == count + 10, "%zu lines for %zu pairs", lines.size(), count);
    std::size_t at = 0;
    FUZZ_CHECK(lines[at++].empty(), "the report does not begin with an empty line");
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view line = lines[at++];
        const std::string number = std::to_string(i + 1);
        take_number(line, "x[" + number + "]=", x[i], "x element");
        take_number(line, "      y[" + number + "]=", y[i], "y element");
        FUZZ_CHECK(line.empty(), "element line %zu goes on", i + 1);
    }
    std::string_view line = lines[at++];
    take_number(line, "Koeficient korelasii: ", results.r, "coefficient");
    const std::string words = std::string(obrobka::strength_text(obrobka::strength_of(results.r))) +
                              obrobka::direction_text(obrobka::direction_of(results.r));
    if (words.starts_with('\n')) {
        FUZZ_CHECK(line.empty(), "the coefficient line goes on");
        FUZZ_CHECK(lines.size() == count + 10, "no strength line");
        FUZZ_CHECK(lines[at++] == words.substr(1), "the strength line is \"%s\"", lines[at - 1].c_str());
    } else {
        FUZZ_CHECK(line == words, "the coefficient line ends \"%s\"", std::string(line).c_str());
        FUZZ_CHECK(lines.size() == count + 9, "a strength line with no strength");
    }
    line = lines[at++];
    take_number(line, "Seredni znachenna: 1 masiv ", results.mean_x, "mean of x");
    take_number(line, ", 2 masiv ", results.mean_y, "mean of y");
    FUZZ_CHECK(line.empty(), "the means line goes on");
    const struct {
        const char* label;
        float value;
    } singles[] = {{"Duspersia 1 masivy: ", results.dispersion_x},
                   {"Duspersia 2 masivy: ", results.dispersion_y},
                   {"Standartne zmishenna 1 masivy: ", results.deviation_x},
                   {"Standartne zmishenna 2 masivy: ", results.deviation_y}};
    for (const auto& single : singles) {
        line = lines[at++];
        take_number(line, single.label, single.value, single.label);
        FUZZ_CHECK(line.empty(), "the line \"%s\" goes on", single.label);
    }
    FUZZ_CHECK(lines[at++] == "     Data and time: Thu Feb 29 23:59:58 2024", "the date line is \"%s\"",
               lines[at - 1].c_str());
    FUZZ_CHECK(lines[at++].empty(), "the report does not end with an empty line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t largest_count = 32767;
    const std::size_t pairs = std::min(size / 8, largest_count);
    // Exact allocations, so that a read past the q-th element is caught.
    std::vector<float> x(pairs);
    std::vector<float> y(pairs);
    for (std::size_t i = 0; i < pairs; ++i) {
        std::memcpy(&x[i], data + 8 * i, 4);
        std::memcpy(&y[i], data + 8 * i + 4, 4);
    }
    const auto q = static_cast<std::int16_t>(pairs);

    const Results results = statistics(x.data(), y.data(), q);
    const Results again = statistics(x.data(), y.data(), q);
    const float* firsts[] = {
        &results.r,           &results.mean_x,     &results.mean_y, &results.dispersion_x, &results.dispersion_y,
        &results.deviation_x, &results.deviation_y};
    const float* seconds[] = {
        &again.r,           &again.mean_x,     &again.mean_y, &again.dispersion_x, &again.dispersion_y,
        &again.deviation_x, &again.deviation_y};
    for (std::size_t i = 0; i < std::size(firsts); ++i) {
        FUZZ_CHECK(same_bits(*firsts[i], *seconds[i]), "result %zu changed between two calls", i);
        check_text(result_text(*firsts[i]), *firsts[i], "a result");
    }
    for (std::size_t i = 0; i < pairs; ++i) {
        check_text(result_text(x[i]), x[i], "an element");
        check_text(result_text(y[i]), y[i], "an element");
    }
    if (q == 1) {
        FUZZ_CHECK(!std::isfinite(results.dispersion_x) && !std::isfinite(results.deviation_x),
                   "a dispersion of one element is %g", static_cast<double>(results.dispersion_x));
    }
    check_report(x.data(), y.data(), q, results);

    // Counts that cannot serve read nothing and form nothing.
    for (const std::int16_t bad : {std::int16_t{0}, std::int16_t{-1}, std::int16_t{-32768}}) {
        const Results none = statistics(nullptr, nullptr, bad);
        FUZZ_CHECK(std::isnan(none.mean_x) && std::isnan(none.dispersion_x) && std::isnan(none.deviation_x),
                   "count %d forms a mean or a dispersion", bad);
        FUZZ_CHECK(none.r == 0.0F, "count %d gives a coefficient of %g", bad, static_cast<double>(none.r));
    }
    return 0;
}
