#pragma once
// What only the X server knows of SDL's window, asked through SDL's
// window-system information. Elsewhere (another window system, a build
// without X) the answers are SDL's own.

#include <SDL.h>

namespace obrobka {

// The part of the window surface that the window shows, within width x
// height (the surface's size, which it narrows). SDL takes a fullscreen
// request as carried out at once and sizes the surface for the whole
// desktop; with no window manager to carry it out the window keeps its size,
// which only the window system knows.
void shown_size(SDL_Window* window, int& width, int& height);

// Whether the right Alt key is the layout's third-level shift (AltGr) in the
// keyboard's current group, rather than a second Alt. SDL names both right
// Alt; only the X server's keyboard map tells them apart. Asked at each key
// pressed with it, so that a change of layout counts at once.
bool right_alt_is_alt_gr(SDL_Window* window);

}  // namespace obrobka
