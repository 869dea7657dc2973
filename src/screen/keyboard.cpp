#include "screen/keyboard.h"

#include <deque>

#include "screen/host.h"

namespace obrobka {

namespace {
std::deque<std::uint8_t>& queue() {
    static std::deque<std::uint8_t> codes;
    return codes;
}
}  // namespace

void push_key(std::uint8_t code) { queue().push_back(code); }

void push_scan(std::uint8_t scan_code) {
    queue().push_back(0);
    queue().push_back(scan_code);
}

void push_keys(std::string_view codes) {
    for (const char c : codes) queue().push_back(static_cast<std::uint8_t>(c));
}

std::size_t keys_pending() { return queue().size(); }

void clear_keys() { queue().clear(); }

bool kbhit() { return !queue().empty(); }

int getch() {
    while (queue().empty()) host().wait_for_key();
    const std::uint8_t code = queue().front();
    queue().pop_front();
    return code;
}

}  // namespace obrobka
