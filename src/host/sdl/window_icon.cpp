/*
 * Expands the icon's palette numbers into opaque ARGB pixels and hands them to SDL as the window's
 * icon.
 */
#include "host/sdl/window_icon.h"

#include <vector>

#include <SDL.h>

#include "screen/palette.h"

namespace obrobka {

void set_window_icon(SDL_Window* window) {
    std::vector<std::uint32_t> pixels(window_icon_colours.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | palette_rgb[window_icon_colours[i]];
    // The surface only borrows the pixels, so the vector has to outlive it.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), window_icon_side, window_icon_side, 32,
                                                           window_icon_side * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace obrobka
