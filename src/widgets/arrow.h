#pragma once
// Graphics start-up and the cursor sprite, for every screen that has the
// arrow cursor (the main menu and the results screen). Every start of
// graphics runs video, then kursor on the fresh canvas, then the screen's
// drawing; whoever closes or restarts graphics releases the sprite first, so
// at most one sprite image exists at any time.

#include <array>
#include <cstdint>
#include <span>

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
// How many sprite images exist (0 or 1).
int sprite_images();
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

// A box on the canvas, its corners included.
struct Box {
    int left, top, right, bottom;
    // Strictly inside: a position on the border counts as outside.
    constexpr bool contains(int px, int py) const { return px > left && px < right && py > top && py < bottom; }
};

// A text at its place on the canvas.
struct TextAt {
    int x, y;
    const char* text;
};

// A push button of a screen with the arrow: the raised bar drawn, the box in
// which Enter fires, and its label of one or two lines.
struct Button {
    Box drawn;
    Box hit;
    std::array<TextAt, 2> label;  // the second line's text null for one line
};

// The raised bars of the buttons, in the current colour and fill.
void draw_button_bars(std::span<const Button> buttons);
// The buttons' labels, in the current colour and text style.
void draw_button_labels(std::span<const Button> buttons);

}  // namespace obrobka
