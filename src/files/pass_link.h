#pragma once
// A pass's data outside the program: in a link, as the readable form of a
// page address's fragment ("x=1.5;2;3&y=2;4.5;5"), and in a CSV file. A
// link's pass is read into a table that the count prompt takes as it takes a
// pasted one; the pass on the results screen is written in either form from
// its elements' texts as they were typed, so that it gives the same bits
// when it comes back.
//
// The readable form: two parts joined by "&", "x=" with every x and "y="
// with every y (in either order), the elements between semicolons. Each
// element is a decimal number with a point, read as data entry reads a typed
// one (no inf, nan or hexadecimal reals, within the single-precision range);
// blanks around it are dropped. Refused as a whole, with the reason: a part
// that is neither x= nor y=, either of them missing or named twice, an
// empty element, one that is no number (a decimal comma among them: a link
// puts semicolons between its elements and points in its numbers), x and y
// of different lengths, no pairs, more pairs than a pass takes.

#include <span>
#include <string>
#include <string_view>

namespace obrobka {

// A pass's elements: the values, and the texts they were typed in (a
// decimal comma and all). An element with no text (the texts may be
// shorter, or empty) is written as the shortest text of its value.
struct PassData {
    std::span<const float> x;
    std::span<const float> y;
    std::span<const std::string> x_text;
    std::span<const std::string> y_text;
};

// Reads a link's pass. True with the pairs in table, one a line, x and y
// between blanks (a table that read_table reads back to the same texts);
// false with the reason, and table empty. A reason speaks of the link as
// "it" ("it has no y=..."), after words such as "the link is not opened: ".
bool read_pass_link(std::string_view fragment, std::string& table, std::string& reason);

// The pass in the link's readable form: "x=1.5;2;3&y=2;4.5;5".
std::string pass_link(const PassData& pass);

// The pass as a CSV file: a header line "x,y", then a pair a line, x and y
// beside a comma, each line ended by CR LF, as spreadsheets write it.
std::string pass_csv(const PassData& pass);

}  // namespace obrobka
