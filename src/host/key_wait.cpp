#include "host/key_wait.h"

#include <cstdio>

#include "screen/canvas.h"
#include "screen/keyboard.h"

namespace obrobka {

KeyWait::KeyWait(Window& window, PasteIntervals intervals) : window_(window), intervals_(intervals) {}

void KeyWait::start() {
    blink_.start(window_.now_ns());
    redraw_ = true;
}

void KeyWait::wait_for_key() {
    // Past the reading that took it, the rest of a paste types nothing.
    if (paste_.at_key_wait()) {
        trace_.note("paste", "refused");
        beep();
        if (keys_pending() > 0) return;
    }
    if (paste_.active() && type_paste()) return;
    present(false);
    while (keys_pending() == 0) {
        window_.wait_events(milliseconds_to_wake());
        if (paste_.active() && type_paste()) return;
        // With graphics open, only a lost picture changes what is shown.
        if (redraw_ || !canvas().open) present(redraw_);
    }
}

void KeyWait::busy() {
    present(redraw_);
    window_.poll_events();
}

void KeyWait::beep() {
    if (paste_.beep_allowed()) sound_beep();
}

void KeyWait::key(const std::uint8_t* codes, int count) {
    if (count <= 0) return;
    const bool pasting = paste_.active();
    paste_.key(codes, count);
    // A key queued behind a paste is traced when the paste types it.
    if (!pasting || !paste_.active()) trace_.key(codes, static_cast<std::size_t>(count));
}

bool KeyWait::tap(int x, int y) {
    const std::string codes = tap_keys(x, y);
    key(reinterpret_cast<const std::uint8_t*>(codes.data()), static_cast<int>(codes.size()));
    return !codes.empty();
}

bool KeyWait::paste_refused() {
    if (PasteFeed::takes_paste()) return false;
    trace_.note("paste", "refused");
    beep();
    return true;
}

void KeyWait::paste(std::string_view utf8) {
    std::string reason;
    if (paste_.paste(utf8, reason)) return;
    sound_beep();
    tell("the paste is refused: " + reason);
    trace_.note("paste", "refused: " + reason);
}

void KeyWait::paste_undelivered(const std::string& reason) {
    tell("the clipboard cannot be pasted: " + reason);
    trace_.note("paste", "undelivered: " + reason);
    beep();
}

void KeyWait::tell(const std::string& message) {
    std::fprintf(stderr, "obrobka: %s\n", message.c_str());
    window_.show_message(message);
}

bool KeyWait::drop(const char* path, std::string& reason) {
    reason.clear();
    if (path == nullptr) return false;
    const bool taken = paste_.drop(path, reason);
    // A name is told with its control characters as '?'.
    std::string shown = path;
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    if (taken) {
        trace_.note("drop", shown);
        return true;
    }
    sound_beep();
    tell("dropped " + shown + ": " + reason);
    trace_.note("drop", "refused " + shown + ": " + reason);
    return false;
}

// To the next blink of the text cursor while it blinks (the console is up
// and can be seen), else -1: for as long as no event comes.
int KeyWait::milliseconds_to_wake() const {
    if (canvas().open || !visible_) return -1;
    return static_cast<int>(blink_.ns_to_change(window_.now_ns()) / 1'000'000) + 1;
}

// Types the next line of a paste; at their intervals the picture is brought
// up to date and the window's events are handled, so that an Esc can stop
// the paste. Returns false when the paste is over and no key came meanwhile.
bool KeyWait::type_paste() {
    const std::int64_t now = window_.now_ns();
    if (now - paste_frame_ns_ >= intervals_.frame_ns) {
        paste_frame_ns_ = now;
        present(redraw_);
    }
    if (now - paste_events_ns_ >= intervals_.events_ns) {
        paste_events_ns_ = now;
        window_.poll_events();
    }
    if (paste_.active()) {
        const std::string& step = paste_.feed();
        trace_.key(reinterpret_cast<const std::uint8_t*>(step.data()), step.size(), !paste_.active());
    }
    return keys_pending() > 0;
}

// Puts the current picture on screen unless it is the one already there.
void KeyWait::present(bool force) {
    bool same_surface = false;
    if (!window_.ready_surface(same_surface)) return;
    const Frames::Frame frame = frames_.next(same_surface && !force, blink_.cursor_on(window_.now_ns()));
    if (frame.change == Frames::Change::none) return;
    if (!window_.show(frame)) return;
    frames_.shown(frame);
    if (frame.change != Frames::Change::blink) redraw_ = false;
    trace_.present();
}

// Each beep sounded is told in the trace, sound or none.
void KeyWait::sound_beep() {
    trace_.note("beep", "");
    window_.sound_beep();
}

}  // namespace obrobka
