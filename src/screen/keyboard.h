#pragma once
// The keyboard queue: one byte code per key, a function or cursor key as 0
// followed by its scan code. The host fills it; getch empties it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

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

// A tap or a mouse click on the picture, at (x, y) of the 640x480 canvas,
// types keys as the wait now under way reads them. A loop with push buttons
// names, for its wait, the keys that choose the button at a point (set by
// TapKeys); while line input reads a line a tap types nothing; at any other
// wait, which takes any key, a tap is a blank.
using TapKeys = std::function<std::string(int x, int y)>;
// The keys a tap at (x, y) types now.
std::string tap_keys(int x, int y);
// Where the arrow of the wait under way points: the box (corners included)
// of the push button it stands on, for a window that tells it in words.
struct PointedBox {
    int left, top, right, bottom;
};
std::optional<PointedBox> pointed_box();

// A loop's tap keys, and the button its arrow points at, for as long as it
// lives: for one wait.
class TapKeysDuringWait {
public:
    explicit TapKeysDuringWait(TapKeys keys, std::optional<PointedBox> pointed = std::nullopt);
    ~TapKeysDuringWait();
    TapKeysDuringWait(const TapKeysDuringWait&) = delete;
    TapKeysDuringWait& operator=(const TapKeysDuringWait&) = delete;

private:
    TapKeys outer_;
    std::optional<PointedBox> outer_pointed_;
};

}  // namespace obrobka
