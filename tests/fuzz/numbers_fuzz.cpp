// Number reading as data entry uses it, on any typed text. The input is the
// stream of key codes typed, an LF byte standing for Enter; the console's line
// input takes them (with its editing) and the reads take numbers from the
// lines: "%f" into a single-precision real, "%i" into a 16-bit integer, and
// "%i" with its full value.
//
// Promises checked, for every read in turn:
//  - agreement with strtof and strtol in the C locale: a number is taken
//    exactly when the text (after blanks and line ends) begins one, with the
//    same length and the same value (the same bits for a real);
//  - "%f" takes plain decimal numbers only: a hexadecimal form (any text
//    beginning 0x after its sign), inf, infinity and nan are refused, though
//    strtof would take them;
//  - a refused text is left whole, and after dropping the rest of its line
//    the next read starts on the next line;
//  - a read asks for a new line exactly when nothing but blanks is left;
//  - data entry itself (the count, then x and y) takes exactly the replies
//    that serve: a count is a whole number from 0 to 32767, an element a
//    plain decimal number whose value is finite, and either must end at a
//    blank or at the end of its line; any other reply drops the rest of its
//    line and the same prompt reads again. The arrays then hold the values
//    strtof gives, in order, and the text after the last reply's line is
//    still waiting.

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "processing/pass.h"
#include "processing/processing.h"
#include "screen/console.h"
#include "screen/host.h"
#include "screen/keyboard.h"

namespace {

struct NoMoreKeys {};

// Key waits with nothing queued mean the typed text is used up.
class TypedHost final : public obrobka::Host {
public:
    bool open_graphics(std::string&) override { return true; }
    void wait_for_key() override { throw NoMoreKeys{}; }
    [[noreturn]] void end_program(int) override { throw NoMoreKeys{}; }
};

constexpr std::string_view blanks = " \t\n\r\v\f";

// The lines the console's line editing makes of the key codes: Enter ends a
// line, 0 takes the code after it with it (a function or cursor key),
// backspace drops the last character, tab is a blank, other control codes
// are dropped, and a line takes at most input_line_limit characters. A line
// whose Enter never comes is never read.
std::vector<std::string> typed_lines(const std::vector<std::uint8_t>& codes) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        std::uint8_t code = codes[i];
        if (code == obrobka::key_enter) {
            lines.push_back(line);
            line.clear();
        } else if (code == 0) {
            ++i;
        } else if (code == obrobka::key_backspace) {
            if (!line.empty()) line.pop_back();
        } else {
            if (code == obrobka::key_tab) code = ' ';
            if (code < 32 || code == 127) continue;
            if (line.size() < static_cast<std::size_t>(obrobka::input_line_limit))
                line.push_back(static_cast<char>(code));
        }
    }
    return lines;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of the plain decimal number at the start of text, 0 for none:
