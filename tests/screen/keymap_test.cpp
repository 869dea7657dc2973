/*
 * Feeds tables of key presses to key_codes, window_command and key_action and compares the codes
 * or the command that come back. The two mappings are first tested apart, then key_action is
 * tested as the place where they meet, with the key's symbol, its place on the keyboard and the
 * repeat flag as further inputs. Codes are mostly compared as text, so that a failing row prints
 * readable numbers. The tests share nothing but the constant modifiers and the small builders of
 * expected values, and may run in any order.
 */
#include "screen/keymap.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace obrobka {
namespace {

// Designated initializers must follow the order in which Modifiers declares its members: shift
// before ctrl, ctrl before alt. Members left out keep their defaults.
constexpr Modifiers none{};
constexpr Modifiers shift{.shift = true};
constexpr Modifiers ctrl{.ctrl = true};
constexpr Modifiers ctrl_alt{.ctrl = true, .alt = true};
constexpr Modifiers alt{.alt = true};
constexpr Modifiers num_lock{.num_lock = true};
constexpr Modifiers shift_num_lock{.shift = true, .num_lock = true};

// These three build the expected values: no codes, one code, or a 0 followed by a scan code. The
// number after the inner braces is the count, so code(13) is one code and its second slot is only
// filler.
KeyCodes nothing() { return {}; }
KeyCodes code(std::uint8_t c) { return {{c, 0}, 1}; }
KeyCodes scan(std::uint8_t c) { return {{0, c}, 2}; }

// Prints only the first count codes, so the filler slot never shows: code(13) gives {13}, scan(59)
// gives {0 59}.
std::string describe(const KeyCodes& codes) {
    std::string text = "{";
    for (int i = 0; i < codes.count; ++i) text += (i > 0 ? " " : "") + std::to_string(codes.codes[i]);
    return text + "}";
}

struct KeyCase {
    const char* name;
    Key key;
    Modifiers modifiers;
    KeyCodes expected;
};

TEST(KeyCodes, EachKeyGivesItsDosCodes) {
    // Ctrl with a letter gives its number in the alphabet, from A as 1 to Z as 26. The scan codes
    // of the function keys have a gap, F10 being 68 and F11 133, so rows stand on both sides of
    // it.
    const std::vector<KeyCase> cases = {
        {"Enter", Key::enter, none, code(13)},
        {"keypad Enter", Key::keypad_enter, none, code(13)},
        {"keypad Enter with NumLock", Key::keypad_enter, num_lock, code(13)},
        {"Esc", Key::escape, none, code(27)},
        {"Backspace", Key::backspace, none, code(8)},
        {"Tab", Key::tab, none, code(9)},
        {"Shift+Tab", Key::tab, shift, code(9)},
        {"F1", Key::f1, none, scan(59)},
        {"F2", Key::f2, none, scan(60)},
        {"F5", Key::f5, none, scan(63)},
        {"F9", Key::f9, none, scan(67)},
        {"F10", Key::f10, none, scan(68)},
        {"F11", Key::f11, none, scan(133)},
        {"F12", Key::f12, none, scan(134)},
        {"Home", Key::home, none, scan(71)},
        {"Up", Key::up, none, scan(72)},
        {"PgUp", Key::page_up, none, scan(73)},
        {"Left", Key::left, none, scan(75)},
        {"Right", Key::right, none, scan(77)},
        {"End", Key::end, none, scan(79)},
        {"Down", Key::down, none, scan(80)},
        {"PgDn", Key::page_down, none, scan(81)},
        {"Ins", Key::insert, none, scan(82)},
        {"Del", Key::del, none, scan(83)},
        {"Shift+Up", Key::up, shift, scan(72)},
        {"Up with NumLock", Key::up, num_lock, scan(72)},
        {"Ctrl+A", Key::letter_a, ctrl, code(1)},
        {"Ctrl+C", Key::letter_c, ctrl, code(3)},
        {"Ctrl+M", Key::letter_m, ctrl, code(13)},
        {"Ctrl+Z", Key::letter_z, ctrl, code(26)},
        {"Ctrl+Shift+Z", Key::letter_z, {.shift = true, .ctrl = true}, code(26)},
        // Letters alone, with Shift or with AltGr-like Ctrl+Alt type text.
        {"a", Key::letter_a, none, nothing()},
        {"Shift+A", Key::letter_a, shift, nothing()},
        {"Alt+A", Key::letter_a, alt, nothing()},
        {"Ctrl+Alt+A", Key::letter_a, ctrl_alt, nothing()},
        {"another key", Key::other, none, nothing()},
        {"another key with Ctrl", Key::other, ctrl, nothing()},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(describe(key_codes(c.key, c.modifiers)), describe(c.expected)) << c.name;
    }
}

// The keypad gives scan codes when Shift and NumLock are both off or both on, and nothing when
// just one of them is on. Keypad 7 gives 0 and 71 in the first two states.
TEST(KeyCodes, KeypadIsCursorKeysOnlyWhileNumLockIsOff) {
    struct KeypadKey {
        Key key;
        std::uint8_t scan_code;
    };
    const std::vector<KeypadKey> keys = {
        {Key::keypad_7, 71}, {Key::keypad_8, 72}, {Key::keypad_9, 73}, {Key::keypad_4, 75},
        {Key::keypad_6, 77}, {Key::keypad_1, 79}, {Key::keypad_2, 80}, {Key::keypad_3, 81},
        {Key::keypad_0, 82}, {Key::keypad_period, 83},
    };
    for (const KeypadKey& k : keys) {
        const int index = static_cast<int>(k.key);
        EXPECT_EQ(describe(key_codes(k.key, none)), describe(scan(k.scan_code))) << index;
        // Shift inverts NumLock, as on the PC.
        EXPECT_EQ(describe(key_codes(k.key, shift_num_lock)), describe(scan(k.scan_code))) << index;
        // The digit itself then comes from text input.
        EXPECT_EQ(describe(key_codes(k.key, num_lock)), describe(nothing())) << index;
        // Shift alone counts as NumLock switched on, so no cursor code may come along with the
        // digit.
        EXPECT_EQ(describe(key_codes(k.key, shift)), describe(nothing())) << index;
    }
    // The middle key has no cursor meaning, so it stays without codes in all four states.
    for (const Modifiers m : {none, shift, num_lock, shift_num_lock}) {
        EXPECT_EQ(key_codes(Key::keypad_5, m), nothing());
    }
}

// Every key yields codes of its own. The only keys that share them are the
// keypad's twins of the cursor keys, keypad Enter, and the control letters
// that were Backspace, Tab and Enter on the PC too.
TEST(KeyCodes, NoTwoKeysShareCodesExceptTheKnownTwins) {
    // Maps the later key to the earlier one. The loop below meets Backspace, Tab and Enter before
    // the letters, so on a clash the letter is the key looked up here. Ctrl+H, for example, gives
    // 8, as Backspace does.
    const std::map<Key, Key> twins = {
        {Key::letter_h, Key::backspace}, {Key::letter_i, Key::tab}, {Key::letter_m, Key::enter}};
    // Holds the first key found for each sequence of codes.
    std::map<std::string, Key> key_by_codes;
    // Walks the enumerators by number, so a key placed outside the range from other to letter_z
    // would go unchecked.
    for (int k = static_cast<int>(Key::other); k <= static_cast<int>(Key::letter_z); ++k) {
        const Key key = static_cast<Key>(k);
        if ((key >= Key::keypad_0 && key <= Key::keypad_period) || key == Key::keypad_enter) continue;
        // Letters give codes only with Ctrl, the other keys without it, so both states are needed.
        for (const Modifiers m : {none, ctrl}) {
            const KeyCodes codes = key_codes(key, m);
            if (codes.count == 0) continue;
            const auto [it, inserted] = key_by_codes.emplace(describe(codes), key);
            // One key may give the same codes with and without Ctrl; only a different key is a
            // clash.
            if (inserted || it->second == key) continue;
            const auto twin = twins.find(key);
            EXPECT_TRUE(twin != twins.end() && twin->second == it->second)
                << describe(codes) << " comes from keys " << static_cast<int>(it->second) << " and " << k;
        }
    }
}

TEST(WindowCommands, WindowKeysAreKnownAndOthersAreNot) {
    struct CommandCase {
        const char* name;
        Key key;
        Modifiers modifiers;
        WindowCommand expected;
    };
    // Near misses stand beside the real window keys: Ctrl+V still pastes with Shift added but not
    // with Alt, while Shift+Insert stops pasting once Ctrl is added.
    const std::vector<CommandCase> cases = {
        {"Alt+Enter", Key::enter, alt, WindowCommand::fullscreen},
        {"Alt+keypad Enter", Key::keypad_enter, alt, WindowCommand::fullscreen},
        {"Enter", Key::enter, none, WindowCommand::none},
        {"Ctrl+Enter", Key::enter, ctrl, WindowCommand::none},
        {"Ctrl+V", Key::letter_v, ctrl, WindowCommand::paste},
        {"Ctrl+Shift+V", Key::letter_v, {.shift = true, .ctrl = true}, WindowCommand::paste},
        {"v", Key::letter_v, none, WindowCommand::none},
        {"AltGr+V", Key::letter_v, ctrl_alt, WindowCommand::none},
        {"Shift+Insert", Key::insert, shift, WindowCommand::paste},
        {"Insert", Key::insert, none, WindowCommand::none},
        {"Ctrl+Shift+Insert", Key::insert, {.shift = true, .ctrl = true}, WindowCommand::none},
        {"Shift+keypad Ins", Key::keypad_0, shift, WindowCommand::none},
        {"Ctrl+F5", Key::f5, ctrl, WindowCommand::screenshot},
        {"F5", Key::f5, none, WindowCommand::none},
        {"PrtScr", Key::print_screen, none, WindowCommand::screenshot},
        {"Alt+PrtScr", Key::print_screen, alt, WindowCommand::screenshot},
        {"Ctrl+C", Key::letter_c, ctrl, WindowCommand::none},
    };
    for (const CommandCase& c : cases) {
        EXPECT_EQ(static_cast<int>(window_command(c.key, c.modifiers)), static_cast<int>(c.expected)) << c.name;
    }
    // A window key gives the program no codes of its own besides.
    EXPECT_EQ(key_codes(Key::print_screen, none), nothing());
}

TEST(KeyActions, APressIsACommandOrCodesByItsSymbolOrItsPlace) {
    // A row states both the command and the codes, so a paste row also proves that Ctrl+V does not
    // deliver its control code 22 besides.
    struct ActionCase {
        const char* name;
        Key key;
        Key place;
        Modifiers modifiers;
        bool repeat;
        WindowCommand command;
        KeyCodes codes;
    };
    // Key::other stands for a symbol or a place that names no key.
    constexpr Key no_key = Key::other;
    constexpr WindowCommand no_command = WindowCommand::none;
    // Rows where symbol and place disagree show which one decided: Ctrl+X at the place of B must
    // give 24, for X, and not 2, for B.
    const std::vector<ActionCase> cases = {
        {"F1", Key::f1, no_key, none, false, no_command, scan(59)},
        {"Ctrl+A", Key::letter_a, Key::letter_a, ctrl, false, no_command, code(1)},
        // A Cyrillic layout: the symbol names no key; the place is the letter.
        {"Ctrl+Ф at the place of A", no_key, Key::letter_a, ctrl, false, no_command, code(1)},
        {"Ctrl+М at the place of V", no_key, Key::letter_v, ctrl, false, WindowCommand::paste, nothing()},
        // The symbol wins over the place (a Dvorak layout).
        {"Ctrl+V at the place of period", Key::letter_v, no_key, ctrl, false, WindowCommand::paste, nothing()},
        {"Ctrl+X at the place of B", Key::letter_x, Key::letter_b, ctrl, false, no_command, code(24)},
        // A held window key does its work once; a held program key repeats.
        {"Ctrl+V held", Key::letter_v, Key::letter_v, ctrl, true, no_command, nothing()},
        {"Down held", Key::down, no_key, none, true, no_command, scan(80)},
        {"a letter types text", Key::letter_q, Key::letter_q, none, false, no_command, nothing()},
        {"no key at all", no_key, no_key, none, false, no_command, nothing()},
    };
    for (const ActionCase& c : cases) {
        const KeyAction got = key_action({.key = c.key, .place = c.place, .modifiers = c.modifiers, .repeat = c.repeat});
        EXPECT_EQ(static_cast<int>(got.command), static_cast<int>(c.command)) << c.name;
        EXPECT_EQ(describe(got.codes), describe(c.codes)) << c.name;
    }
    // letter_key counts from 0 to 25, one less than the control codes: letter_key(0) is A, whose
    // Ctrl code is 1.
    EXPECT_EQ(letter_key(0), Key::letter_a);
    EXPECT_EQ(letter_key(25), Key::letter_z);
}

}  // namespace
}  // namespace obrobka
