#include "processing/table_entry.h"

#include <string>
#include <string_view>

#include "files/table.h"
#include "processing/processing.h"
#include "screen/console.h"
#include "screen/keyboard.h"

namespace obrobka {

static_assert(largest_table == static_cast<std::size_t>(largest_count));

namespace {

// Nothing is typed at the prompt yet: no key waits, the line being read is
// empty and nothing of an earlier line is left.
bool prompt_untouched() {
    return keys_pending() == 0 && last_echo().length == 0 &&
           console().pending_input.find_first_not_of(" \t\n\r\v\f") == std::string::npos;
}

bool pasted(std::string_view utf8, std::string& keys) {
    if (!prompt_untouched()) return false;
    Table table;
    TableFault fault;
    if (!read_table(utf8, table, fault)) return false;
    // One line of two numbers has always typed a count and what follows it.
    if (table.x.size() < 2 && !table.header) return false;
    keys = table_keys(table);
    return true;
}

bool dropped(const std::string& path, std::string& keys, std::string& reason) {
    if (!prompt_untouched()) {
        reason = "the count prompt holds a reply being typed";
        return false;
    }
    std::string bytes;
    if (!load_table_file(path, TableSource::regular_file, bytes, reason)) return false;
    Table table;
    TableFault fault;
    if (!read_table(bytes, table, fault)) {
        reason = fault_text(fault);
        return false;
    }
    keys = table_keys(table);
    return true;
}

}  // namespace

const TableInput& count_prompt_tables() {
    static const TableInput input{pasted, dropped};
    return input;
}

}  // namespace obrobka