// a sign, digits with a point among or after them (or a point and digits),
// and an exponent when digits follow its e.
std::size_t plain_decimal_length(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t start = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    bool digits = i > start;
    if (i < text.size() && text[i] == '.') {
        std::size_t j = i + 1;
        while (j < text.size() && is_digit(text[j])) ++j;
        if (digits || j > i + 1) {
            digits = true;
            i = j;
        }
    }
    if (!digits) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && is_digit(text[j])) {
            while (j < text.size() && is_digit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

bool hexadecimal_prefix(std::string_view text) {
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

enum class Reading { real, real_with_comma, integer16, integer };

struct Expected {
    std::size_t length = 0;  // 0: refused
    float real = 0;
    long integer = 0;
    bool overflow = false;
};

// The text as the C library would read it with a decimal comma: a comma
// right after the sign and the whole digits stands for the point.
std::string comma_as_point(std::string text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && is_digit(text[i])) ++i;
    if (i < text.size() && text[i] == ',') text[i] = '.';
    return text;
}

Expected expected_read(Reading reading, const std::string& given) {
    Expected expected;
    char* end = nullptr;
    errno = 0;
    const std::string text = reading == Reading::real_with_comma ? comma_as_point(given) : given;
    if (reading == Reading::real || reading == Reading::real_with_comma) {
        const float value = std::strtof(text.c_str(), &end);
        const auto library_length = static_cast<std::size_t>(end - text.c_str());
        const std::size_t plain = plain_decimal_length(text);
        if (plain == 0 || hexadecimal_prefix(text)) return expected;
        FUZZ_CHECK(library_length == plain, "strtof takes %zu characters of \"%s\", a plain number %zu", library_length,
                   text.c_str(), plain);
        expected.length = plain;
        expected.real = value;
        return expected;
    }
    const long value = std::strtol(text.c_str(), &end, 0);
    expected.length = static_cast<std::size_t>(end - text.c_str());
    expected.integer = value;
    expected.overflow = errno == ERANGE;
    return expected;
}

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// One session: reads of one kind until the typed lines run out; a refusal
// drops the rest of its line.
void session(Reading reading, const std::vector<std::uint8_t>& codes, const std::vector<std::string>& lines) {
    obrobka::reset_console();
    obrobka::clear_keys();
    obrobka::push_press(codes.data(), codes.size());

    std::string pending;  // what the console must have left
    std::size_t next_line = 0;
    for (;;) {
        // The text the read will look at.
        bool out_of_lines = false;
        for (;;) {
            const std::size_t first = pending.find_first_not_of(blanks);
            if (first != std::string::npos) {
                pending.erase(0, first);
                break;
            }
            pending.clear();
            if (next_line == lines.size()) {
                out_of_lines = true;
                break;
            }
            pending = lines[next_line++] + '\n';
        }
        const Expected expected = out_of_lines ? Expected{} : expected_read(reading, pending);

        int stored = 0;
        float real = -7.0F;
        std::int16_t integer16 = -7;
        long integer = -7;
        try {
            switch (reading) {
                case Reading::real:
                    stored = obrobka::scanf("%f", &real);
                    break;
                case Reading::real_with_comma:
                    stored = obrobka::scan_real(&real);
                    break;
                case Reading::integer16:
                    stored = obrobka::scanf("%i", &integer16);
                    break;
                case Reading::integer:
                    stored = obrobka::scan_integer(&integer);
                    break;
            }
        } catch (const NoMoreKeys&) {
            FUZZ_CHECK(out_of_lines, "a read waited for a line with \"%s\" left", pending.c_str());
            return;
        }
        FUZZ_CHECK(!out_of_lines, "a read went on past the last typed line");
        const std::string& left = obrobka::console().pending_input;
        const obrobka::Console& con = obrobka::console();
        FUZZ_CHECK(con.cursor_x >= 1 && con.cursor_x <= obrobka::console_columns && con.cursor_y >= 1 &&
                       con.cursor_y <= obrobka::console_rows,
                   "the cursor stands at (%d, %d)", con.cursor_x, con.cursor_y);
        if (expected.length == 0) {
            FUZZ_CHECK(stored == 0, "\"%s\" was taken as a number", pending.c_str());
            FUZZ_CHECK(real == -7.0F && integer16 == -7 && integer == -7, "a refused read stored a value");
            FUZZ_CHECK(left == pending, "a refused read took \"%s\" of \"%s\"",
                       pending.substr(0, pending.size() - std::min(pending.size(), left.size())).c_str(),
                       pending.c_str());
            obrobka::discard_line();
            const std::size_t end = pending.find('\n');
            pending.erase(0, end == std::string::npos ? pending.size() : end + 1);
            FUZZ_CHECK(obrobka::console().pending_input == pending, "the line was not dropped whole");
            continue;
        }
        FUZZ_CHECK(stored == 1, "\"%s\" was refused", pending.c_str());
        const std::string number = pending.substr(0, expected.length);
        pending.erase(0, expected.length);
        FUZZ_CHECK(left == pending, "the read of \"%s\" left \"%s\", not \"%s\"", number.c_str(), left.c_str(),
                   pending.c_str());
        switch (reading) {
            case Reading::real:
            case Reading::real_with_comma:
                FUZZ_CHECK(same_bits(real, expected.real), "\"%s\" read as %a, strtof gives %a", number.c_str(),
                           static_cast<double>(real), static_cast<double>(expected.real));
                break;
            case Reading::integer16:
                // The old 16-bit int keeps the low 16 bits of the number.
                if (!expected.overflow) {
                    const auto low = static_cast<std::int16_t>(
                        static_cast<std::uint16_t>(static_cast<unsigned long>(expected.integer) & 0xFFFFU));
                    FUZZ_CHECK(integer16 == low, "\"%s\" read as %d, not %d", number.c_str(), integer16, low);
                }
                break;
            case Reading::integer:
                FUZZ_CHECK(integer == expected.integer, "\"%s\" read as %ld, strtol gives %ld", number.c_str(), integer,
                           expected.integer);
                break;
        }
    }
}

// The typed lines as the reads meet them: blanks and empty lines skipped, a
// new line taken only when nothing else is left.
struct TypedText {
    const std::vector<std::string>& lines;
    std::size_t next_line = 0;
    std::string pending;

    // False when the typed lines have run out.
    bool next_text() {
        for (;;) {
            const std::size_t first = pending.find_first_not_of(blanks);
            if (first != std::string::npos) {
                pending.erase(0, first);
                return true;
            }
            pending.clear();
            if (next_line == lines.size()) return false;
            pending = lines[next_line++] + '\n';
        }
    }
    void drop_line() {
        const std::size_t end = pending.find('\n');
        pending.erase(0, end == std::string::npos ? pending.size() : end + 1);
    }
    // A reply of data entry: read, ended at a blank and accepted, or the rest
    // of its line dropped and the next reply tried. False when the lines run
    // out first.
    template <typename Accept>
    bool reply(Reading reading, Expected& taken, Accept accept) {
        while (next_text()) {
            taken = expected_read(reading, pending);
            pending.erase(0, taken.length);
            const bool ended = pending.empty() || blanks.find(pending.front()) != std::string_view::npos;
            if (taken.length > 0 && ended && accept(taken)) return true;
            drop_line();
        }
        return false;
    }
};

struct Entry {
    bool ran_out = false;
    std::int16_t count = 0;
    std::vector<float> x, y;
    std::string left;
};

Entry expected_entry(const std::vector<std::string>& lines) {
    TypedText text{lines, 0, {}};
    Entry entry;
    Expected taken;
    const auto count_serves = [](const Expected& e) { return e.integer >= 0 && e.integer <= obrobka::largest_count; };
    const auto element_serves = [](const Expected& e) { return std::isfinite(e.real); };
    if (!text.reply(Reading::integer, taken, count_serves)) {
        entry.ran_out = true;
        return entry;
    }
    entry.count = static_cast<std::int16_t>(taken.integer);
    for (std::vector<float>* array : {&entry.x, &entry.y}) {
        for (int i = 0; i < entry.count; ++i) {
            if (!text.reply(Reading::real_with_comma, taken, element_serves)) {
                entry.ran_out = true;
                return entry;
            }
            array->push_back(taken.real);
        }
    }
    text.drop_line();
    entry.left = text.pending;
    return entry;
}

void entry_session(const std::vector<std::uint8_t>& codes, const std::vector<std::string>& lines) {
    obrobka::reset_console();
    obrobka::clear_keys();
    obrobka::push_press(codes.data(), codes.size());
    const Entry expected = expected_entry(lines);
    bool entered = false;
    try {
        entered = obrobka::enter_data();
    } catch (const NoMoreKeys&) {
        obrobka::release_arrays();
        FUZZ_CHECK(expected.ran_out, "data entry waited for more after a count of %d", expected.count);
        return;
    }
    FUZZ_CHECK(!expected.ran_out, "data entry ended before the typed lines gave every reply");
    FUZZ_CHECK(entered == (expected.count != 0), "a count of %d %s", expected.count,
               entered ? "was entered" : "returned to the menu");
    FUZZ_CHECK(obrobka::q == expected.count, "the count is %d, not %d", obrobka::q, expected.count);
    for (int i = 0; i < expected.count; ++i) {
        FUZZ_CHECK(same_bits(obrobka::x[i], expected.x[static_cast<std::size_t>(i)]) &&
                       same_bits(obrobka::y[i], expected.y[static_cast<std::size_t>(i)]),
                   "element %d is %a and %a, not %a and %a", i + 1, static_cast<double>(obrobka::x[i]),
                   static_cast<double>(obrobka::y[i]), static_cast<double>(expected.x[static_cast<std::size_t>(i)]),
                   static_cast<double>(expected.y[static_cast<std::size_t>(i)]));
    }
    FUZZ_CHECK(obrobka::console().pending_input == expected.left, "\"%s\" is left, not \"%s\"",
               obrobka::console().pending_input.c_str(), expected.left.c_str());
    obrobka::release_arrays();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TypedHost typed;
    std::setlocale(LC_ALL, "C");
    obrobka::set_host(&typed);

    std::vector<std::uint8_t> codes(data, data + size);
    for (std::uint8_t& code : codes) {
        if (code == '\n') code = obrobka::key_enter;
    }
    codes.push_back(obrobka::key_enter);
    const std::vector<std::string> lines = typed_lines(codes);
    for (const Reading reading : {Reading::real, Reading::real_with_comma, Reading::integer16, Reading::integer}) {
        session(reading, codes, lines);
    }
    entry_session(codes, lines);
    obrobka::set_host(nullptr);
    return 0;
}
