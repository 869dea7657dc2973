#pragma once
// The keyboard queue: one byte code per key, a function or cursor key as 0
// followed by its scan code. The host fills it; getch empties it.
//
// A scan code reaches the program only when a loop acts on it (F1 and the
// four cursor keys, scan_code_acts): the 0 of every other function, cursor
// or Alt key comes alone. So a key's second code never acts as the typed
// character of the same number (Ctrl+F7 is 0, 100 on the PC, and 100 is d).
// The typed characters ; H K M P keep the codes of F1 and the cursor keys.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace obrobka {

// Scan codes that follow a 0.
namespace scan {
inline constexpr std::uint8_t f1 = 59, home = 71, up = 72, page_up = 73, left = 75, right = 77, end = 79, down = 80,
                              page_down = 81, insert = 82, del = 83, f11 = 133, f12 = 134;
}
inline constexpr std::uint8_t key_enter = 13, key_escape = 27, key_backspace = 8, key_tab = 9;

// Whether a loop of the program acts on this scan code: F1, Up, Left,
// Right and Down.
bool scan_code_acts(std::uint8_t scan_code);

void push_key(std::uint8_t code);        // one code
void push_scan(std::uint8_t scan_code);  // 0, then the scan code when it acts
// The codes of key presses and typed text: each 0 with the code after it
// is a function or cursor key (push_scan); a typed text has no 0.
void push_press(const std::uint8_t* codes, std::size_t count);
std::size_t keys_pending();
void clear_keys();

// Waits for a key (through the host when the queue is empty), no echo.
int getch();
// True when a code is queued; never waits.
bool kbhit();
// After a 0 from getch: takes the scan code queued behind it, if any, so
// that a reading which ignores function and cursor keys takes them whole.
void skip_scan_code();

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
// Whether the wait under way is a loop's with push buttons (the menu, the
// results screen): one that has set its tap keys.
bool buttons_waiting();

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
