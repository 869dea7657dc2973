// The link reader on any text, as a page's address brings it.
//
// Promises checked:
//  - a link read gives a table that the table reader takes, of 1 to 32767
//    pairs, no header, each text one of the link's elements as it stands
//    there, blanks around it dropped;
//  - that pass written as a link again (its texts as they were) reads back
//    to the same table, and so does its CSV file, bit for bit;
//  - a refused link leaves the table empty, with a reason.

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/pass_link.h"
#include "files/table.h"
#include "fuzz_check.h"

namespace {

bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return false;
    }
    return true;
}

obrobka::Table read_back(const std::string& text, const char* what) {
    obrobka::Table table;
    obrobka::TableFault fault;
    FUZZ_CHECK(obrobka::read_table(text, table, fault), "%s is refused: %s", what, obrobka::fault_text(fault).c_str());
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view fragment(reinterpret_cast<const char*>(data), size);
    std::string table;
    std::string reason;
    if (!obrobka::read_pass_link(fragment, table, reason)) {
        FUZZ_CHECK(table.empty(), "a refused link left a table");
        FUZZ_CHECK(!reason.empty(), "a refused link without a reason");
        return 0;
    }
    const obrobka::Table pairs = read_back(table, "the link's table");
    FUZZ_CHECK(!pairs.x.empty() && pairs.x.size() <= obrobka::largest_table && pairs.x.size() == pairs.y.size(),
               "%zu x and %zu y", pairs.x.size(), pairs.y.size());
    FUZZ_CHECK(!pairs.header, "the link's table has a header");
    for (const std::vector<std::string_view>* texts : {&pairs.x_text, &pairs.y_text}) {
        for (const std::string_view text : *texts) {
            FUZZ_CHECK(!text.empty() && fragment.find(text) != std::string_view::npos,
                       "the element \"%.*s\" is not the link's", static_cast<int>(text.size()), text.data());
        }
    }
    const std::vector<std::string> x_text(pairs.x_text.begin(), pairs.x_text.end());
    const std::vector<std::string> y_text(pairs.y_text.begin(), pairs.y_text.end());
    const obrobka::PassData pass{pairs.x, pairs.y, x_text, y_text};
    std::string again;
    FUZZ_CHECK(obrobka::read_pass_link(obrobka::pass_link(pass), again, reason), "the link written again: %s",
               reason.c_str());
    for (const std::string& text : {again, obrobka::pass_csv(pass)}) {
        const obrobka::Table back = read_back(text, "the pass written again");
        FUZZ_CHECK(same_bits(back.x, pairs.x) && same_bits(back.y, pairs.y), "the pass written again reads otherwise");
    }
    return 0;
}
