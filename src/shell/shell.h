#pragma once
// The program shell: start-up, the main menu loop, graphics start-up with
// the cursor sprite, and the screens drawn over the menu.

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

// The main menu screen and its logo figure.
void graf();
void lis();
// The two components of the logo curve. They return the value unnarrowed:
// the figure truncates it to whole pixels, and a value just short of a whole
// number (29.99999999999997) must truncate to 29, not round to 30 first.
double FI(float T);
double PSI(float T);

// The help screen and the information box; each only draws.
void help();
void info();

// The whole run: welcome picture, menu loop, end. Returns normally at the
// end of the run.
void main();

}  // namespace obrobka
