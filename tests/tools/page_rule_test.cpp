// The page rule that the build applies to the shipped theory text, on small
// pages of eight lines.
#include "page_rule.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace obrobka::tools {
namespace {

constexpr std::size_t page = 8;

// A final line end opens no extra empty line: "a\nb\n" gives two lines. Without one, the last find
// returns npos, substr clips to what is left and the loop stops.
std::vector<std::u32string> lines_of(std::u32string_view text) {
    std::vector<std::u32string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find(U'\n', at);
        lines.emplace_back(text.substr(at, end - at));
        if (end == std::u32string_view::npos) break;
        at = end + 1;
    }
    return lines;
}

// Keeps the line numbers alone, one entry for each fault, so that the wording of a message can
// change without touching the cases.
std::vector<std::size_t> fault_lines(std::u32string_view text) {
    std::vector<std::size_t> lines;
    for (const PageFault& fault : page_faults(lines_of(text), page)) lines.push_back(fault.line);
    return lines;
}

struct Case {
    const char* name;
    std::u32string_view text;
    // 1-based lines in rising order; a line that breaks two rules stands here twice.
    std::vector<std::size_t> faults;
};

TEST(PageRule, HeadingsAndShortParagraphsStayWithTheirText) {
    const Case cases[] = {
        {"a section at the top of each page",
         U"1. ПЕРШИЙ\n\n  Один два\nтри.\n\n  Чотири\nп'ять.\n\n"
         U"2. ДРУГИЙ\n\n  Шість\nсім вісім\nдев'ять\nдесять.\n",
         {}},
        {"a heading as the last line of a page",
         U"  Вступ\nу текст\nна шість\nрядків\nі ще\nодин.\n\n1. РОЗДІЛ\n  Текст\nрозділу\nна п'ять\nрядків\nтут.\n",
         {8, 8}},
        {"a heading straight after text", U"  Вступ.\n1. РОЗДІЛ\n\n  а\nб\nв\nг\nд\n", {2}},
        {"a heading with four lines of its text on its page", U"  Вступ.\n\n1. РОЗДІЛ\n\n  а\nб\nв\nг\nґ\nд\n", {3}},
        {"a short section whole on its page", U"  Вступ.\n\n1. РОЗДІЛ\n\n  а\nб.\n", {}},
        {"a short paragraph split", U"  Вступ\nна шість\nрядків\nі ще\nодин.\n\n  Перший\nрядок і\nдругий.\n", {7}},
        {"a long paragraph may be split", U"  Вступ\nна шість\nрядків\nі ще\nодин.\n\n  а\nб\nв\nг\nд.\n", {}},
        {"the title in capitals with a Latin word", U"       ТЕКСТ ПРО DOS\n\n  а\nб\nв\nг\nд.\n", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fault_lines(c.text), c.faults) << c.name;
    }
}

}  // namespace
}  // namespace obrobka::tools
