#pragma once
// What a window host puts on screen at a key wait, worked out without the
// window: the picture of the screen that is up (with the text cursor's blink
// phase), and which of its rows differ from the picture already shown, so
// that only those are drawn and sent. A blink alone redraws the cursor cell.
//
// A host asks for the next frame, draws and sends the rows it names, and
// then tells that the frame is shown. It says whether its drawing surface is
// the one (and of the size) that the shown picture went to; when it is not,
// the whole picture is drawn again.

#include <array>
#include <cstdint>

#include "host/picture.h"
#include "screen/console.h"

namespace obrobka {

// Half the period of the text cursor's blink, near the PC's 16 frames.
inline constexpr std::int64_t blink_half_period_ns = 267'000'000;

// The text cursor's blink, from a start time on.
class Blink {
public:
    void start(std::int64_t now_ns) { epoch_ns_ = now_ns; }
    bool cursor_on(std::int64_t now_ns) const { return (now_ns - epoch_ns_) / blink_half_period_ns % 2 == 0; }
    // Nanoseconds from now to the next change of phase.
    std::int64_t ns_to_change(std::int64_t now_ns) const {
        return blink_half_period_ns - (now_ns - epoch_ns_) % blink_half_period_ns;
    }

private:
    std::int64_t epoch_ns_ = 0;
};

class Frames {
public:
    enum class Change {
        none,   // the screen shows the picture already
        blink,  // the cursor cell's rows of the shown picture
        rows,   // the rows of a new picture that differ from the shown one
        whole,  // a new picture, all of it (another size, or another surface)
    };
    struct Frame {
        Change change = Change::none;
        // Picture rows first_row to end_row - 1 of `picture` are to be drawn;
        // within them, a blink changes columns first_column to end_column - 1
        // alone (the cursor cell), any other change whole rows.
        const Picture* picture = nullptr;
        int first_row = 0;
        int end_row = 0;
        int first_column = 0;
        int end_column = 0;
    };

    // The frame for the screen as it is now, with the cursor in phase
    // cursor_on. same_surface: the host draws where the shown picture is.
    Frame next(bool same_surface, bool cursor_on);

    // The frame that next returned has reached the screen.
    void shown(const Frame& frame);

    // The picture on screen.
    const Picture& on_screen() const { return shown_; }

private:
    bool only_the_cursor_blinks() const;
    void remember_console(bool cursor_on);

    Picture shown_;
    Picture next_;
    bool next_cursor_on_ = false;
    // The console as it stood when the text screen on show was drawn.
    bool shown_console_ = false;
    std::array<Cell, console_columns * console_rows> shown_cells_{};
    int shown_cursor_x_ = 0;
    int shown_cursor_y_ = 0;
    bool shown_cursor_on_ = false;
};

}  // namespace obrobka
