/*
 * Keeps one shared queue of key codes that the push functions fill and getch drains in arrival
 * order, turning to the host when it runs dry. The same state holds the tap handler and pointed
 * box of the wait under way, which TapKeysDuringWait swaps in and later puts back.
 */
#include "screen/keyboard.h"

#include <deque>
#include <utility>

#include "screen/console.h"
#include "screen/host.h"

namespace obrobka {

namespace {

struct Queued {
    std::uint8_t code;
    bool scan;  // the second code of a function or cursor key
};

// The keyboard's state: the codes queued, first to be read at the front,
// and what a tap types at the wait under way.
struct KeyboardState {
    std::deque<Queued> queue;
    TapKeys tap;
    std::optional<PointedBox> pointed;
};
KeyboardState state;

}  // namespace

bool scan_code_acts(std::uint8_t scan_code) {
    switch (scan_code) {
        case scan::f1:
        case scan::up:
        case scan::left:
        case scan::right:
        case scan::down:
            return true;
        default:
            return false;
    }
}

void push_key(std::uint8_t code) { state.queue.push_back({code, false}); }

void push_scan(std::uint8_t scan_code) {
    state.queue.push_back({0, false});
    // The flag lets skip_scan_code tell this entry from a typed character of the same number. Home
    // (71) queues just the 0.
    if (scan_code_acts(scan_code)) state.queue.push_back({scan_code, true});
}

void push_press(const std::uint8_t* codes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // A 0 in last place has no partner and goes in as a plain code; 0, 72, 13 becomes Up and
        // then Enter.
        if (codes[i] == 0 && i + 1 < count) {
            push_scan(codes[++i]);
        } else {
            push_key(codes[i]);
        }
    }
}

std::size_t keys_pending() { return state.queue.size(); }

void clear_keys() { state.queue.clear(); }

bool kbhit() { return !state.queue.empty(); }

int getch() {
    while (state.queue.empty()) host().wait_for_key();
    const std::uint8_t code = state.queue.front().code;
    state.queue.pop_front();
    return code;
}

void skip_scan_code() {
    if (!state.queue.empty() && state.queue.front().scan) state.queue.pop_front();
}

std::string tap_keys(int x, int y) {
    // Checked first, so line input wins over a tap handler that is still set.
    if (line_input_waiting()) return {};
    if (state.tap) return state.tap(x, y);
    return " ";
}

std::optional<PointedBox> pointed_box() { return state.pointed; }

bool buttons_waiting() { return static_cast<bool>(state.tap); }

TapKeysDuringWait::TapKeysDuringWait(TapKeys keys, std::optional<PointedBox> pointed)
    : outer_(std::exchange(state.tap, std::move(keys))), outer_pointed_(std::exchange(state.pointed, pointed)) {}

TapKeysDuringWait::~TapKeysDuringWait() {
    // Scopes must end in reverse order of creation, since each restores what it found.
    state.tap = std::move(outer_);
    state.pointed = outer_pointed_;
}

}  // namespace obrobka
