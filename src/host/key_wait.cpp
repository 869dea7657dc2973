#include "host/key_wait.h"

#include <cstdio>
#include <utility>

#include "screen/canvas.h"
#include "screen/console.h"
#include "screen/keyboard.h"
#include "screen/table_input.h"

namespace obrobka {

namespace {

// A file's name as it is told, its control characters as '?'.
std::string shown_name(std::string name) {
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return name;
}

}  // namespace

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
    if (opening_.step != Opening::Step::none && type_opening()) return;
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
    const std::string shown = shown_name(path);
    if (taken) {
        trace_.note("drop", shown);
        return true;
    }
    sound_beep();
    tell("dropped " + shown + ": " + reason);
    trace_.note("drop", "refused " + shown + ": " + reason);
    return false;
}

void KeyWait::open(std::string name, std::string table, std::string refusal) {
    opening_ = {Opening::Step::welcome, shown_name(std::move(name)), std::move(table), std::move(refusal)};
}

// The opening's next key for the screen that waits, each screen shown
// first as when a user types it. Returns false when it typed nothing.
bool KeyWait::type_opening() {
    present(false);
    const bool line = line_input_waiting();
    const bool buttons = buttons_waiting();
    using Step = Opening::Step;
    if (opening_.step == Step::welcome && !line && !buttons) {
        opening_.step = Step::menu;
        push_key(' ');
        trace_.key(reinterpret_cast<const std::uint8_t*>(" "), 1);
        return true;
    }
    if (opening_.step != Step::prompt && buttons) {
        if (!opening_.refusal.empty()) {
            refuse_opening(opening_.refusal);
            return false;
        }
        opening_.step = Step::prompt;
        push_key('p');
        trace_.key(reinterpret_cast<const std::uint8_t*>("p"), 1);
        return true;
    }
    if (opening_.step == Step::prompt && line && table_input() != nullptr) {
        std::string reason;
        if (!paste_.table(opening_.table, reason)) {
            refuse_opening(reason);
            return false;
        }
        trace_.note("open", opening_.name);
        opening_ = {};
        return type_paste();
    }
    // Keys of the user's took the program elsewhere.
    refuse_opening("the program is not on its way to the count prompt");
    return false;
}

void KeyWait::refuse_opening(const std::string& reason) {
    sound_beep();
    tell(opening_.name + " is not opened: " + reason);
    trace_.note("open", "refused " + opening_.name + ": " + reason);
    opening_ = {};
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
