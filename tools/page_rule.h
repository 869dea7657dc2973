// The page rule of a text that the viewer shows a fixed number of lines to a
// page (each line of the text one row: no line is longer than the viewer's
// piece):
//
// - a heading (a line with letters and no lower-case letter among them) is
//   never the last line of a page;
// - a heading stands at the top of a page or after a blank line, and has at
//   least five lines of its own text below it on its page (all of it, when
//   the section is shorter);
// - a paragraph (lines between blank lines) of four lines or fewer is never
//   split between two pages.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace obrobka::tools {

struct PageFault {
    std::size_t line;  // 1-based line of the text
    std::string what;
};

std::vector<PageFault> page_faults(const std::vector<std::u32string>& lines, std::size_t lines_per_page);

}  // namespace obrobka::tools
