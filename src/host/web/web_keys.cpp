/*
 * Turns the browser's names for a key press into a KeyPress and decides which code sequences the
 * program claims. Symbols and places are looked up separately, through shared helpers that give
 * Key::other for no match, so lookups can be chained until one succeeds.
 */
#include "host/web/web_keys.h"

#include "screen/keyboard.h"

namespace obrobka {

namespace {

Key find(std::string_view name, const auto& table) {
    for (const WebKey& entry : table) {
        if (entry.name == name) return entry.key;
    }
    return Key::other;
}

// A Latin letter's or a digit's key, from its one character.
Key letter_or_digit(std::string_view name) {
    // Longer names such as "Enter" stop here, and so does a Cyrillic letter, which is two bytes in
    // UTF-8.
    if (name.size() != 1) return Key::other;
    const char c = name[0];
    if (c >= 'a' && c <= 'z') return letter_key(c - 'a');
    if (c >= 'A' && c <= 'Z') return letter_key(c - 'A');
    if (c >= '0' && c <= '9') return digit_key(c - '0');
    return Key::other;
}

}  // namespace

Key key_of_symbol(std::string_view symbol) {
    if (const Key key = find(symbol, named_keys); key != Key::other) return key;
    if (const Key key = letter_or_digit(symbol); key != Key::other) return key;
    return find(symbol, punctuation_symbols);
}

Key key_at_place(std::string_view code) {
    // "KeyQ" leaves "Q" and "Digit7" leaves "7"; the length check keeps longer names out.
    if (code.size() == 4 && code.starts_with("Key")) return letter_or_digit(code.substr(3));
    if (code.size() == 6 && code.starts_with("Digit")) return letter_or_digit(code.substr(5));
    return find(code, punctuation_places);
}

KeyPress key_press(std::string_view symbol, std::string_view code, int modifier_bits, bool repeat) {
    const bool alt_gr = (modifier_bits & alt_graph_bit) != 0;
    // The keypad is tried first, by place, since its symbol changes with Num Lock: "Numpad7" may
    // come as "7" or "Home".
    KeyPress press{.key = find(code, keypad_places),
                   .place = key_at_place(code),
                   .modifiers = {.shift = (modifier_bits & shift_bit) != 0,
                                 .ctrl = !alt_gr && (modifier_bits & ctrl_bit) != 0,
                                 .alt = !alt_gr && (modifier_bits & alt_bit) != 0,
                                 .num_lock = (modifier_bits & num_lock_bit) != 0,
                                 .alt_gr = alt_gr},
                   .repeat = repeat};
    if (press.key == Key::other) press.key = key_of_symbol(symbol);
    return press;
}

bool program_reads(const KeyCodes& codes, bool line_input) {
    if (codes.count == 0) return false;
    // The last code decides, and the count tells a plain code from one that follows others.
    const std::uint8_t last = codes.codes[static_cast<std::size_t>(codes.count - 1)];
    if (line_input) {
        return codes.count == 1 &&
               (last == key_enter || last == key_backspace || last == key_tab || last == key_escape);
    }
    // A lone 't' is refused here; the letters below count only as the last of several codes, as in
    // 0, 116.
    if (codes.count == 1) return last == key_enter || last == key_escape;
    switch (last) {
        case scan::f1:
        case scan::up:
        case scan::left:
        case scan::right:
        case scan::down:
        case 'c':
        case 'd':
        case 'i':
        case 'l':
        case 'p':
        case 't':
            return true;
        default:
            return false;
    }
}

}  // namespace obrobka
