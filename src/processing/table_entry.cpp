#include "processing/table_entry.h"

#include <new>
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

constexpr const char* no_memory = "not enough memory to hold the table";

// A text in which some line holds two fields or more is a table, typed
// whole or not at all: one that the reader refuses (three columns, a cell
// that is no number, more pairs than a pass takes) types nothing, so that
// its numbers never fall into the wrong prompts. So does a table pasted
// where a reply or an earlier paste stands. A column of numbers, one a line,
// is typed as it is.
TableAnswer pasted(std::string_view utf8, bool busy, std::string& keys, std::string& reason) {
    if (!holds_several_fields(utf8)) return TableAnswer::not_a_table;
    if (busy) {
        reason = "a paste is still being typed";
        return TableAnswer::refused;
    }
    if (!prompt_untouched()) {
        reason = "the count prompt holds a reply being typed: a table is pasted at an empty prompt";
        return TableAnswer::refused;
    }
    try {
        Table table;
        TableFault fault;
        if (!read_table(utf8, table, fault)) {
            reason = fault_text(fault);
            return TableAnswer::refused;
        }
        keys = table_keys(table);
    } catch (const std::bad_alloc&) {
        keys.clear();
        reason = no_memory;
        return TableAnswer::refused;
    }
    return TableAnswer::taken;
}

bool whole(std::string_view text, std::string& keys, std::string& reason) {
    if (!prompt_untouched()) {
        reason = "the count prompt holds a reply being typed";
        return false;
    }
    try {
        Table table;
        TableFault fault;
        if (!read_table(text, table, fault)) {
            reason = fault_text(fault);
            return false;
        }
        keys = table_keys(table);
    } catch (const std::bad_alloc&) {
        keys.clear();
        reason = no_memory;
        return false;
    }
    return true;
}

bool dropped(const std::string& path, std::string& keys, std::string& reason) {
    if (!prompt_untouched()) {
        reason = "the count prompt holds a reply being typed";
        return false;
    }
    try {
        std::string bytes;
        if (!load_table_file(path, TableSource::regular_file, bytes, reason)) return false;
        return whole(bytes, keys, reason);
    } catch (const std::bad_alloc&) {
        keys.clear();
        reason = no_memory;
        return false;
    }
}

}  // namespace

const TableInput& count_prompt_tables() {
    static const TableInput input{pasted, dropped, whole};
    return input;
}

}  // namespace obrobka
