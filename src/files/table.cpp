#include "files/table.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/c_numbers.h"
#include "base/cp866.h"
#include "base/end_signals.h"
#include "base/numbers.h"
#include "files/code_pages.h"
#include "screen/console.h"
#include "screen/keyboard.h"

namespace obrobka {

namespace {

constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";
constexpr char end_of_file = '\x1A';

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The character column of a byte of the line: a UTF-8 character counts
// once, and so does each byte that is not UTF-8 (a byte of code page 1251
// or 866 is one character).
int column_of(std::string_view line, std::size_t offset) {
    int column = 1;
    std::size_t at = 0;
    while (at < offset && at < line.size()) {
        at += decode_utf8(line.substr(at)).length;
        ++column;
    }
    return column;
}

// The lines of a text, each without its line end (LF, CR LF or CR alone),
// counted from 1.
class Lines {
public:
    explicit Lines(std::string_view text) : rest_(text) {}

    bool next(std::string_view& line) {
        if (rest_.empty()) return false;
        const auto end = std::find_if(rest_.begin(), rest_.end(), [](char c) { return c == '\n' || c == '\r'; });
        const auto length = static_cast<std::size_t>(end - rest_.begin());
        line = rest_.substr(0, length);
        std::size_t next = length;
        if (next < rest_.size()) next += rest_.compare(next, 2, "\r\n") == 0 ? 2 : 1;
        rest_.remove_prefix(next);
        ++number_;
        return true;
    }

    int number() const { return number_; }

private:
    std::string_view rest_;
    int number_ = 0;
};

char separator_of(std::string_view line) {
    for (const char separator : {';', '\t', ','}) {
        if (line.find(separator) != std::string_view::npos) return separator;
    }
    return ' ';
}

// One field of a line, blanks around it dropped; an empty field stands
// where its text would begin.
struct Field {
    std::size_t begin = 0;
    std::string_view text;
};

// The fields of a line one after another, none of them kept: a line of
// millions of separators costs no more memory than a line of two.
class Fields {
public:
    explicit Fields(std::string_view line) : line_(line), separator_(separator_of(line)) {}

    char separator() const { return separator_; }

    bool next(Field& field) {
        if (done_) return false;
        if (separator_ == ' ') {
            while (start_ < line_.size() && is_blank(line_[start_])) ++start_;
            if (start_ == line_.size()) {
                done_ = true;
                return false;
            }
            const std::size_t begin = start_;
            while (start_ < line_.size() && !is_blank(line_[start_])) ++start_;
            field = {begin, line_.substr(begin, start_ - begin)};
            return true;
        }
        const std::size_t end = std::min(line_.find(separator_, start_), line_.size());
        std::size_t begin = start_;
        std::size_t finish = end;
        while (begin < finish && is_blank(line_[begin])) ++begin;
        while (finish > begin && is_blank(line_[finish - 1])) --finish;
        field = {begin, line_.substr(begin, finish - begin)};
        done_ = end == line_.size();
        start_ = end + 1;
        return true;
    }

    // Whether every field is empty: a blank line, or separators alone (a
    // spreadsheet's empty row).
    static bool empty(std::string_view line) {
        Fields fields(line);
        Field field;
        while (fields.next(field)) {
            if (!field.text.empty()) return false;
        }
        return true;
    }

private:
    std::string_view line_;
    char separator_;
    std::size_t start_ = 0;
    bool done_ = false;
};

enum class Reading { number, word, beyond_range };

// A field read whole as data entry reads a typed reply.
Reading read_number(std::string_view text, bool decimal_comma, std::string& buffer, float& value) {
    std::string_view number = text;
    if (decimal_comma && text.find(',') != std::string_view::npos) {
        buffer.assign(text);
        std::replace(buffer.begin(), buffer.end(), ',', '.');
        number = buffer;
    }
    const RealText real = parse_real(number);
    if (real.length == 0 || real.length != number.size()) return Reading::word;
    if (!element_in_range(real.value)) return Reading::beyond_range;
    value = real.value;
    return Reading::number;
}

bool equal_ignoring_case(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() && std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The forms the C library reads as a number and data entry refuses: an
// infinity, a NaN (with its optional characters in brackets) and a
// hexadecimal real, with an optional sign.
bool refused_form_of_number(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    if (equal_ignoring_case(text, "inf") || equal_ignoring_case(text, "infinity") || equal_ignoring_case(text, "nan")) {
        return true;
    }
    if (text.size() >= 5 && equal_ignoring_case(text.substr(0, 4), "nan(") && text.back() == ')') {
        const std::string_view inside = text.substr(4, text.size() - 5);
        return std::all_of(inside.begin(), inside.end(), [](char c) {
            return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        });
    }
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
    std::size_t i = 2;
    std::size_t digits = 0;
    while (i < text.size() && is_hex_digit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_hex_digit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'p' || text[i] == 'P')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t exponent = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        if (i == exponent) return false;
    }
    return i == text.size();
}

// Characters a quote shows by their number, as they cannot be seen: the
// no-break and other spaces, the zero-width ones, the byte-order mark.
bool invisible(char32_t c) {
    return c == 0xA0 || c == 0xAD || c == 0x180E || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
           (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0xFEFF;
}

}  // namespace

std::string quoted(std::string_view text) {
    constexpr int shown = 32;
    std::string out = "\"";
    int characters = 0;
    while (!text.empty()) {
        if (++characters > shown) {
            out += "...";
            break;
        }
        const Utf8Step step = decode_utf8(text);
        const bool malformed = step.code_point == malformed_utf8 && text.substr(0, step.length) != "\xEF\xBF\xBD";
        if (malformed || step.code_point < 0x20 || step.code_point == 0x7F) {
            for (std::size_t i = 0; i < step.length; ++i) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[i]));
                out += hex;
            }
        } else if (invisible(step.code_point)) {
            char code[16];
            std::snprintf(code, sizeof code, "\\u{%04X}", static_cast<unsigned>(step.code_point));
            out += code;
        } else {
            out += text.substr(0, step.length);
        }
        text.remove_prefix(step.length);
    }
    return out + "\"";
}

