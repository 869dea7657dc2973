#pragma once
// A table brought in whole, a two-column paste, a data file dropped on the
// window or a pass brought from outside (a file opened with the program, a
// page's link), types as the count, every x and every y where the program
// takes one: while its count prompt waits, the program sets the hooks that
// read the table and give the keys to type, and the window's paste feed
// asks them (host/paste.h).

#include <string>
#include <string_view>

namespace obrobka {

// What becomes of a pasted text.
enum class TableAnswer {
    not_a_table,  // typed as it is
    taken,        // typed as the keys given
    refused,      // a table that cannot be typed whole: nothing is typed
};

struct TableInput {
    // The keys for a pasted text; or the reason a table is refused. busy:
    // the codes of an earlier paste are still to be typed.
    TableAnswer (*pasted)(std::string_view utf8, bool busy, std::string& keys, std::string& reason);
    // The keys for the data file at path, or false with the reason it is
    // refused.
    bool (*dropped)(const std::string& path, std::string& keys, std::string& reason);
    // The keys for a text that is a table whole, as a data file's bytes
    // are, or false with the reason it is refused.
    bool (*whole)(std::string_view text, std::string& keys, std::string& reason);
};

// Sets the hooks for the life of the object, and takes them off after.
class TableInputScope {
public:
    explicit TableInputScope(const TableInput& input);
    ~TableInputScope();
    TableInputScope(const TableInputScope&) = delete;
    TableInputScope& operator=(const TableInputScope&) = delete;

private:
    const TableInput* previous_;
};

// The hooks set now, or null while the program takes no table.
const TableInput* table_input();

}  // namespace obrobka
