// Turns a UTF-8 text into the DOS text the program ships: code page 866
// bytes with CR LF line ends. The Ukrainian letters that code page 866 lacks
// are written the way the program's own screens write them (Latin i for і).
// Any other character without a code, a line too long for the viewer, or a
// page break that goes against the page rule (page_rule.h) fails the build
// instead of being shipped.
//
// Usage: text866 INPUT.utf8 OUTPUT.txt MAX_LINE_LENGTH LINES_PER_PAGE

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp866.h"
#include "page_rule.h"

namespace {

char32_t spelled_as_program(char32_t code_point) {
    switch (code_point) {
        case U'\u0456':
            return U'i';  // і
        case U'\u0406':
            return U'I';  // І
        case U'\u0491':
            return U'\u0433';  // ґ as г
        case U'\u0490':
            return U'\u0413';  // Ґ as Г
        case U'\u2019':
            return U'\'';
        case U'\u02BC':
            return U'\'';
        default:
            return code_point;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: text866 INPUT OUTPUT MAX_LINE_LENGTH LINES_PER_PAGE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "text866: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t limit = std::strtoul(argv[3], nullptr, 10);
    const std::size_t lines_per_page = std::strtoul(argv[4], nullptr, 10);
    if (lines_per_page == 0) {
        std::fprintf(stderr, "text866: no lines to a page\n");
        return 2;
    }

    std::string out;
    std::vector<std::u32string> lines(1);
    std::size_t line = 1;
    std::size_t column = 0;
    std::string_view rest = source;
    while (!rest.empty()) {
        const obrobka::Utf8Step step = obrobka::decode_utf8(rest);
        rest.remove_prefix(step.length);
        if (step.code_point == U'\r') continue;
        if (step.code_point == U'\n') {
            out += "\r\n";
            lines.emplace_back();
            ++line;
            column = 0;
            continue;
        }
        const auto code = obrobka::unicode_to_cp866(spelled_as_program(step.code_point));
        if (!code || *code < 32 || *code == 127) {
            std::fprintf(stderr, "%s:%zu: character U+%04X has no place in the text\n", argv[1], line,
                         static_cast<unsigned>(step.code_point));
            return 1;
        }
        if (++column > limit) {
            std::fprintf(stderr, "%s:%zu: line longer than %zu characters\n", argv[1], line, limit);
            return 1;
        }
        out.push_back(static_cast<char>(*code));
        lines.back().push_back(step.code_point);
    }
    if (lines.back().empty()) lines.pop_back();  // after the last line end
    const auto faults = obrobka::tools::page_faults(lines, lines_per_page);
    for (const auto& fault : faults) {
        std::fprintf(stderr, "%s:%zu: %s (%zu lines to a page)\n", argv[1], fault.line, fault.what.c_str(),
                     lines_per_page);
    }
    if (!faults.empty()) return 1;
    std::ofstream file(argv[2], std::ios::binary);
    file << out;
    if (!file) {
        std::fprintf(stderr, "text866: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
