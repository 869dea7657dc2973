#include "screen/keyboard.h"

#include <deque>

#include "screen/host.h"

namespace obrobka {

namespace {

// The keyboard's state: the codes queued, first to be read at the front.
struct KeyboardState {
    std::deque<std::uint8_t> queue;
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

}  // namespace obrobka
