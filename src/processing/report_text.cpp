#include "processing/report_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <new>
#include <string_view>

#include <time.h>

#include "files/report.h"
#include "processing/correlation.h"
#include "processing/processing.h"
#include "processing/statistics.h"
#include "screen/console.h"
#include "screen/host.h"
#include "screen/keyboard.h"

namespace obrobka {

namespace {

std::time_t now() {
    return processing_state.report_clock != nullptr ? processing_state.report_clock() : std::time(nullptr);
}

// Text mode: every line end becomes CR LF.
std::string dos_line_ends(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

std::string date_text(const std::tm& when) {
    static const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int weekday = when.tm_wday >= 0 && when.tm_wday < 7 ? when.tm_wday : 0;
    const int month = when.tm_mon >= 0 && when.tm_mon < 12 ? when.tm_mon : 0;
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %04d\n", weekdays[weekday], months[month], when.tm_mday,
                  when.tm_hour, when.tm_min, when.tm_sec, when.tm_year + 1900);
    return text;
}

std::string report_text(const float* xs, const float* ys, std::int16_t count, const std::tm& when) {
    // The pairs, the bulk of a long report, go straight into one buffer with
    // their CR LF; the closing lines pass through dos_line_ends.
    constexpr std::size_t usual_pair_bytes = 48;
    std::string pairs;
    pairs.reserve(static_cast<std::size_t>(std::max<int>(count, 0)) * usual_pair_bytes);
    for (int i = 0; i < count; ++i) {
        char digits[16];
        const std::string_view number(
            digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, i + 1).ptr - digits));
        pairs += "\r\nx[";
        pairs += number;
        pairs += "]=";
        pairs += result_text(xs[i]);
        pairs += "      y[";
        pairs += number;
        pairs += "]=";
        pairs += result_text(ys[i]);
    }
    std::string text;
    const float r = korel(xs, ys, count);
    text += "\nKoeficient korelasii: " + result_text(r);
    text += strength_text(strength_of(r));
    text += direction_text(direction_of(r));
    text += "\nSeredni znachenna: 1 masiv " + result_text(sered_arefm(xs, count)) + ", 2 masiv " +
            result_text(sered_arefm(ys, count));
    text += "\nDuspersia 1 masivy: " + result_text(duspercia(xs, count));
    text += "\nDuspersia 2 masivy: " + result_text(duspercia(ys, count));
    text += "\nStandartne zmishenna 1 masivy: " + result_text(stand_zmish(xs, count));
    text += "\nStandartne zmishenna 2 masivy: " + result_text(stand_zmish(ys, count)) + "\n";
    text += "     Data and time: " + date_text(when) + "\n";
    pairs += dos_line_ends(text);
    return pairs;
}

AppendOutcome append_report(const float* xs, const float* ys, std::int16_t count, Sync sync) {
    const std::time_t time = now();
    std::tm when{};
    if (::localtime_r(&time, &when) == nullptr) when = std::tm{};
    // A report that cannot be formed for want of memory fails like a write
    // that fails, with the file unchanged.
    try {
        return append_to_results_file(report_text(xs, ys, count, when), sync);
    } catch (const std::bad_alloc&) {
        return AppendOutcome{false, "not enough memory to form the report"};
    }
}

bool write_report(const float* xs, const float* ys, std::int16_t count) {
    const AppendOutcome outcome = append_report(xs, ys, count);
    if (outcome) return true;
    // The old program's words on the screen; the reason where the window
    // tells its messages (its title, the page's status line) and on
    // standard error.
    host().tell(not_appended(outcome));
    obrobka::printf("\n Error- file is not found!!!!!");
    getch();
    return false;
}

}  // namespace obrobka
