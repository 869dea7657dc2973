#pragma once
// The desktop window's key table: SDL's names of a key press, its symbol
// and its place, as the keys of the key table (host/keymap.h), and SDL's
// modifier bits as the held modifiers. Printing characters come from SDL's
// text input, not from here.

#include <cstdint>

#include <SDL.h>

#include "host/keymap.h"

namespace obrobka {

// The key a symbol names (SDL_Keycode), or Key::other.
Key key_of_symbol(SDL_Keycode symbol);

// The typing key at a place on a US keyboard (SDL_Scancode): a letter, a
// digit, - = [ \ ], or Key::other.
Key key_at_place(SDL_Scancode place);

// The held modifiers of SDL's modifier bits.
Modifiers modifiers_of(std::uint16_t mod);

}  // namespace obrobka
