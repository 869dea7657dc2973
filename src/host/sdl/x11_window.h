#pragma once
// What only the X server knows of SDL's window, asked through SDL's
// window-system information. Elsewhere (another window system, a build
// without X) the answers are SDL's own.

#include <cstddef>
#include <string>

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

// The text of the clipboard (or, with primary, of the selection) with every
// one of its bytes, as its owner hands it over in UTF-8, in one piece or in
// many (the incremental transfer of a large text), through a connection of
// the program's own: SDL's own text ends at the first NUL byte, which would
// type a part of the text. At most largest_selection bytes. What comes of
// it: a text, no text (none on offer, or refused: SDL's own way may still
// give one), or a text too large to take (reason says so).
enum class SelectionRead { text, none, too_large };
inline constexpr std::size_t largest_selection = std::size_t{16} << 20;
SelectionRead read_selection(SDL_Window* window, bool primary, std::string& text, std::string& reason);

}  // namespace obrobka
