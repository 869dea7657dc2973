/*
 * Turns a key press into codes for the keyboard queue or a command for the window, never both.
 * key_action settles which key is meant, asks window_command first and otherwise takes the answer
 * of key_codes, which computes the Ctrl+letter codes and looks other keys up in key_table. No
 * state is kept and nothing is queued here; the caller acts on the result.
 */
#include "screen/keymap.h"

#include "screen/keyboard.h"

namespace obrobka {

namespace {

enum class Kind {
    code,    // one code
    scan,    // 0, then the code
    keypad,  // 0, then the code, while NumLock is off; else typed text
};

struct KeyEntry {
    Key key;
    Kind kind;
    std::uint8_t code;
};

// One row per key with codes of its own. Keypad Enter is folded into Enter:
// the program knows only one Enter.
constexpr KeyEntry key_table[] = {
    {Key::enter, Kind::code, key_enter},
    {Key::keypad_enter, Kind::code, key_enter},
    {Key::escape, Kind::code, key_escape},
    {Key::backspace, Kind::code, key_backspace},
    {Key::tab, Kind::code, key_tab},
    {Key::f1, Kind::scan, scan::f1},
    {Key::f2, Kind::scan, 60},
    {Key::f3, Kind::scan, 61},
    {Key::f4, Kind::scan, 62},
    {Key::f5, Kind::scan, 63},
    {Key::f6, Kind::scan, 64},
    {Key::f7, Kind::scan, 65},
    {Key::f8, Kind::scan, 66},
    {Key::f9, Kind::scan, 67},
    {Key::f10, Kind::scan, 68},
    {Key::f11, Kind::scan, scan::f11},
    {Key::f12, Kind::scan, scan::f12},
    {Key::home, Kind::scan, scan::home},
    {Key::up, Kind::scan, scan::up},
    {Key::page_up, Kind::scan, scan::page_up},
    {Key::left, Kind::scan, scan::left},
    {Key::right, Kind::scan, scan::right},
    {Key::end, Kind::scan, scan::end},
    {Key::down, Kind::scan, scan::down},
    {Key::page_down, Kind::scan, scan::page_down},
    {Key::insert, Kind::scan, scan::insert},
    {Key::del, Kind::scan, scan::del},
    {Key::keypad_7, Kind::keypad, scan::home},
    {Key::keypad_8, Kind::keypad, scan::up},
    {Key::keypad_9, Kind::keypad, scan::page_up},
    {Key::keypad_4, Kind::keypad, scan::left},
    {Key::keypad_6, Kind::keypad, scan::right},
    {Key::keypad_1, Kind::keypad, scan::end},
    {Key::keypad_2, Kind::keypad, scan::down},
    {Key::keypad_3, Kind::keypad, scan::page_down},
    {Key::keypad_0, Kind::keypad, scan::insert},
    {Key::keypad_period, Kind::keypad, scan::del},
};

// count says how many entries are valid; the unused second one stays 0, so that equal results also
// compare equal.
KeyCodes one(std::uint8_t code) { return {{code, 0}, 1}; }
KeyCodes scanned(std::uint8_t code) { return {{0, code}, 2}; }

}  // namespace

KeyCodes key_codes(Key key, Modifiers modifiers) {
    if (key >= Key::letter_a && key <= Key::letter_z) {
        if (!modifiers.ctrl || modifiers.alt) return {};
        // Relies on the letters standing together and in alphabetical order in Key: Ctrl+C gives 2
        // + 1 = 3.
        return one(static_cast<std::uint8_t>(static_cast<int>(key) - static_cast<int>(Key::letter_a) + 1));
    }
    for (const KeyEntry& entry : key_table) {
        if (entry.key != key) continue;
        switch (entry.kind) {
            case Kind::code: return one(entry.code);
            case Kind::scan: return scanned(entry.code);
            // Shift and NumLock cancel out: both on or both off gives the cursor key, just one of
            // them on gives no codes.
            case Kind::keypad: return modifiers.num_lock != modifiers.shift ? KeyCodes{} : scanned(entry.code);
        }
    }
    // Reached by keys without a row, such as Key::other and keypad_5; a count of 0 means nothing
    // to queue.
    return {};
}

WindowCommand window_command(Key key, Modifiers modifiers) {
    switch (key) {
        case Key::enter:
        case Key::keypad_enter: return modifiers.alt ? WindowCommand::fullscreen : WindowCommand::none;
        case Key::letter_v:
            return modifiers.ctrl && !modifiers.alt ? WindowCommand::paste : WindowCommand::none;
        case Key::insert: return modifiers.shift && !modifiers.ctrl ? WindowCommand::paste : WindowCommand::none;
        case Key::f5: return modifiers.ctrl ? WindowCommand::screenshot : WindowCommand::none;
        case Key::print_screen: return WindowCommand::screenshot;
        default: return WindowCommand::none;
    }
}

// The index is not checked: 26 would already name print_screen.
Key letter_key(int index) { return static_cast<Key>(static_cast<int>(Key::letter_a) + index); }

KeyAction key_action(const KeyPress& press) {
    // The symbol wins over the place, so a layout that moves the Latin letters keeps its own Ctrl
    // combinations.
    const Key key = press.key != Key::other ? press.key : press.place;
    const WindowCommand command = window_command(key, press.modifiers);
    if (command == WindowCommand::none) return {.command = command, .codes = key_codes(key, press.modifiers)};
    // A repeat gives an empty action rather than the key's codes; otherwise holding Ctrl+V would
    // queue code 22.
    if (press.repeat) return {};
    return {.command = command, .codes = {}};
}

}  // namespace obrobka
