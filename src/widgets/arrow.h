#pragma once
// Graphics start-up and the cursor sprite, for every screen that has the
// arrow cursor (the main menu and the results screen); their push buttons
// are in buttons.h. Every start of
// graphics runs video, then kursor on the fresh canvas, then the screen's
// drawing; whoever closes or restarts graphics releases the sprite first, so
// at most one sprite image exists at any time.

#include <cstdint>
#include <span>
#include <string>

#include "screen/keyboard.h"
#include "widgets/buttons.h"

namespace obrobka {

// The cursor sprite, all its state in one place: one saved canvas image or
// none, its size, and how many images exist (0 or 1).
struct Sprite {
    void* image = nullptr;
    std::int16_t size = 0;
    int live_images = 0;
};
extern Sprite sprite;
// The image and its size under the names the program uses.
inline void*& saucer = sprite.image;
inline std::int16_t& size = sprite.size;

inline constexpr std::int16_t kr = 15;  // the cursor step in pixels

// Opens (or restarts) the canvas; on failure reports it and ends the run
// with status 1.
void video();
// Builds the sprite on the freshly opened canvas; saucer must be empty.
void kursor();
// Releases the sprite image, leaving saucer empty. Safe when it is empty.
void release_saucer();
// Back to the start of a run: no image.
void reset_sprite();
// Draws the sprite at (X, Y) by exclusive-or, so that a second call removes
// it; nothing when there is no image.
void draw_saucer(std::int16_t X, std::int16_t Y);

// Moves the arrow (X, Y) one step of kr for a cursor key's scan code, as
// far as the screen allows; false, with nothing moved, for any other code.
// The code of a cursor key's scan code is also that of a letter (72 H, 75 K,
// 77 M, 80 P): a loop that reads the 0 and the scan code as two keys moves
// the arrow for those letters too, as it always has.
bool move_arrow(int code, std::int16_t& X, std::int16_t& Y);

// The keys that bring the arrow from (X, Y) into the box where Enter fires a
// button, then Enter: what a tap on the button types. Empty when the arrow
// cannot get there.
std::string keys_into(const Box& hit, std::int16_t X, std::int16_t Y);

// For one wait of a loop with the arrow at (X, Y): a tap on one of the boxes
// where Enter fires the loop's buttons chooses it as the arrow keys and
// Enter would; a tap elsewhere types nothing.
class ArrowWait {
public:
    ArrowWait(std::span<const Box> hits, std::int16_t X, std::int16_t Y);

private:
    TapKeysDuringWait tap_;
};

}  // namespace obrobka
