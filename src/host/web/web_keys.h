#pragma once
// The page's key table: the browser's names of a key press
// (KeyboardEvent.key, its symbol, and KeyboardEvent.code, its place) as the
// keys of the key table (host/keymap.h), and the modifier bits and answers
// the page's script (window_web.js) shares with the program. Nothing here
// needs the browser, so the tests check it natively.

#include <string_view>

#include "host/keymap.h"

namespace obrobka {

// What the page does with a key (obrobka_web_key's answer).
enum class KeyAnswer {
    not_taken = 0,   // the browser acts on it
    taken = 1,       // codes for the program; the browser must not act on it
    paste = 2,       // the browser's paste event brings the text
    fullscreen = 3,  // taken: the page goes full screen or back
    picture = 4,     // taken: the page saves the picture
};

// The modifier bits the page sends with a key.
inline constexpr int shift_bit = 1;
inline constexpr int ctrl_bit = 2;
inline constexpr int alt_bit = 4;
inline constexpr int num_lock_bit = 8;
inline constexpr int alt_graph_bit = 16;

// The keys that have codes of their own, as the browser names them
// (KeyboardEvent.key); the keypad by its place (KeyboardEvent.code).
struct WebKey {
    std::string_view name;
    Key key;
};
inline constexpr WebKey named_keys[] = {
    {"Enter", Key::enter},    {"Escape", Key::escape},  {"Backspace", Key::backspace},
    {"Tab", Key::tab},        {"F1", Key::f1},          {"F2", Key::f2},
    {"F3", Key::f3},          {"F4", Key::f4},          {"F5", Key::f5},
    {"F6", Key::f6},          {"F7", Key::f7},          {"F8", Key::f8},
    {"F9", Key::f9},          {"F10", Key::f10},        {"F11", Key::f11},
    {"F12", Key::f12},        {"Home", Key::home},      {"ArrowUp", Key::up},
    {"PageUp", Key::page_up}, {"ArrowLeft", Key::left}, {"ArrowRight", Key::right},
    {"End", Key::end},        {"ArrowDown", Key::down}, {"PageDown", Key::page_down},
    {"Insert", Key::insert},  {"Delete", Key::del},     {"PrintScreen", Key::print_screen},
    {" ", Key::space},
};
inline constexpr WebKey keypad_places[] = {
    {"NumpadEnter", Key::keypad_enter},
    {"Numpad0", Key::keypad_0},
    {"Numpad1", Key::keypad_1},
    {"Numpad2", Key::keypad_2},
    {"Numpad3", Key::keypad_3},
    {"Numpad4", Key::keypad_4},
    {"Numpad5", Key::keypad_5},
    {"Numpad6", Key::keypad_6},
    {"Numpad7", Key::keypad_7},
    {"Numpad8", Key::keypad_8},
    {"Numpad9", Key::keypad_9},
    {"NumpadDecimal", Key::keypad_period},
    {"NumpadDivide", Key::keypad_divide},
    {"NumpadMultiply", Key::keypad_multiply},
    {"NumpadSubtract", Key::keypad_minus},
    {"NumpadAdd", Key::keypad_plus},
};
// The typing keys that are no letter or digit: by their symbol, and by their
// place on a US keyboard.
inline constexpr WebKey punctuation_symbols[] = {
    {"-", Key::minus},         {"=", Key::equals},    {"[", Key::left_bracket}, {"\\", Key::backslash},
    {"]", Key::right_bracket}, {";", Key::semicolon}, {"'", Key::apostrophe},   {"`", Key::grave},
    {",", Key::comma},         {".", Key::period},    {"/", Key::slash},
};
inline constexpr WebKey punctuation_places[] = {
    {"Minus", Key::minus},
    {"Equal", Key::equals},
    {"BracketLeft", Key::left_bracket},
    {"Backslash", Key::backslash},
    {"BracketRight", Key::right_bracket},
    {"Semicolon", Key::semicolon},
    {"Quote", Key::apostrophe},
    {"Backquote", Key::grave},
    {"Comma", Key::comma},
    {"Period", Key::period},
    {"Slash", Key::slash},
};

// The key a symbol names (KeyboardEvent.key), or Key::other.
Key key_of_symbol(std::string_view symbol);

// The typing key at a place on a US keyboard (KeyboardEvent.code): a
// letter, a digit, - = [ \\ ] ; ' ` , . /, or Key::other.
Key key_at_place(std::string_view code);

// A press as the page reports it: the keypad by its place, any other key
// by its symbol, the place, and the modifier bits. AltGr is a layout's
// third level, not Ctrl and Alt.
KeyPress key_press(std::string_view symbol, std::string_view code, int modifier_bits, bool repeat);

// Whether a loop of the program reads a press's codes from the key table,
// so that the page keeps the key from the browser. In data entry (line
// input) Enter, Backspace, Tab (a blank there) and Esc (which stops a
// paste); elsewhere the keys whose codes a loop tells apart: Enter, Esc, F1
// and the arrows, and the presses that give their codes (Ctrl+Right is 0,
// 116: t at the menu). Typed text is always the program's. Every other key
// (F5, F11, F12, Ctrl+R, Ctrl+F, Ctrl+P, Ctrl+L, Tab outside data entry…)
// stays the browser's and reaches no wait.
bool program_reads(const KeyCodes& codes, bool line_input);

}  // namespace obrobka
