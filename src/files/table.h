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
//    is a header and is skipped: its words may be UTF-8, Windows-1251 or
//    code page 866 (what spreadsheets and DOS programs write); words in no
//    code page of these are refused, by their bytes. Digits and signs alone,
//    "1 250,5", are a number that cannot be read, refused by its line, and
//    so are the forms of a number that data entry refuses (nan, inf, 0x1p3).
//    Lines end with LF, CR LF or CR; empty lines, and lines of separators
//    alone (a spreadsheet's empty row), are skipped; a UTF-8 byte-order
//    mark may begin the text, and the first DOS end-of-file byte (26) ends
//    it, whatever follows.
//  - Each number is read as data entry reads a typed one: the same refusals
//    (inf, nan, hexadecimal reals, values beyond the single-precision range)
//    and the same rounding, so a value gives the same bits either way.
//
// Anything else is refused as a whole with the line and column of the first
// fault: a NUL byte (binary data, UTF-16), a line with one number or more
// than two, a word among numbers, more pairs than a pass takes, no pairs at
// all. A line is read a field at a time, so that its memory is that of its
// bytes, however many fields it holds.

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

// The part of a text that is read as a table: after a UTF-8 byte-order
// mark, up to the first DOS end-of-file byte.
std::string_view table_text(std::string_view text);

// A NUL byte in the text (as table_text gives it) refuses it whole: false
// when it holds none, else true with the fault at the first.
bool nul_fault(std::string_view text, TableFault& fault);

// Whether some line of the text holds two fields or more, split as
// read_table splits them: then the text is a table, to be read whole or
// refused. A column of numbers (one field a line) is not.
bool holds_several_fields(std::string_view text);

// "line 7, column 5: \"abc\" is not a number".
std::string fault_text(const TableFault& fault);

// A field as a message quotes it: at most 32 characters, control
// characters and malformed bytes as \xHH, invisible characters as
// \u{XXXX}.
std::string quoted(std::string_view text);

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
