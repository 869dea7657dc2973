#pragma once
// The key wait of every window: what happens between the program's getch
// finding the keyboard queue empty and the next key in it, written once for
// the desktop window and the page. A window drives it through a few calls
// (KeyWait::Window) and keeps only what its platform needs: the events, the
// drawing surface, the sound.
//
// At each wait: a paste whose reading is over and that is not all read is
// refused (a beep, once); a paste under way types its next line; else the
// picture is put on screen when it changed, and the window sleeps in its
// event wait until a key comes. The sleep has a deadline only while the text
// cursor blinks (the console is up and the window can be seen); a picture
// the window lost (an expose, a new size) is drawn again whole. While a
// paste is typed, the picture is brought up to date and the window's events
// are looked at (for an Esc that stops the paste) at the intervals the
// window gives. Keys, pictures, beeps, pastes and drops are told in the
// trace (trace.h).
//
// A pass brought from outside (a data file opened with the program, a
// page's link) is typed through the program's own screens with their own
// keys, as its user would: each screen is shown, then at the welcome
// picture a blank, at the menu p, and at the count prompt the pass's table,
// through the paste feed as a dropped file's is (its echo, its pages, Esc
// stopping it). A pass the window refused (a file the table reader
// refuses, a link that cannot be read) goes no further than the menu: there
// it beeps, and its reason is told, with nothing typed.

#include <cstdint>
#include <string>
#include <string_view>

#include "host/frames.h"
#include "host/paste.h"
#include "host/trace.h"

namespace obrobka {

class KeyWait {
public:
    // What a window does for the key wait.
    class Window {
    public:
        virtual ~Window() = default;

        // Readies the drawing surface for a picture; false when there is
        // none now. `same`: the surface, at its size, is the one the picture
        // on screen was drawn on.
        virtual bool ready_surface(bool& same) = 0;

        // Draws the frame's rows on the surface readied and sends them to
        // the screen; false when they did not reach it.
        virtual bool show(const Frames::Frame& frame) = 0;

        // Sleeps until the window has an event, or timeout_ms milliseconds
        // have passed (never, for -1), then handles every event waiting.
        virtual void wait_events(int timeout_ms) = 0;

        // Handles the events waiting, without sleeping.
        virtual void poll_events() = 0;

        // The beep of code 7.
        virtual void sound_beep() = 0;

        // Shows a refusal's reason where the user sees it for a few seconds
        // (the desktop window's title), beside standard error.
        virtual void show_message(const std::string& /*message*/) {}

        // Nanoseconds of a monotonic clock.
        virtual std::int64_t now_ns() const { return monotonic_ns(); }
    };

    // While a paste is typed: how often the picture is brought up to date,
    // and how often the window's events are looked at.
    struct PasteIntervals {
        std::int64_t frame_ns = 16'000'000;
        std::int64_t events_ns = 16'000'000;
    };

    KeyWait(Window& window, PasteIntervals intervals);

    // The text cursor's blink starts now: when the window opens.
    void start();

    // Called by the host's wait_for_key. Returns with at least one code in
    // the keyboard queue (the window's event handling may end the program
    // instead).
    void wait_for_key();

    // Puts the current picture on screen unless it is the one already there
    // (force: whatever is there); the end of a run shows its last picture.
    void present(bool force = false);

    // Code 7 from the program: a long paste beeps once, not once for every
    // key it loses.
    void beep();

    // Called by the host's busy while the program waits of its own accord:
    // the picture is kept on screen (drawn again when the window lost it)
    // and the window's events are handled, its close button among them.
    void busy();

    // The codes of one key press, from the window's event handling.
    void key(const std::uint8_t* codes, int count);

    // A tap or a mouse click at (x, y) of the 640x480 picture: the keys the
    // wait under way reads for it (keyboard.h, tap_keys), as a key press's
    // codes. False when it typed nothing.
    bool tap(int x, int y);

    // Before a paste is fetched: only line input takes one. Anywhere else
    // (the menu, the results screen, a notice, the viewer, help) it types
    // nothing and beeps once, so that pasted letters never act as keys: then
    // true, and there is nothing to fetch.
    bool paste_refused();
    // The pasted UTF-8 text. A table that the count prompt refuses (a cell
    // that is no number, more pairs than a pass takes), and a paste that
    // cannot be held, type nothing: a beep, and the reason told (tell).
    void paste(std::string_view utf8);
    // A paste whose text did not come: a beep, the reason told.
    void paste_undelivered(const std::string& reason);

    // A pass brought from outside, typed from the welcome picture on (see
    // the top of this file), by the key waits to come: name, what it is
    // for the messages and the trace (the file's name, "the link"); table,
    // its table's text; refusal, when it is not empty, why the window
    // refuses it.
    void open(std::string name, std::string table, std::string refusal);

    // A data file dropped on the window types its table at the count prompt.
    // Anywhere else, or refused, it changes nothing: a beep, and the reason
    // told (standard error, the window's message) and in `reason`; then
    // false.
    bool drop(const char* path, std::string& reason);

    // The window's picture is gone (exposed, resized): drawn whole again.
    void picture_lost() { redraw_ = true; }
    // Whether the window can be seen; a hidden one does not blink.
    void set_visible(bool visible) { visible_ = visible; }
    // Whether a paste is typed: its keys are still to come.
    bool pasting() const { return paste_.active(); }
    // The picture on the screen now, to draw again at another size.
    const Picture& shown_picture() const { return frames_.on_screen(); }

    Trace& trace() { return trace_; }

    // A message on standard error and in the window (show_message).
    void tell(const std::string& message);

private:
    int milliseconds_to_wake() const;
    bool type_paste();
    bool type_opening();
    void refuse_opening(const std::string& reason);
    void sound_beep();

    // A pass from outside on its way to the count prompt: the screen it
    // types for next.
    struct Opening {
        enum class Step { none, welcome, menu, prompt };
        Step step = Step::none;
        std::string name;
        std::string table;
        std::string refusal;
    };

    Window& window_;
    PasteIntervals intervals_;
    Trace trace_;
    PasteFeed paste_;
    Opening opening_;
    Blink blink_;
    Frames frames_;
    bool redraw_ = true;
    bool visible_ = true;
    std::int64_t paste_frame_ns_ = 0;
    std::int64_t paste_events_ns_ = 0;
};

}  // namespace obrobka
