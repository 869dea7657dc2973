#pragma once
// The keyboard queue: one byte code per key, a function or cursor key as 0
// followed by its scan code. The host fills it; getch empties it.

#include <cstddef>
#include <cstdint>

namespace obrobka {

// Scan codes that follow a 0.
namespace scan {
inline constexpr std::uint8_t f1 = 59, home = 71, up = 72, page_up = 73, left = 75, right = 77,
                              end = 79, down = 80, page_down = 81, insert = 82, del = 83,
                              f11 = 133, f12 = 134;
}
inline constexpr std::uint8_t key_enter = 13, key_escape = 27, key_backspace = 8, key_tab = 9;

void push_key(std::uint8_t code);  // one code
std::size_t keys_pending();
void clear_keys();

// Waits for a key (through the host when the queue is empty), no echo.
int getch();
// True when a code is queued; never waits.
bool kbhit();

}  // namespace obrobka
