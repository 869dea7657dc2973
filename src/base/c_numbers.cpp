#include "base/c_numbers.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include <locale.h>

namespace obrobka {

namespace {

locale_t c_locale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The C locale for this thread while the object lives.
class InCLocale {
public:
    InCLocale() : previous_(uselocale(c_locale())) {}
    ~InCLocale() { uselocale(previous_); }
    InCLocale(const InCLocale&) = delete;
    InCLocale& operator=(const InCLocale&) = delete;

private:
    locale_t previous_;
};

}  // namespace

float c_read_float(std::string_view decimal) {
    const std::string text(decimal);
    const InCLocale in_c;
    return std::strtof(text.c_str(), nullptr);
}

std::string c_fixed_six(double value) {
    // 39 integer digits at most for a float, a sign, a point and six decimals.
    char text[64];
    const InCLocale in_c;
    const int length = std::snprintf(text, sizeof text, "%.6f", value);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof text) return "undefined";
    return {text, static_cast<std::size_t>(length)};
}

std::string c_shortest(float value) {
    char text[32];
    const InCLocale in_c;
    // Nine significant digits always read back as the float.
    for (int digits = 1; digits <= 9; ++digits) {
        const int length = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text) break;
        if (digits == 9 || std::strtof(text, nullptr) == value) return {text, static_cast<std::size_t>(length)};
    }
    return "0";
}

}  // namespace obrobka