namespace {

constexpr const char* nul_reason = "a NUL byte: this is binary data or UTF-16, not a table in UTF-8 or plain text";

class Reader {
public:
    Reader(Table& table, TableFault& fault) : table_(table), fault_(fault) {}

    bool read(std::string_view text) {
        if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
            line_number_ = 1;
            return refuse(0, "the text is UTF-16: save the table as UTF-8 or plain text");
        }
        text = table_text(text);
        if (nul_fault(text, fault_)) {
            table_ = Table{};
            return false;
        }
        Lines lines(text);
        while (lines.next(line_)) {
            line_number_ = lines.number();
            if (!read_line()) return false;
        }
        if (table_.x.empty()) {
            line_number_ = std::max(line_number_, 1);
            line_ = {};
            return refuse(0, table_.header ? "no pairs of numbers after the header" : "no pairs of numbers");
        }
        return true;
    }

private:
    // A first line in which nothing is a number (nor a form of one that
    // data entry refuses, such as nan) and some field holds a letter, read
    // in the code page its bytes belong to, is a header: true. False, with
    // the fault, for such a line in no code page the reader knows.
    bool header(bool& skipped) {
        skipped = false;
        Fields fields(line_);
        const bool decimal_comma = fields.separator() == ';' || fields.separator() == '\t';
        float ignored = 0;
        Field field;
        while (fields.next(field)) {
            if (read_number(field.text, decimal_comma, buffer_, ignored) != Reading::word) return true;
            if (refused_form_of_number(field.text)) return true;
        }
        const CodePage page = code_page_of(line_);
        if (page == CodePage::none) {
            // The first word that is not UTF-8, its bytes by their numbers.
            Fields words(line_);
            while (words.next(field) && first_malformed(field.text) == field.text.size()) {
            }
            return refuse(field.begin, quoted(field.text) +
                                           " is neither UTF-8, Windows-1251 nor code page 866 text: save the "
                                           "table as UTF-8");
        }
        skipped = holds_letter(line_, page);
        return true;
    }

    bool read_line() {
        if (Fields::empty(line_)) return true;
        if (first_line_) {
            first_line_ = false;
            bool skipped = false;
            if (!header(skipped)) return false;
            if (skipped) {
                table_.header = true;
                return true;
            }
        }
        Fields fields(line_);
        const bool decimal_comma = fields.separator() == ';' || fields.separator() == '\t';
        float pair[2] = {0, 0};
        std::string_view texts[2];
        Field field;
        std::size_t count = 0;
        Field first;
        for (; fields.next(field); ++count) {
            if (count == 0) first = field;
            if (count == 2) return refuse(field.begin, "a third column: a line holds one pair, x and y");
            if (field.text.empty()) return refuse(field.begin, "a number is missing: a line holds one pair, x and y");
            texts[count] = field.text;
            switch (read_number(field.text, decimal_comma, buffer_, pair[count])) {
                case Reading::number:
                    break;
                case Reading::word:
                    return refuse(field.begin, quoted(field.text) + " is not a number");
                case Reading::beyond_range:
                    return refuse(field.begin, quoted(field.text) + " is beyond the single-precision range");
            }
        }
        if (count < 2) {
            return refuse(first.begin, quoted(first.text) + " stands alone: a line holds one pair, x and y");
        }
        if (table_.x.size() == largest_table) {
            return refuse(0, "more than " + std::to_string(largest_table) + " pairs: a pass takes at most " +
                                 std::to_string(largest_table));
        }
        table_.x.push_back(pair[0]);
        table_.y.push_back(pair[1]);
        table_.x_text.push_back(texts[0]);
        table_.y_text.push_back(texts[1]);
        return true;
    }

