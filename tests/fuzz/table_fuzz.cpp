// The table reader on any bytes, as a pasted text or a data file brings them.
//
// Promises checked:
//  - a table read has 1 to 32767 pairs, x and y of one length, every value
//    finite;
//  - a refused text leaves the table empty, with a reason, on a line of the
//    text and a column of that line (or just past its end);
//  - line ends do not matter: the text with every line end made LF, CR or
//    CR LF reads the same (the same values, bits and all, or the same fault);
//  - a UTF-8 byte-order mark before the text changes nothing;
//  - the keys that type the table at the count prompt are the count and
//    then one line per x and per y, each shorter than a line of input and
//    read by data entry's own conversion to the value's bits;
//  - what was read, written out again as a table (the shortest text of each
//    value, tab-separated with a decimal comma, and blank-separated), reads
//    back to the same bits, and strtof in the C locale agrees with each
//    value: the reader rounds as the C library does.

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers.h"
#include "files/table.h"
#include "fuzz_check.h"
#include "screen/console.h"
#include "screen/keyboard.h"

namespace {

using obrobka::Table;
using obrobka::TableFault;

struct Outcome {
    bool read = false;
    Table table;
    TableFault fault;
};

Outcome read(std::string_view text) {
    Outcome outcome;
    outcome.read = obrobka::read_table(text, outcome.table, outcome.fault);
    return outcome;
}

bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return false;
    }
    return true;
}

bool same(const Outcome& a, const Outcome& b) {
    if (a.read != b.read) return false;
    if (!a.read) {
        return a.fault.line == b.fault.line && a.fault.column == b.fault.column && a.fault.reason == b.fault.reason;
    }
    return same_bits(a.table.x, b.table.x) && same_bits(a.table.y, b.table.y) && a.table.header == b.table.header;
}

std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(from, start)) != std::string_view::npos; start = found + from.size()) {
        out.append(text.substr(start, found - start));
        out.append(to);
    }
    out.append(text.substr(start));
    return out;
}

// The text with each of its line ends (CR LF, LF or CR alone) as `end`.
std::string with_line_ends(std::string_view text, std::string_view end) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text.substr(i, 2) == "\r\n") ++i;
            out.append(end);
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The text's lines as the reader splits them, after a byte-order mark.
std::vector<std::string_view> lines_of(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        lines.push_back(text.substr(0, end));
        std::size_t next = end;
        if (next < text.size()) next += text.substr(next, 2) == "\r\n" ? 2 : 1;
        text.remove_prefix(next);
    }
    return lines;
}

std::size_t characters(std::string_view line) {
    std::size_t count = 0;
    for (const char c : line) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

std::string shortest(float value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return {text, end};
}

void check_keys(const Table& table) {
    const std::string keys = obrobka::table_keys(table);
    std::vector<std::string_view> lines;
    std::string_view rest = keys;
    while (!rest.empty()) {
        const std::size_t end = rest.find(static_cast<char>(obrobka::key_enter));
        FUZZ_CHECK(end != std::string_view::npos, "keys after the last Enter");
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    FUZZ_CHECK(lines.size() == 1 + 2 * table.x.size(), "%zu lines of keys for %zu pairs", lines.size(), table.x.size());
    FUZZ_CHECK(lines[0] == std::to_string(table.x.size()), "the count typed is %.*s", static_cast<int>(lines[0].size()),
               lines[0].data());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const float value = i <= table.x.size() ? table.x[i - 1] : table.y[i - 1 - table.x.size()];
        FUZZ_CHECK(lines[i].size() < static_cast<std::size_t>(obrobka::input_line_limit), "a line of %zu keys",
                   lines[i].size());
        const obrobka::RealText typed = obrobka::parse_real(lines[i]);
        FUZZ_CHECK(typed.length == lines[i].size() && obrobka::element_in_range(typed.value) &&
                       std::bit_cast<std::uint32_t>(typed.value) == std::bit_cast<std::uint32_t>(value),
                   "line %zu of the keys types another value", i);
    }
}

void check_table(const Table& table) {
    check_keys(table);
    FUZZ_CHECK(!table.x.empty() && table.x.size() <= obrobka::largest_table, "%zu pairs", table.x.size());
    FUZZ_CHECK(table.x.size() == table.y.size(), "%zu x and %zu y", table.x.size(), table.y.size());
    std::string tabbed, blank;
    for (std::size_t i = 0; i < table.x.size(); ++i) {
        for (const float value : {table.x[i], table.y[i]}) {
            FUZZ_CHECK(std::isfinite(value), "pair %zu holds %g", i, static_cast<double>(value));
            const std::string text = shortest(value);
            const float c_library = std::strtof(text.c_str(), nullptr);
            FUZZ_CHECK(std::bit_cast<std::uint32_t>(c_library) == std::bit_cast<std::uint32_t>(value),
                       "strtof reads %s otherwise", text.c_str());
        }
        tabbed += replaced(shortest(table.x[i]), ".", ",") + "\t" + replaced(shortest(table.y[i]), ".", ",") + "\n";
        blank += shortest(table.x[i]) + " " + shortest(table.y[i]) + "\r\n";
    }
    for (const std::string& again : {tabbed, blank}) {
        const Outcome back = read(again);
        FUZZ_CHECK(back.read, "the table written out is refused: %s", obrobka::fault_text(back.fault).c_str());
        FUZZ_CHECK(same_bits(back.table.x, table.x) && same_bits(back.table.y, table.y) && !back.table.header,
                   "the table written out reads otherwise");
    }
}

void check_fault(const Outcome& outcome, std::string_view text) {
    FUZZ_CHECK(outcome.table.x.empty() && outcome.table.y.empty() && !outcome.table.header, "a part was read");
    FUZZ_CHECK(!outcome.fault.reason.empty(), "a fault without a reason");
    const std::vector<std::string_view> lines = lines_of(text);
    const auto line = static_cast<std::size_t>(outcome.fault.line);
    FUZZ_CHECK(line >= 1 && line <= std::max<std::size_t>(lines.size(), 1), "line %zu of %zu", line, lines.size());
    const std::size_t length = lines.empty() ? 0 : characters(lines[line - 1]);
    FUZZ_CHECK(outcome.fault.column >= 1 && static_cast<std::size_t>(outcome.fault.column) <= length + 1,
               "column %d of a line of %zu", outcome.fault.column, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Outcome outcome = read(text);
    if (outcome.read) {
        check_table(outcome.table);
    } else {
        check_fault(outcome, text);
    }
    for (const std::string_view end : {"\n", "\r", "\r\n"}) {
        FUZZ_CHECK(same(read(with_line_ends(text, end)), outcome), "other line ends read otherwise");
    }
    if (!text.starts_with("\xEF\xBB\xBF") && !text.starts_with("\xFF\xFE") && !text.starts_with("\xFE\xFF")) {
        FUZZ_CHECK(same(read("\xEF\xBB\xBF" + std::string(text)), outcome), "a byte-order mark changes the reading");
    }
    return 0;
}
