#pragma once
// Paired data as a spreadsheet or a data file holds it: one pair a line, x
// beside y. Every way into a pass other than the keyboard (a pasted table, a
// dropped file, a report from the command line) reads through read_table.
//
//  - The two numbers of a line stand between blanks, or on either side of a
//    tab, a comma or a semicolon; each line is judged by itself, in that
//    order: a semicolon, else a tab, else a comma, else blanks. Blanks around
//    a number are dropped.
//  - Beside a semicolon or a tab, a decimal comma is read as the point, as
//    decimal-comma locales write it ("1,5;2,25").
//  - A first line in which nothing is a number and some field holds a letter
//    is a header and is skipped (digits and signs alone, "1 250,5", are a
//    number that cannot be read, refused by its line). Lines end with LF,
//    CR LF or CR; empty lines, and lines of separators alone (a spreadsheet's
//    empty row), are skipped; a UTF-8 byte-order mark may begin the text,
//    and a DOS end-of-file byte (26) end it.
//  - Each number is read as data entry reads a typed one: the same refusals
//    (inf, nan, hexadecimal reals, values beyond the single-precision range)
//    and the same rounding, so a value gives the same bits either way.
//
// Anything else is refused as a whole with the line and column of the first
// fault: a line with one number or more than two, a word among numbers, more
// pairs than a pass takes, no pairs at all.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace obrobka {

// The most pairs a table may hold: the largest count of a pass.
inline constexpr std::size_t largest_table = 32767;

struct Table {
    std::vector<float> x;
    std::vector<float> y;
    // Each number's text as it stands in the text read, a decimal comma and
    // all; valid while that text lives.
    std::vector<std::string_view> x_text;
    std::vector<std::string_view> y_text;
    bool header = false;  // a first line of words was skipped
};

// Where a table was refused, and why. Line and column count from 1; the
// column counts characters, a tab as one.
struct TableFault {
    int line = 1;
    int column = 1;
    std::string reason;
};

// Reads the whole text. True with the pairs in table; false with the first
// fault in fault and table empty.
bool read_table(std::string_view text, Table& table, TableFault& fault);

// Whether a text is laid out as a table, whether or not its cells read as
// numbers: two fields (split as read_table splits them) on at least two of
// its lines, and on more than half of the lines that hold anything. A column
// of numbers, lines of several numbers each, and a first line of one number
// (a count, then the elements, as they are typed) are no table.
bool looks_like_table(std::string_view text);

// "line 7, column 5: \"abc\" is not a number".
std::string fault_text(const TableFault& fault);

// The keys that type a table at data entry's count prompt, read from text
// that still lives: the count, every x, then every y, each followed by
// Enter. A number is typed as it was written, a decimal comma as the point;
// one too long for a line of input as its shortest text of the same bits.
std::string table_keys(const Table& table);

// The largest data file taken: far more than 32767 pairs need.
inline constexpr std::size_t largest_table_file = std::size_t{16} << 20;

// Which files a data file may be.
enum class TableSource {
    regular_file,  // a file dropped on the window
    any_stream,    // a name on the command line: also a pipe, and "-" for standard input
};

// The bytes of a data file, read whole. False, with a one-line reason, when
// it cannot be opened or read, is a directory (or with regular_file anything
// but a regular file), or holds more than largest_table_file bytes.
bool load_table_file(const std::string& name, TableSource source, std::string& bytes, std::string& reason);

}  // namespace obrobka
