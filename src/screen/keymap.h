#pragma once
// The keys of the PC keyboard that the window reports by name, and the codes
// getch delivers for them.
//
// Printing characters are not in this table: they come from the window's
// text input, so that every keyboard layout works, and become code page 866
// codes there. The table holds only keys whose text is a control character
// or nothing at all, and text input never reports those. So each press (or
// repeat) of a key yields its codes exactly once, from one of the two paths.

#include <array>
#include <cstdint>

namespace obrobka {

enum class Key {
    other,  // no codes of its own; its text, if any, comes from text input
    enter,
    keypad_enter,
    escape,
    backspace,
    tab,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    home, up, page_up, left, right, end, down, page_down, insert, del,
    keypad_0, keypad_1, keypad_2, keypad_3, keypad_4,
    keypad_5, keypad_6, keypad_7, keypad_8, keypad_9, keypad_period,
    letter_a, letter_b, letter_c, letter_d, letter_e, letter_f, letter_g,
    letter_h, letter_i, letter_j, letter_k, letter_l, letter_m, letter_n,
    letter_o, letter_p, letter_q, letter_r, letter_s, letter_t, letter_u,
    letter_v, letter_w, letter_x, letter_y, letter_z,
    print_screen,
};

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool num_lock = false;
};

// What one press of a key puts into the keyboard queue: nothing, one code,
// or 0 and a scan code.
struct KeyCodes {
    std::array<std::uint8_t, 2> codes{};
    int count = 0;
    bool operator==(const KeyCodes&) const = default;
};

// The codes of a key under the held modifiers:
//  - Enter and keypad Enter 13, Esc 27, Backspace 8, Tab 9;
//  - Ctrl with a letter (Alt not held) 1 to 26; a letter alone types text;
//  - function, cursor and editing keys 0 and their scan code;
//  - the keypad's digit keys act as cursor keys while NumLock is off (Shift
//    inverts NumLock, as on the PC); otherwise they type digits as text and
//    give nothing here. Keypad 5 has no cursor meaning.
KeyCodes key_codes(Key key, Modifiers modifiers);

// Keys that work the window rather than the program; they give no codes.
enum class WindowCommand {
    none,
    fullscreen,  // Alt+Enter (either Enter)
    paste,       // Ctrl+V, Shift+Insert
    screenshot,  // Ctrl+F5, PrtScr
};
WindowCommand window_command(Key key, Modifiers modifiers);

// The letter key at index 0 (A) to 25 (Z).
Key letter_key(int index);

// A press of a key as the window reports it: the key its symbol names
// (Key::other for none), the letter at its place on a US keyboard (Key::other
// for none), the held modifiers, and whether it is a repeat of a held key.
struct KeyPress {
    Key key = Key::other;
    Key place = Key::other;
    Modifiers modifiers;
    bool repeat = false;
};

// What one press does: a window command, or codes for the keyboard queue.
// A layout without Latin letters (Cyrillic) still has Ctrl+A to Ctrl+Z and
// Ctrl+V: a key whose symbol names none of the keys is the letter at its
// place. A held window key does its work once.
struct KeyAction {
    WindowCommand command = WindowCommand::none;
    KeyCodes codes;
    bool operator==(const KeyAction&) const = default;
};
KeyAction key_action(const KeyPress& press);

}  // namespace obrobka
