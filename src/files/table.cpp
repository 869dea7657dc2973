#include "files/table.h"

#include <algorithm>
#include <cstdio>

#include "screen/cp866.h"
#include "screen/numbers.h"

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

// A field as a message quotes it: at most 32 characters, control
// characters and malformed bytes as \xHH.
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
        const bool malformed = step.code_point == 0xFFFD && text.substr(0, step.length) != "\xEF\xBF\xBD";
        if (malformed || step.code_point < 0x20 || step.code_point == 0x7F) {
            for (std::size_t i = 0; i < step.length; ++i) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[i]));
                out += hex;
            }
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
        while (!text.empty()) {
            const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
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
            if (words_only) {
                table_.header = true;
                return true;
            }
        }
        float pair[2] = {0, 0};
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const Field& field = fields_[i];
            if (i == 2) return refuse(field.begin, "a third column: a line holds one pair, x and y");
            if (field.text.empty()) return refuse(field.begin, "a number is missing: a line holds one pair, x and y");
            switch (read_number(field.text, decimal_comma, buffer_, pair[i])) {
                case Reading::number: break;
                case Reading::word: return refuse(field.begin, quoted(field.text) + " is not a number");
                case Reading::beyond_range:
                    return refuse(field.begin, quoted(field.text) + " is beyond the single-precision range");
            }
        }
        if (fields_.size() < 2) {
            return refuse(fields_.front().begin, quoted(fields_.front().text) +
                                                     " stands alone: a line holds one pair, x and y");
        }
        if (table_.x.size() == largest_table) {
            return refuse(0, "more than " + std::to_string(largest_table) + " pairs: a pass takes at most " +
                                 std::to_string(largest_table));
        }
        table_.x.push_back(pair[0]);
        table_.y.push_back(pair[1]);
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

bool read_table(std::string_view text, Table& table, TableFault& fault) {
    table = Table{};
    return Reader(table, fault).read(text);
}

std::string fault_text(const TableFault& fault) {
    return "line " + std::to_string(fault.line) + ", column " + std::to_string(fault.column) + ": " + fault.reason;
}

}  // namespace obrobka