    bool refuse(std::size_t offset, std::string reason) {
        fault_ = TableFault{line_number_, column_of(line_, offset), std::move(reason)};
        table_ = Table{};
        return false;
    }

    Table& table_;
    TableFault& fault_;
    std::string_view line_;
    int line_number_ = 0;
    bool first_line_ = true;
    std::string buffer_;
};

}  // namespace

std::string_view table_text(std::string_view text) {
    if (text.starts_with(utf8_mark)) text.remove_prefix(utf8_mark.size());
    // DOS ends a text at its first end-of-file byte, whatever follows.
    return text.substr(0, text.find(end_of_file));
}

bool nul_fault(std::string_view text, TableFault& fault) {
    const std::size_t nul = text.find('\0');
    if (nul == std::string_view::npos) return false;
    Lines lines(text);
    std::string_view line;
    std::size_t line_start = 0;
    while (lines.next(line)) {
        line_start = static_cast<std::size_t>(line.data() - text.data());
        if (nul < line_start + line.size()) break;
    }
    fault = TableFault{lines.number(), column_of(line, nul - line_start), nul_reason};
    return true;
}

bool holds_several_fields(std::string_view text) {
    Lines lines(text);
    std::string_view line;
    while (lines.next(line)) {
        Fields fields(line);
        Field field;
        int count = 0;
        bool filled = false;
        while (count < 2 && fields.next(field)) {
            ++count;
            filled = filled || !field.text.empty();
        }
        // A separator of its own (";") is an empty row, not a table.
        if (count == 2 && (filled || !Fields::empty(line))) return true;
    }
    return false;
}

bool read_table(std::string_view text, Table& table, TableFault& fault) {
    table = Table{};
    return Reader(table, fault).read(text);
}

std::string fault_text(const TableFault& fault) {
    return "line " + std::to_string(fault.line) + ", column " + std::to_string(fault.column) + ": " + fault.reason;
}

std::string table_keys(const Table& table) {
    std::string keys = std::to_string(table.x.size());
    keys += static_cast<char>(key_enter);
    const auto type = [&keys](float value, std::string_view text) {
        if (text.size() < static_cast<std::size_t>(input_line_limit)) {
            for (const char c : text) keys += c == ',' ? '.' : c;
        } else {
            keys += c_shortest(value);
        }
        keys += static_cast<char>(key_enter);
    };
    for (std::size_t i = 0; i < table.x.size(); ++i) type(table.x[i], table.x_text[i]);
    for (std::size_t i = 0; i < table.y.size(); ++i) type(table.y[i], table.y_text[i]);
    return keys;
}

bool load_table_file(const std::string& name, TableSource source, std::string& bytes, std::string& reason) {
    bytes.clear();
    const bool standard_input = source == TableSource::any_stream && name == "-";
    // A dropped name that is a pipe must not hold the window up: it is
    // opened without waiting, then refused.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (source == TableSource::regular_file ? O_NONBLOCK : 0);
    const int fd = standard_input ? STDIN_FILENO : ::open(name.c_str(), flags);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    const auto fail = [&](std::string why) {
        if (!standard_input) ::close(fd);
        bytes.clear();
        reason = std::move(why);
        return false;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(std::strerror(errno));
    if (S_ISDIR(info.st_mode)) return fail("a directory, not a data file");
    if (source == TableSource::regular_file && !S_ISREG(info.st_mode)) return fail("not a regular file");
    const std::string too_large = "larger than " + std::to_string(largest_table_file >> 20) + " MiB";
    if (S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) > largest_table_file) return fail(too_large);
    if (S_ISREG(info.st_mode)) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            // An ending signal that is left to the run ends the wait.
            if (errno == EINTR && ending_signal() == 0) continue;
            return fail(std::strerror(errno));
        }
        if (got == 0) break;
        if (bytes.size() + static_cast<std::size_t>(got) > largest_table_file) return fail(too_large);
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    if (!standard_input) ::close(fd);
    return true;
}

}  // namespace obrobka
