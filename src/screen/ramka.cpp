/*
 * Draws the frame by moving the console cursor to each border cell and writing one double-line
 * character there, corners first and then the edges between them. The cursor is not put back
 * afterwards.
 */
#include "screen/ramka.h"

#include "screen/console.h"

namespace obrobka {

namespace {

constexpr int top_left = 201, top_right = 187, bottom_left = 200, bottom_right = 188;
constexpr int horizontal = 205, vertical = 186;
constexpr int right_column = 79;

void frame_cell(int x, int y, int character) {
    gotoxy(x, y);
    putch(character);
}

}  // namespace

void ramka() {
    frame_cell(1, 1, top_left);
    frame_cell(right_column, 1, top_right);
    frame_cell(1, console_rows, bottom_left);
    frame_cell(right_column, console_rows, bottom_right);
    // The edge loops start at 2 and stop short of the far corner, so the corners stay as written.
    for (int x = 2; x < right_column; ++x) frame_cell(x, 1, horizontal);
    for (int x = 2; x < right_column; ++x) frame_cell(x, console_rows, horizontal);
    for (int y = 2; y < console_rows; ++y) frame_cell(1, y, vertical);
    for (int y = 2; y < console_rows; ++y) frame_cell(right_column, y, vertical);
}

}  // namespace obrobka
