#include "screen/keyboard.h"

#include <deque>
#include <utility>

#include "screen/console.h"
#include "screen/host.h"

namespace obrobka {

namespace {

// The keyboard's state: the codes queued, first to be read at the front,
// and what a tap types at the wait under way.
struct KeyboardState {
    std::deque<std::uint8_t> queue;
    TapKeys tap;
    std::optional<PointedBox> pointed;
};
KeyboardState state;

}  // namespace

void push_key(std::uint8_t code) { state.queue.push_back(code); }

std::size_t keys_pending() { return state.queue.size(); }

void clear_keys() { state.queue.clear(); }

bool kbhit() { return !state.queue.empty(); }

int getch() {
    while (state.queue.empty()) host().wait_for_key();
    const std::uint8_t code = state.queue.front();
    state.queue.pop_front();
    return code;
}

std::string tap_keys(int x, int y) {
    if (line_input_waiting()) return {};
    if (state.tap) return state.tap(x, y);
    return " ";
}

std::optional<PointedBox> pointed_box() { return state.pointed; }

TapKeysDuringWait::TapKeysDuringWait(TapKeys keys, std::optional<PointedBox> pointed)
    : outer_(std::exchange(state.tap, std::move(keys))), outer_pointed_(std::exchange(state.pointed, pointed)) {}

TapKeysDuringWait::~TapKeysDuringWait() {
    state.tap = std::move(outer_);
    state.pointed = outer_pointed_;
}

}  // namespace obrobka
