/*
 * Writes to a stream the text the console gained since the last wait, then queues one terminal
 * key. TextScreen remembers the cursor position up to which text was shown, and console_text reads
 * the cells from there to the present cursor.
 */
#include "host/text_screen.h"

#include <algorithm>
#include <cstdint>

#include "base/cp866.h"
#include "host/terminal.h"
#include "screen/console.h"
#include "screen/keyboard.h"

namespace obrobka {

std::string console_text(int from_x, int from_y, int to_x, int to_y) {
    const auto row_of = [](int y) { return std::clamp(y, 1, console_rows); };
    from_y = row_of(from_y);
    to_y = row_of(to_y);
    std::string text;
    if (to_y < from_y || (to_y == from_y && to_x <= from_x)) return text;
    for (int y = from_y; y <= to_y; ++y) {
        const int first = y == from_y ? std::max(from_x, 1) : 1;
        // The end cell is excluded: from (1, 3) to (5, 3) takes columns 1 to 4.
        const int last = y == to_y ? std::min(to_x - 1, console_columns) : console_columns;
        std::string row;
        for (int x = first; x <= last; ++x) row += static_cast<char>(console().at(x, y).character);
        // A row written to its last column went on in the next row: a wrap,
        // not a line end of the text.
        if (y != to_y && console().at(console_columns, y).character == ' ') {
            // For a blank row the search gives npos, which plus one wraps to 0, so the whole row
            // goes.
            row.erase(row.find_last_not_of(' ') + 1);
            row += '\n';
        }
        text += row;
    }
    return cp866_to_utf8(text);
}

TextScreen::TextScreen() : shown_x_(console().cursor_x), shown_y_(console().cursor_y) {}

bool TextScreen::wait_for_key(std::FILE* out, int in_fd) {
    const std::string text = console_text(shown_x_, shown_y_, console().cursor_x, console().cursor_y);
    // Moved on before the key is read, so a failed read does not repeat the text.
    shown_x_ = console().cursor_x;
    shown_y_ = console().cursor_y;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
    std::uint8_t code = 0;
    if (!read_terminal_key(in_fd, code)) return false;
    push_key(code);
    return true;
}

}  // namespace obrobka
