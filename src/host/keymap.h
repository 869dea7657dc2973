#pragma once
// The keys of the PC keyboard that the window reports by name, and the codes
// getch delivers for them.
//
// Printing characters come from the window's text input, so that every
// keyboard layout works, and become code page 866 codes there. The table
// holds the codes of keys whose text is a control character or nothing, and
// of the typing keys while Ctrl or Alt is held, when the window's text is not
// passed on (types_text). So each press (or repeat) of a key yields its codes
// exactly once, from one of the two paths.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace obrobka {

enum class Key {
    other,  // no codes of its own; its text, if any, comes from text input
    enter,
    keypad_enter,
    escape,
    backspace,
    tab,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    home,
    up,
    page_up,
    left,
    right,
    end,
    down,
    page_down,
    insert,
    del,
    keypad_0,
    keypad_1,
    keypad_2,
    keypad_3,
    keypad_4,
    keypad_5,
    keypad_6,
    keypad_7,
    keypad_8,
    keypad_9,
    keypad_period,
    keypad_divide,
    keypad_multiply,
    keypad_minus,
    keypad_plus,
    letter_a,
    letter_b,
    letter_c,
    letter_d,
    letter_e,
    letter_f,
    letter_g,
    letter_h,
    letter_i,
    letter_j,
    letter_k,
    letter_l,
    letter_m,
    letter_n,
    letter_o,
    letter_p,
    letter_q,
    letter_r,
    letter_s,
    letter_t,
    letter_u,
    letter_v,
    letter_w,
    letter_x,
    letter_y,
    letter_z,
    digit_0,
    digit_1,
    digit_2,
    digit_3,
    digit_4,
    digit_5,
    digit_6,
    digit_7,
    digit_8,
    digit_9,
    minus,
    equals,
    left_bracket,
    backslash,
    right_bracket,
    semicolon,
    apostrophe,
    grave,
    comma,
    period,
    slash,
    space,
    print_screen,
};

// The held modifiers. AltGr is a layout's third-level shift, not Alt: a
// host that sees it as Ctrl+Alt reports it as alt_gr alone.
struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool num_lock = false;
    bool alt_gr = false;
};

// What one press of a key puts into the keyboard queue: nothing, one code,
// or 0 and a scan code.
struct KeyCodes {
    std::array<std::uint8_t, 2> codes{};
    int count = 0;
    bool operator==(const KeyCodes&) const = default;
};

// The codes of a key under the held modifiers, as the PC delivered them
// (the whole list, with the window's own keys: docs/keys.md).
// Alt comes before Ctrl, and Ctrl before Shift, when several are held; AltGr
// changes no key's codes (it changes the text typed). In short:
//  - Enter 13 (Ctrl 10), Esc 27 (Alt 0, 1), Backspace 8 (Ctrl 127, Alt 0,
//    14), Tab 9 (Shift 0, 15; Ctrl 0, 148);
//  - F1 to F10 0 and 59 to 68, with Shift 84 to 93, Ctrl 94 to 103 and Alt
//    104 to 113 after the 0; F11 and F12 0 and 133, 134, then 135 and on
//    for Shift, Ctrl and Alt;
//  - the cursor and editing keys 0 and their scan code, also with Shift;
//    with Ctrl or Alt 0 and a code of their own;
//  - Ctrl with a letter 1 to 26; Alt with a letter, a key of the top row or
//    a punctuation key 0 and the key's scan code (120 to 131 for 1 to =, 26
//    27 43 for [ ] \, 39 40 41 for ; ' `, 51 52 53 for , . /); Ctrl with
//    [ \ ] 6 - 27 to 31, Ctrl+2 0, 3; Ctrl or Alt with the space bar 32;
//    without Ctrl or Alt these keys type text and give nothing here;
//  - the keypad's digit keys act as cursor keys while NumLock is off, and
//    with Shift then type their digits (Shift inverts NumLock, as on the
//    PC); with NumLock on they type digits as text and give nothing here,
//    and with Shift are the cursor keys. With Ctrl they are the cursor keys
//    with Ctrl. Keypad 5 has no cursor meaning; with Ctrl it is 0, 143.
//  - the keypad's / * - + type their characters as text, and with Ctrl give
//    0 and 149, 150, 142, 144.
KeyCodes key_codes(Key key, Modifiers modifiers);

// Keys that work the window rather than the program; they give no codes.
enum class WindowCommand {
    none,
    fullscreen,  // Alt+Enter (either Enter)
    paste,       // Ctrl+V, Shift+Insert
    screenshot,  // Ctrl+F5, PrtScr
};
WindowCommand window_command(Key key, Modifiers modifiers);

// Whether the window's text for a keypad press is to be dropped: the
// keypad's digits and point type their text only with NumLock on and no
// Shift. Otherwise they are cursor keys (keypad . is Del, and must not type
// its point as well) or, with Shift and NumLock off, the table types the
// digit itself.
bool keypad_text_dropped(Key key, Modifiers modifiers);

// The letter key at index 0 (A) to 25 (Z), and the digit key 0 to 9.
Key letter_key(int index);
Key digit_key(int digit);

// A press of a key as the window reports it: the key its symbol names
// (Key::other for none), the typing key at its place on a US keyboard (a
// letter, a digit, - = [ \ ], or Key::other for none), the held modifiers,
// and whether it is a repeat of a held key.
struct KeyPress {
    Key key = Key::other;
    Key place = Key::other;
    Modifiers modifiers;
    bool repeat = false;
};

// What one press does: a window command, or codes for the keyboard queue,
// and whether the text the window types for it is passed on (types_text).
// A layout without Latin letters (Cyrillic) still has Ctrl+A to Ctrl+Z and
// Ctrl+V: a key whose symbol names none of the keys is the key at its
// place. With Alt the place comes first, since the PC's Alt codes are the
// scan codes of the keys where they stand. A held window key does its work
// once.
struct KeyAction {
    WindowCommand command = WindowCommand::none;
    KeyCodes codes;
    bool text = true;
    bool operator==(const KeyAction&) const = default;
};
KeyAction key_action(const KeyPress& press);

// The codes of the text a press typed (UTF-8, as the window reports it):
// each character's code page 866 code. A letter outside Latin (a Cyrillic,
// Greek or other layout's) typed alone at a letter key's place, without
// Ctrl, Alt or AltGr, is that key's Latin letter instead, capital with
// Shift: so p, t, l, d, i and c work whatever the layout (Cyrillic letters
// typed in data entry are refused there either way).
std::string typed_codes(const KeyPress& press, std::string_view utf8);

// Whether the window's typed text is passed on as codes under the held
// modifiers: not while Ctrl or Alt is held (the key table gives the codes
// then), but always with AltGr, whose characters are text.
bool types_text(Modifiers modifiers);

}  // namespace obrobka
