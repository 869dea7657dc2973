// Passes brought from outside: a data file opened with the program and a
// page's link, read before the window types them.

#include <new>
#include <string>
#include <string_view>

#include "files/pass_link.h"
#include "files/table.h"
#include "shell/shell.h"

namespace obrobka {

namespace {

constexpr const char* no_memory = "not enough memory to hold the table";

}  // namespace

bool opened_file_table(const std::string& path, std::string& table, std::string& reason) {
    try {
        if (!load_table_file(path, TableSource::regular_file, table, reason)) return false;
        Table pairs;
        TableFault fault;
        if (read_table(table, pairs, fault)) return true;
        reason = fault_text(fault);
    } catch (const std::bad_alloc&) {
        reason = no_memory;
    }
    table.clear();
    return false;
}

bool link_table(std::string_view fragment, std::string& table, std::string& reason) {
    try {
        return read_pass_link(fragment, table, reason);
    } catch (const std::bad_alloc&) {
        table.clear();
        reason = no_memory;
        return false;
    }
}

}  // namespace obrobka
