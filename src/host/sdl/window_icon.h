#pragma once
// The window's icon: the main menu's logo figure, yellow on the menu's
// dark blue, as the desktop icon shows it. The build draws it with the
// program's own canvas (tools/icon_gen) into the array below.

#include <array>
#include <cstdint>

struct SDL_Window;

namespace obrobka {

inline constexpr int window_icon_side = 64;

// Colour numbers of the palette, row by row.
extern const std::array<std::uint8_t, window_icon_side * window_icon_side> window_icon_colours;

// Gives the window its icon; a window system without icons ignores it.
void set_window_icon(SDL_Window* window);

}  // namespace obrobka
