/*
 * Finds the faults in two passes over the same lines, taking a line's page as its index divided by
 * the page length, which must not be zero. The first pass judges headings by the line above and
 * the text below them; the second gathers runs of text lines into paragraphs. The faults of both
 * are then put into line order.
 */
#include "page_rule.h"

#include <algorithm>

namespace obrobka::tools {

namespace {

constexpr std::size_t own_lines_wanted = 5;
constexpr std::size_t longest_unsplit_paragraph = 4;

// Case of the letters this text is written in: Latin and Cyrillic.
bool is_lower(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'\u0430' && c <= U'\u045F') || c == U'\u0491'; }

bool is_upper(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'\u0400' && c <= U'\u042F') || c == U'\u0490'; }

bool is_blank(const std::u32string& line) { return line.find_first_not_of(U' ') == std::u32string::npos; }

// Digits, dots and spaces have no case, so "1. РОЗДІЛ" is a heading and "12." is not.
bool is_heading(const std::u32string& line) {
    return std::any_of(line.begin(), line.end(), is_upper) && std::none_of(line.begin(), line.end(), is_lower);
}

}  // namespace

std::vector<PageFault> page_faults(const std::vector<std::u32string>& lines, std::size_t lines_per_page) {
    std::vector<PageFault> faults;
    const auto page_of = [&](std::size_t i) { return i / lines_per_page; };

    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!is_heading(lines[i])) continue;
        const bool at_top = i % lines_per_page == 0;
        if (i % lines_per_page == lines_per_page - 1)
            faults.push_back({i + 1, "a heading is the last line of its page"});
        // Index 0 is at the top of a page, so i - 1 cannot wrap below zero.
        if (!at_top && !is_blank(lines[i - 1])) {
            faults.push_back({i + 1, "a heading neither at the top of a page nor after a blank line"});
        }
        std::size_t own = 0;
        std::size_t total = 0;
        for (std::size_t j = i + 1; j < lines.size() && !is_heading(lines[j]); ++j) {
            if (is_blank(lines[j])) continue;
            ++total;
            if (page_of(j) == page_of(i)) ++own;
        }
        // A section of 2 lines needs both on the page, one of 9 needs 5; a heading followed at
        // once by another has total 0 and passes.
        const std::size_t wanted = std::min(total, own_lines_wanted);
        if (own < wanted) {
            faults.push_back({i + 1, "a heading with too little of its text below it on its page (" +
                                         std::to_string(own) + " of " + std::to_string(wanted) + " lines)"});
        }
    }

    for (std::size_t i = 0; i < lines.size();) {
        if (is_blank(lines[i]) || is_heading(lines[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < lines.size() && !is_blank(lines[end]) && !is_heading(lines[end])) ++end;
        // end is one past the paragraph. With 8 lines to a page, indexes 6 to 8 are 3 lines on
        // pages 0 and 1: a fault.
        if (end - i <= longest_unsplit_paragraph && page_of(i) != page_of(end - 1)) {
            faults.push_back({i + 1, "a paragraph of " + std::to_string(end - i) + " lines split between pages"});
        }
        i = end;
    }

    // Stable, so that several faults of one heading stay in the order they were found.
    std::stable_sort(faults.begin(), faults.end(),
                     [](const PageFault& a, const PageFault& b) { return a.line < b.line; });
    return faults;
}

}  // namespace obrobka::tools
