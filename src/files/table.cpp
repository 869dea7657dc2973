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
#include "screen/console.h"
#include "screen/keyboard.h"

namespace obrobka {

namespace {

constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The character column of a byte of the line: UTF-8 continuation bytes do
// not count.
int column_of(std::string_view line, std::size_t offset) {
    int column = 1;
    for (std::size_t i = 0; i < offset && i < line.size(); ++i) {
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
    }
    return column;
}

// Where the first line of the text ends: at its first CR or LF.
std::size_t line_end(std::string_view text) {
    const auto end = std::find_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; });
    return static_cast<std::size_t>(end - text.begin());
}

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

void split(std::string_view line, char separator, std::vector<Field>& fields) {
    fields.clear();
    if (separator == ' ') {
        std::size_t i = 0;
        for (;;) {
            while (i < line.size() && is_blank(line[i])) ++i;
            if (i == line.size()) return;
            const std::size_t begin = i;
            while (i < line.size() && !is_blank(line[i])) ++i;
            fields.push_back({begin, line.substr(begin, i - begin)});
        }
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(line.find(separator, start), line.size());
        std::size_t begin = start;
        std::size_t finish = end;
        while (begin < finish && is_blank(line[begin])) ++begin;
        while (finish > begin && is_blank(line[finish - 1])) --finish;
        fields.push_back({begin, line.substr(begin, finish - begin)});
        if (end == line.size()) return;
        start = end + 1;
    }
}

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

// Whether a text holds a letter, of any alphabet: a header is words, and a
// line of digits and separators alone (a thousands separator, "1 250,5")
// is a number that cannot be read, never a header.
bool holds_letter(std::string_view text) {
    while (!text.empty()) {
        const Utf8Step step = decode_utf8(text);
        text.remove_prefix(step.length);
        const char32_t c = step.code_point;
        if (c == malformed_utf8) continue;
        if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return true;
        // Beyond ASCII: the Latin letters from U+00C0 on (but the signs of
        // multiplication and division), and every other alphabet, short of
        // the blocks of spaces, punctuation and symbols.
        const bool symbol = c < 0xC0 || c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c <= 0x2BFF) ||
                            (c >= 0x3000 && c <= 0x303F) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF ||
                            (c >= 0xFF00 && c <= 0xFF20);
        if (!symbol) return true;
    }
    return false;
}

// Characters a quote shows by their number, as they cannot be seen: the
// no-break and other spaces, the zero-width ones, the byte-order mark.
bool invisible(char32_t c) {
    return c == 0xA0 || c == 0xAD || c == 0x180E || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
           (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0xFEFF;
}

// A field as a message quotes it: at most 32 characters, control
// characters and malformed bytes as \xHH, invisible characters as
// \u{XXXX}.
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

class Reader {
public:
    Reader(Table& table, TableFault& fault) : table_(table), fault_(fault) {}

    bool read(std::string_view text) {
        if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
            line_number_ = 1;
            return refuse(0, "the text is UTF-16: save the table as UTF-8 or plain text");
        }
        if (text.starts_with(utf8_mark)) text.remove_prefix(utf8_mark.size());
        // A DOS end-of-file byte at the very end ends the text.
        if (text.ends_with('\x1A')) text.remove_suffix(1);
        while (!text.empty()) {
            const std::size_t end = line_end(text);
            line_ = text.substr(0, end);
            ++line_number_;
            if (!read_line()) return false;
            std::size_t next = end;
            if (next < text.size()) next += text.compare(next, 2, "\r\n") == 0 ? 2 : 1;
            text.remove_prefix(next);
        }
        if (table_.x.empty()) {
            line_number_ = std::max(line_number_, 1);
            line_ = {};
            return refuse(0, table_.header ? "no pairs of numbers after the header" : "no pairs of numbers");
        }
        return true;
    }

private:
    bool read_line() {
        const char separator = separator_of(line_);
        const bool decimal_comma = separator == ';' || separator == '\t';
        split(line_, separator, fields_);
        if (std::all_of(fields_.begin(), fields_.end(), [](const Field& field) { return field.text.empty(); })) {
            return true;
        }
        if (first_line_) {
            first_line_ = false;
            float ignored = 0;
            const bool words_only = std::all_of(fields_.begin(), fields_.end(), [&](const Field& field) {
                return read_number(field.text, decimal_comma, buffer_, ignored) == Reading::word;
            });
            if (words_only && std::any_of(fields_.begin(), fields_.end(),
                                          [](const Field& field) { return holds_letter(field.text); })) {
                table_.header = true;
                return true;
            }
        }
        float pair[2] = {0, 0};
        std::string_view texts[2];
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const Field& field = fields_[i];
            if (i == 2) return refuse(field.begin, "a third column: a line holds one pair, x and y");
            if (field.text.empty()) return refuse(field.begin, "a number is missing: a line holds one pair, x and y");
            texts[i] = field.text;
            switch (read_number(field.text, decimal_comma, buffer_, pair[i])) {
                case Reading::number:
                    break;
                case Reading::word:
                    return refuse(field.begin, quoted(field.text) + " is not a number");
                case Reading::beyond_range:
                    return refuse(field.begin, quoted(field.text) + " is beyond the single-precision range");
            }
        }
        if (fields_.size() < 2) {
            return refuse(fields_.front().begin,
                          quoted(fields_.front().text) + " stands alone: a line holds one pair, x and y");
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
    std::vector<Field> fields_;
    std::string buffer_;
};

}  // namespace

bool looks_like_table(std::string_view text) {
    std::size_t lines = 0;
    std::size_t pairs = 0;
    std::vector<Field> fields;
    while (!text.empty()) {
        const std::size_t end = line_end(text);
        const std::string_view line = text.substr(0, end);
        split(line, separator_of(line), fields);
        if (!std::all_of(fields.begin(), fields.end(), [](const Field& field) { return field.text.empty(); })) {
            // A first line of one number is a count: the text is the keys
            // that type a pass, the count, then the elements.
            if (lines == 0 && fields.size() == 1 && !holds_letter(fields.front().text)) return false;
            ++lines;
            if (fields.size() == 2) ++pairs;
        }
        text.remove_prefix(end < text.size() ? end + 1 : end);
    }
    return pairs >= 2 && 2 * pairs > lines;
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
