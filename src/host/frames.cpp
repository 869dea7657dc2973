/*
 * Keeps two pictures, the one on screen and one to draw into, and names the span of rows to send.
 * next() first tries the blink shortcut, which changes the shown picture in place; otherwise it
 * renders the whole screen into the second picture and compares the two. shown() then swaps them
 * and remembers the console, which is what lets a later call take the shortcut, so it has to
 * follow a frame that was sent before next() is called again.
 */
#include "host/frames.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "screen/canvas.h"
#include "screen/font.h"

namespace obrobka {

namespace {

// The rows, first included and end not, in which two pictures of one size
// differ; equal when none does.
std::pair<int, int> changed_rows(const Picture& next, const Picture& shown) {
    const auto row_bytes = static_cast<std::size_t>(next.width);
    const auto row_differs = [&](int row) {
        const std::size_t at = static_cast<std::size_t>(row) * row_bytes;
        return std::memcmp(next.pixels.data() + at, shown.pixels.data() + at, row_bytes) != 0;
    };
    int first = 0;
    while (first < next.height && !row_differs(first)) ++first;
    if (first == next.height) return {0, 0};
    // One span covers all differences: if rows 3 and 7 differ, the result is {3, 8}, equal rows
    // between them included. Row first differs, so the span holds at least that row.
    int end = next.height;
    while (end > first && !row_differs(end - 1)) --end;
    return {first, end};
}

}  // namespace

Frames::Frame Frames::next(bool same_surface, bool cursor_on) {
    if (same_surface && only_the_cursor_blinks()) {
        // A blink: the cursor cell alone is drawn, in the shown picture.
        if (cursor_on == shown_cursor_on_) return {};
        if (!render_console_cursor(shown_, cursor_on)) return {};
        // Recorded here because shown() passes over a blink: the picture on show has already been
        // changed in place.
        shown_cursor_on_ = cursor_on;
        const int row = console().cursor_y;
        const int column = console().cursor_x;
        return {.change = Change::blink,
                .picture = &shown_,
                .first_row = (row - 1) * cell_height,
                .end_row = row * cell_height,
                .first_column = (column - 1) * cell_width,
                .end_column = column * cell_width};
    }
    if (canvas().open) {
        render_canvas(next_);
    } else {
        render_console(next_, cursor_on);
    }
    next_cursor_on_ = cursor_on;
    // changed_rows compares both pictures at the same offsets, so their sizes must match before it
    // is called.
    const bool same_frame =
        same_surface && next_.height == shown_.height && next_.pixels.size() == shown_.pixels.size();
    if (!same_frame) {
        return {.change = Change::whole,
                .picture = &next_,
                .first_row = 0,
                .end_row = next_.height,
                .first_column = 0,
                .end_column = next_.width};
    }
    const auto [first, end] = changed_rows(next_, shown_);
    if (first == end) {
        // The console can have changed without changing a pixel; remembering it lets the next
        // blink take the shortcut again.
        remember_console(cursor_on);
        return {};
    }
    return {.change = Change::rows,
            .picture = &next_,
            .first_row = first,
            .end_row = end,
            .first_column = 0,
            .end_column = next_.width};
}

void Frames::shown(const Frame& frame) {
    if (frame.change != Change::rows && frame.change != Change::whole) return;
    // After the swap the old picture is the buffer for the next drawing, and frame.picture points
    // to that old picture.
    std::swap(shown_, next_);
    remember_console(next_cursor_on_);
}

// The text screen on show is the console as it is now but for the cursor's
// phase.
bool Frames::only_the_cursor_blinks() const {
    const Console& con = console();
    return !canvas().open && shown_console_ && !shown_.graphics && con.cells == shown_cells_ &&
           con.cursor_x == shown_cursor_x_ && con.cursor_y == shown_cursor_y_;
}

void Frames::remember_console(bool cursor_on) {
    shown_console_ = !canvas().open;
    // The stored cells may be stale while graphics are up; shown_console_ keeps them from being
    // compared.
    if (!shown_console_) return;
    const Console& con = console();
    shown_cells_ = con.cells;
    shown_cursor_x_ = con.cursor_x;
    shown_cursor_y_ = con.cursor_y;
    shown_cursor_on_ = cursor_on;
}

}  // namespace obrobka
