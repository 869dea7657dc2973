/*
 * Translates SDL key presses in two independent ways, by the symbol the user's layout gives and by
 * the physical place, plus the modifier bits. Letters and digits are worked out from their
 * distance to the start of their range, and the remaining keys are looked up in two constant
 * tables. A key found in neither way comes back as Key::other.
 */
#include "host/sdl/sdl_keys.h"

namespace obrobka {

namespace {

// The window's names of the keys that have codes of their own.
struct SdlKey {
    SDL_Keycode sdl;
    Key key;
};
constexpr SdlKey sdl_keys[] = {
    {SDLK_RETURN, Key::enter},
    {SDLK_KP_ENTER, Key::keypad_enter},
    {SDLK_ESCAPE, Key::escape},
    {SDLK_BACKSPACE, Key::backspace},
    {SDLK_TAB, Key::tab},
    {SDLK_F1, Key::f1},
    {SDLK_F2, Key::f2},
    {SDLK_F3, Key::f3},
    {SDLK_F4, Key::f4},
    {SDLK_F5, Key::f5},
    {SDLK_F6, Key::f6},
    {SDLK_F7, Key::f7},
    {SDLK_F8, Key::f8},
    {SDLK_F9, Key::f9},
    {SDLK_F10, Key::f10},
    {SDLK_F11, Key::f11},
    {SDLK_F12, Key::f12},
    {SDLK_HOME, Key::home},
    {SDLK_UP, Key::up},
    {SDLK_PAGEUP, Key::page_up},
    {SDLK_LEFT, Key::left},
    {SDLK_RIGHT, Key::right},
    {SDLK_END, Key::end},
    {SDLK_DOWN, Key::down},
    {SDLK_PAGEDOWN, Key::page_down},
    {SDLK_INSERT, Key::insert},
    {SDLK_DELETE, Key::del},
    {SDLK_KP_0, Key::keypad_0},
    {SDLK_KP_1, Key::keypad_1},
    {SDLK_KP_2, Key::keypad_2},
    {SDLK_KP_3, Key::keypad_3},
    {SDLK_KP_4, Key::keypad_4},
    {SDLK_KP_5, Key::keypad_5},
    {SDLK_KP_6, Key::keypad_6},
    {SDLK_KP_7, Key::keypad_7},
    {SDLK_KP_8, Key::keypad_8},
    {SDLK_KP_9, Key::keypad_9},
    {SDLK_KP_PERIOD, Key::keypad_period},
    {SDLK_KP_DIVIDE, Key::keypad_divide},
    {SDLK_KP_MULTIPLY, Key::keypad_multiply},
    {SDLK_KP_MINUS, Key::keypad_minus},
    {SDLK_KP_PLUS, Key::keypad_plus},
    {SDLK_PRINTSCREEN, Key::print_screen},
    {SDLK_MINUS, Key::minus},
    {SDLK_EQUALS, Key::equals},
    {SDLK_LEFTBRACKET, Key::left_bracket},
    {SDLK_BACKSLASH, Key::backslash},
    {SDLK_RIGHTBRACKET, Key::right_bracket},
    {SDLK_SEMICOLON, Key::semicolon},
    {SDLK_QUOTE, Key::apostrophe},
    {SDLK_BACKQUOTE, Key::grave},
    {SDLK_COMMA, Key::comma},
    {SDLK_PERIOD, Key::period},
    {SDLK_SLASH, Key::slash},
    {SDLK_SPACE, Key::space},
};

// The typing keys at their places on a US keyboard.
struct SdlPlace {
    SDL_Scancode place;
    Key key;
};
// Only punctuation needs entries here. Enter, space, the arrows, the function keys and the keypad
// are absent, so by place they give Key::other and must be recognised by symbol.
constexpr SdlPlace sdl_places[] = {
    {SDL_SCANCODE_MINUS, Key::minus},
    {SDL_SCANCODE_EQUALS, Key::equals},
    {SDL_SCANCODE_LEFTBRACKET, Key::left_bracket},
    {SDL_SCANCODE_BACKSLASH, Key::backslash},
    {SDL_SCANCODE_RIGHTBRACKET, Key::right_bracket},
    {SDL_SCANCODE_SEMICOLON, Key::semicolon},
    {SDL_SCANCODE_APOSTROPHE, Key::apostrophe},
    {SDL_SCANCODE_GRAVE, Key::grave},
    {SDL_SCANCODE_COMMA, Key::comma},
    {SDL_SCANCODE_PERIOD, Key::period},
    {SDL_SCANCODE_SLASH, Key::slash},
};

}  // namespace

// Follows the layout: on a French keyboard the key at the US Q place has the symbol a and gives
// letter 0 here, while key_at_place gives letter 16. Keypad digits have symbols outside the 0 to 9
// range and so reach the table as keys of their own.
Key key_of_symbol(SDL_Keycode symbol) {
    if (symbol >= SDLK_a && symbol <= SDLK_z) return letter_key(static_cast<int>(symbol - SDLK_a));
    if (symbol >= SDLK_0 && symbol <= SDLK_9) return digit_key(static_cast<int>(symbol - SDLK_0));
    for (const SdlKey& entry : sdl_keys) {
        if (entry.sdl == symbol) return entry.key;
    }
    return Key::other;
}

Key key_at_place(SDL_Scancode place) {
    if (place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z) return letter_key(static_cast<int>(place - SDL_SCANCODE_A));
    // The top row runs 1 to 9, then 0.
    if (place >= SDL_SCANCODE_1 && place <= SDL_SCANCODE_0) {
        // The place of 1 has distance 0 and gives 1, and that of 9 has distance 8 and gives 9. The
        // place of 0 has distance 9, and the remainder turns its 10 into 0.
        return digit_key((static_cast<int>(place - SDL_SCANCODE_1) + 1) % 10);
    }
    for (const SdlPlace& entry : sdl_places) {
        if (entry.place == place) return entry.key;
    }
    return Key::other;
}

// The shift, ctrl and alt masks each cover the left and right key, so either one sets the flag.
// AltGr is read from SDL's mode bit alone; a right Alt that SDL reports as such counts as alt.
Modifiers modifiers_of(std::uint16_t mod) {
    return {.shift = (mod & KMOD_SHIFT) != 0,
            .ctrl = (mod & KMOD_CTRL) != 0,
            .alt = (mod & KMOD_ALT) != 0,
            .num_lock = (mod & KMOD_NUM) != 0,
            .alt_gr = (mod & KMOD_MODE) != 0};
}

}  // namespace obrobka
