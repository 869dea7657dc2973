#include "screen/console.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "base/numbers.h"
#include "base/programming_error.h"
#include "screen/canvas.h"
#include "screen/font.h"
#include "screen/host.h"
#include "screen/keyboard.h"

// Two writers share the cursor. Console output (putch, cprintf, cputs) always
// goes to the cells, in the current colours. Plain output (printf and the
// echo of line input) goes to the cells' characters, or, while the canvas is
// open, onto the canvas as a grid of 80x30 cells of 8x16 pixels. Both wrap
// at once after column 80 and scroll at once past the last row, so the
// cursor always stands on the screen.
//
// Reading works on the pending input: whole lines typed through getch, with
// the blanks and line ends between numbers skipped and a new line read only
// when nothing else is left.

namespace obrobka {

namespace {

constexpr int canvas_text_rows = canvas_height / cell_height;
constexpr std::uint8_t plain_foreground = 7;  // of rows that plain output scrolls in
constexpr std::uint8_t plain_background = 0;

// The last line's echo, and on which of the two screens it stands.
struct EchoPlace {
    LineEcho echo;
    bool on_canvas = false;
};

// The console module's state: the console, where line input echoed, and
// whether line input is reading a line.
struct ConsoleState {
    Console console;
    EchoPlace echo;
    bool reading_a_line = false;
};

ConsoleState state;

EchoPlace& echo_place() { return state.echo; }

// Follows a scroll of one screen with the echo that stands on it.
void echo_scrolled(bool canvas_scrolled) {
    EchoPlace& place = echo_place();
    if (place.on_canvas == canvas_scrolled) --place.echo.y;
}

__attribute__((format(printf, 1, 0))) std::string format_text(const char* format, std::va_list args) {
    std::va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// --- console output

void scroll_cells(std::uint8_t foreground, std::uint8_t background) {
    auto& cells = console().cells;
    std::copy(cells.begin() + console_columns, cells.end(), cells.begin());
    std::fill(cells.end() - console_columns, cells.end(), Cell{' ', foreground, background});
    echo_scrolled(false);
}

// Carriage return, bell and backspace act alike on both kinds of output.
bool cursor_control(std::uint8_t code) {
    Console& con = console();
    switch (code) {
        case '\r':
            con.cursor_x = 1;
            return true;
        case '\a':  // bell
            host().beep();
            return true;
        case '\b':  // backspace
            con.cursor_x = std::max(con.cursor_x - 1, 1);
            return true;
        default:
            return false;
    }
}

// After plain output on the canvas the cursor may stand below row 25.
void keep_on_console() {
    Console& con = console();
    con.cursor_y = std::clamp(con.cursor_y, 1, console_rows);
}

void console_next_row() {
    Console& con = console();
    if (con.cursor_y < console_rows) {
        ++con.cursor_y;
    } else {
        scroll_cells(con.foreground, con.background);
    }
}

void console_put(std::uint8_t code) {
    Console& con = console();
    keep_on_console();
    switch (code) {
        case '\n':
            console_next_row();
            return;
        default:
            if (cursor_control(code)) return;
            break;
    }
    con.at(con.cursor_x, con.cursor_y) = Cell{code, con.foreground, con.background};
    if (++con.cursor_x > console_columns) {
        con.cursor_x = 1;
        console_next_row();
    }
}

// --- plain output

int plain_rows() { return canvas().open ? canvas_text_rows : console_rows; }

void draw_canvas_cell(int column, int row, std::uint8_t code) {
    const int left = (column - 1) * cell_width;
    const int top = (row - 1) * cell_height;
    for (int line = 0; line < cell_height; ++line) {
        const std::uint8_t bits = font8x16[code][line];
        for (int bit = 0; bit < cell_width; ++bit) {
            putpixel(left + bit, top + line, (bits & (0x80 >> bit)) != 0 ? 15 : 0);
        }
    }
}

void scroll_canvas() {
    scroll_canvas_up(cell_height);
    echo_scrolled(true);
}

void plain_store(int column, int row, std::uint8_t code) {
    if (canvas().open) {
        draw_canvas_cell(column, row, code);
    } else {
        console().at(column, row).character = code;
    }
}

void keep_on_plain_screen() {
    Console& con = console();
    con.cursor_y = std::clamp(con.cursor_y, 1, plain_rows());
}

void plain_next_row() {
    Console& con = console();
    if (con.cursor_y < plain_rows()) {
        ++con.cursor_y;
    } else if (canvas().open) {
        scroll_canvas();
    } else {
        scroll_cells(plain_foreground, plain_background);
    }
}

void plain_put(std::uint8_t code) {
    Console& con = console();
    keep_on_plain_screen();
    switch (code) {
        case '\n':
            con.cursor_x = 1;
            plain_next_row();
            return;
        default:
            if (cursor_control(code)) return;
            break;
    }
    plain_store(con.cursor_x, con.cursor_y, code);
    if (++con.cursor_x > console_columns) {
        con.cursor_x = 1;
        plain_next_row();
    }
}

// --- line input

// Column and row of character `index` of the last echo; false when its row
// has scrolled off the top.
bool echo_cell(int index, int& column, int& row) {
    const LineEcho& echo = echo_place().echo;
    const int offset = (echo.y - 1) * console_columns + (echo.x - 1) + index;
    if (offset < 0) return false;
    column = offset % console_columns + 1;
    row = offset / console_columns + 1;
    return row <= plain_rows();
}

// Puts the cursor on character `index` of the echo, and blanks it there
// when asked and the echo stands on the screen now shown.
void unecho(int index, bool blank) {
    int column = 1;
    int row = 1;
    Console& con = console();
    if (echo_cell(index, column, row)) {
        if (blank && echo_place().on_canvas == canvas().open) plain_store(column, row, ' ');
        con.cursor_x = column;
        con.cursor_y = row;
    } else {
        con.cursor_x = 1;
        con.cursor_y = 1;
    }
}

// Marks the reading of a line for the life of the object.
class LineReading {
public:
    LineReading() { state.reading_a_line = true; }
    ~LineReading() { state.reading_a_line = false; }
    LineReading(const LineReading&) = delete;
    LineReading& operator=(const LineReading&) = delete;
};

// Reads one line through getch, echoing it as plain output, and appends it
// with its line end to the pending input.
void read_line() {
    const LineReading reading;
    Console& con = console();
    keep_on_plain_screen();
    EchoPlace& place = echo_place();
    place = EchoPlace{LineEcho{con.cursor_x, con.cursor_y, 0}, canvas().open};
    std::string line;
    for (;;) {
        int code = getch();
        if (code == key_enter) break;
        if (code == 0) {
            skip_scan_code();  // a function or cursor key types nothing
            continue;
        }
        if (code == key_backspace) {
            if (!line.empty()) {
                line.pop_back();
                place.echo.length = static_cast<int>(line.size());
                unecho(place.echo.length, true);
            }
            continue;
        }
        // Pasted tabs are blanks to the reading.
        if (code == key_tab) code = ' ';
        if (code < 32 || code == 127) continue;
        if (line.size() >= static_cast<std::size_t>(input_line_limit)) {
            host().beep();
            continue;
        }
        line.push_back(static_cast<char>(code));
        plain_put(static_cast<std::uint8_t>(code));
        place.echo.length = static_cast<int>(line.size());
    }
    plain_put('\n');
    con.pending_input += line;
    con.pending_input += '\n';
}

// --- reading numbers

// The pending input from its first character that is not a blank or a line
// end, reading further lines while there is none.
std::string_view next_text() {
    Console& con = console();
    for (;;) {
        const std::size_t first = con.pending_input.find_first_not_of(blanks);
        if (first != std::string::npos) {
            con.pending_input.erase(0, first);
            return con.pending_input;
        }
        con.pending_input.clear();
        read_line();
    }
}

void consume(std::size_t length) { console().pending_input.erase(0, length); }

}  // namespace

bool line_input_waiting() { return state.reading_a_line; }

Cell& Console::at(int x, int y) {
    if (x < 1 || x > console_columns || y < 1 || y > console_rows) programming_error("console cell off the screen");
    return cells[static_cast<std::size_t>((y - 1) * console_columns + (x - 1))];
}

const Cell& Console::at(int x, int y) const { return const_cast<Console*>(this)->at(x, y); }

Console& console() { return state.console; }

void reset_console() { state = ConsoleState{}; }

void clrscr() {
    Console& con = console();
    con.cells.fill(Cell{' ', con.foreground, con.background});
    con.cursor_x = 1;
    con.cursor_y = 1;
}

void textcolor(int color) { console().foreground = static_cast<std::uint8_t>(color & 15); }

void textbackground(int color) { console().background = static_cast<std::uint8_t>(color & 7); }

void gotoxy(int x, int y) {
    if (x < 1 || x > console_columns || y < 1 || y > console_rows) return;
    console().cursor_x = x;
    console().cursor_y = y;
}

int wherex() { return console().cursor_x; }

int wherey() { return console().cursor_y; }

int putch(int c) {
    console_put(static_cast<std::uint8_t>(c));
    return c & 0xFF;
}

int cprintf(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const std::string text = format_text(format, args);
    va_end(args);
    for (const char c : text) console_put(static_cast<std::uint8_t>(c));
    return static_cast<int>(text.size());
}

int printf(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const std::string text = format_text(format, args);
    va_end(args);
    for (const char c : text) plain_put(static_cast<std::uint8_t>(c));
    return static_cast<int>(text.size());
}

void cputs(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) console_put(static_cast<std::uint8_t>(*c));
}

int scanf(const char* format, std::int16_t* value) {
    if (std::string_view(format) != "%i") programming_error("scanf of a 16-bit integer takes \"%i\" only");
    const IntegerText number = parse_integer(next_text());
    if (number.length == 0) return 0;
    // The old int was 16 bits wide: a longer value keeps its low 16 bits.
    *value = static_cast<std::int16_t>(number.low_bits);
    consume(number.length);
    return 1;
}

namespace {

int scan_real_with(DecimalMark mark, float* value, std::string* text = nullptr) {
    const std::string_view pending = next_text();
    const RealText number = parse_real(pending, mark);
    if (number.length == 0) return 0;
    *value = number.value;
    if (text != nullptr) text->assign(pending.substr(0, number.length));
    consume(number.length);
    return 1;
}

}  // namespace

int scanf(const char* format, float* value) {
    if (std::string_view(format) != "%f") programming_error("scanf of a real takes \"%f\" only");
    return scan_real_with(DecimalMark::point, value);
}

int scan_real(float* value, std::string* text) { return scan_real_with(DecimalMark::point_or_comma, value, text); }

int scan_integer(long* value) {
    const IntegerText number = parse_integer(next_text());
    if (number.length == 0) return 0;
    *value = number.value;
    consume(number.length);
    return 1;
}

void discard_line() {
    std::string& pending = console().pending_input;
    const std::size_t end = pending.find('\n');
    pending.erase(0, end == std::string::npos ? pending.size() : end + 1);
}

LineEcho last_echo() { return echo_place().echo; }

void erase_last_echo(int from) {
    EchoPlace& place = echo_place();
    from = std::max(from, 0);
    for (int index = place.echo.length - 1; index >= from; --index) unecho(index, true);
    unecho(from, false);
    place.echo.length = std::min(place.echo.length, from);
}

}  // namespace obrobka
