#pragma once
// The text console: 80x25 cells in memory, each a code page 866 character
// with a foreground (0..15) and background (0..7), and one cursor shared by
// the two kinds of output:
//  - console output (putch, cprintf) writes characters in the current colours;
//  - plain output (printf) writes characters only, keeping each cell's colours.
//    While the canvas is open it is drawn onto the canvas instead, white in
//    cells of 8x16 pixels at the text cursor.
// Line input (scanf) reads keys, echoes like plain output, and keeps the rest
// of a line for the next read.
//
// Mind the names: obrobka::printf and obrobka::scanf below are the old
// program's console calls. They write on the emulated screen and read its
// keyboard queue, never the process's standard streams, and inside
// namespace obrobka they are what an unqualified printf or scanf calls. To
// see something while debugging, write std::fprintf(stderr, ...).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace obrobka {

inline constexpr int console_columns = 80;
inline constexpr int console_rows = 25;

struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    bool operator==(const Cell&) const = default;
};

struct Console {
    std::array<Cell, console_columns * console_rows> cells{};
    int cursor_x = 1;  // 1..80
    int cursor_y = 1;  // 1..25 (1..30 while plain output goes to the canvas)
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    std::string pending_input;  // what is left of the last line read

    // Cell at column x, row y (1-based); asserts its bounds.
    Cell& at(int x, int y);
    const Cell& at(int x, int y) const;
};

// What line input skips before a number: blanks, tabs and line ends.
inline constexpr std::string_view blanks = " \t\n\r\v\f";

// The one console of the program.
Console& console();
// Back to a fresh text screen: blank light grey on black, cursor (1, 1),
// light grey on black current colours, no pending input.
void reset_console();

void clrscr();
void textcolor(int color);
void textbackground(int color);
void gotoxy(int x, int y);
int wherex();
int wherey();
int putch(int c);
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Plain output on the emulated screen (not standard output).
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes a text as it is, through console output (used where the old code
// wrote a text that is not a format).
void cputs(const char* text);

// Formatted input of one number from the keyboard queue (not standard
// input): "%i" into a 16-bit integer, "%f" into a single-precision real.
// Returns 1 when a number was stored, 0 when the text does not begin a
// number (the target keeps its value and the text stays unread). Any other
// format is a programming error.
int scanf(const char* format, std::int16_t* value);
int scanf(const char* format, float* value);

// The same "%i" reading with the full value, so that a caller can refuse a
// value outside 16 bits. Returns 1 when a number was read.
int scan_integer(long* value);
// The "%f" reading with a decimal comma taken as the point ("1,5" is 1.5),
// as a decimal-comma locale writes numbers. Returns 1 when one was read,
// and then, where text is given, the number's text as it was typed.
int scan_real(float* value, std::string* text = nullptr);

// Drops what is left of the current input line.
void discard_line();

// Where line input echoed the last line it read: the column and row of its
// first character and how many characters stand there. The row follows the
// screen when it scrolls. The text of that line is what stays pending.
struct LineEcho {
    int x = 1;
    int y = 1;
    int length = 0;
    bool operator==(const LineEcho&) const = default;
};
LineEcho last_echo();
// Blanks the last line's echo from its character `from` to its end, the way
// it was written (characters only, or on the canvas), and puts the cursor
// there, so that a refused reply can be typed again in its place.
void erase_last_echo(int from = 0);

// The longest line that line input takes; further keys beep and are dropped.
inline constexpr int input_line_limit = 255;

// True while line input (scanf) waits for the keys of a line: the one place
// where typed text is read as text.
bool line_input_waiting();

}  // namespace obrobka
