#pragma once
// Graphics start-up and the cursor sprite, for every screen that has the
// arrow cursor (the main menu and the results screen). Every start of
// graphics runs video, then kursor on the fresh canvas, then the screen's
// drawing; whoever closes or restarts graphics releases the sprite first, so
// at most one sprite image exists at any time.

#include <cstdint>

namespace obrobka {

// The cursor sprite: one saved canvas image, or none.
extern void* saucer;
extern std::int16_t size;
inline constexpr std::int16_t kr = 15;  // the cursor step in pixels

// Opens (or restarts) the canvas; on failure reports it and ends the run
// with status 1.
void video();
// Builds the sprite on the freshly opened canvas; saucer must be empty.
void kursor();
// Releases the sprite image, leaving saucer empty. Safe when it is empty.
void release_saucer();
// How many sprite images exist (0 or 1).
int sprite_images();
// Draws the sprite at (X, Y) by exclusive-or, so that a second call removes
// it; nothing when there is no image.
void draw_saucer(std::int16_t X, std::int16_t Y);

// A push button's hit box: Enter fires when the cursor lies strictly inside,
// so a position on the box's border counts as outside.
struct HitBox {
    int left, top, right, bottom;
    constexpr bool contains(int px, int py) const { return px > left && px < right && py > top && py < bottom; }
};

}  // namespace obrobka
