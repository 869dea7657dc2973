/*
 * Turns a key press into codes for the keyboard queue, into a window command, or into leave for
 * the window's typed text to pass. key_action picks which key a press counts as, asks
 * window_command first, and only when that answers none looks up the codes in key_table through
 * key_codes. The text of the same press goes separately through typed_codes, and the flag in
 * key_action's result says whether it may. The functions keep no state, so a result depends on the
 * arguments alone. Several of them do arithmetic on Key values, so the order of the enumerators in
 * keymap.h is part of the logic.
 */
#include "host/keymap.h"

#include "host/paste.h"
#include "screen/keyboard.h"

namespace obrobka {

namespace {

// How a table cell is turned into codes. Only keypad depends on NumLock and Shift once the column
// is chosen; the other kinds give the same codes whatever else is held.
enum class Kind : std::uint8_t {
    none,    // no codes (a typing key's text comes from text input)
    code,    // one code
    scan,    // 0, then the code
    keypad,  // 0, then the code, while NumLock is off; else typed text
};

// One cell of the table. A default cell has Kind::none, so a key that gives nothing under a
// modifier needs no code value.
struct Gives {
    Kind kind = Kind::none;
    std::uint8_t code = 0;
};

constexpr Gives code(std::uint8_t c) { return {Kind::code, c}; }
// In calls such as scan(scan::f1) the two names do not clash: before :: the compiler looks only
// for namespaces and types, so this function does not hide the other scan.
constexpr Gives scan(std::uint8_t c) { return {Kind::scan, c}; }
constexpr Gives keypad(std::uint8_t c) { return {Kind::keypad, c}; }
constexpr Gives none{};

// One row per key with codes of its own: what it gives alone, with Shift,
// with Ctrl and with Alt. Keypad Enter is folded into Enter: the program
// knows only one Enter. Alt+Enter, Ctrl+V, Shift+Insert, Ctrl+F5 and PrtScr
// are the window's own keys (window_command) and never reach this table.
struct KeyRow {
    Key key;
    Gives plain, shift, ctrl, alt;
};

// The first row with the key is used, so a key must have one row only; the order of the rows is
// otherwise free. Key::other and Key::print_screen have no row and give no codes. A new Key
// without a row still compiles and gives nothing.
constexpr KeyRow key_table[] = {
    {Key::enter, code(key_enter), code(key_enter), code(10), none},
    {Key::keypad_enter, code(key_enter), code(key_enter), code(10), none},
    {Key::escape, code(key_escape), code(key_escape), code(key_escape), scan(1)},
    {Key::backspace, code(key_backspace), code(key_backspace), code(127), scan(14)},
    {Key::tab, code(key_tab), scan(15), scan(148), none},
    {Key::f1, scan(scan::f1), scan(84), scan(94), scan(104)},
    {Key::f2, scan(60), scan(85), scan(95), scan(105)},
    {Key::f3, scan(61), scan(86), scan(96), scan(106)},
    {Key::f4, scan(62), scan(87), scan(97), scan(107)},
    {Key::f5, scan(63), scan(88), scan(98), scan(108)},
    {Key::f6, scan(64), scan(89), scan(99), scan(109)},
    {Key::f7, scan(65), scan(90), scan(100), scan(110)},
    {Key::f8, scan(66), scan(91), scan(101), scan(111)},
    {Key::f9, scan(67), scan(92), scan(102), scan(112)},
    {Key::f10, scan(68), scan(93), scan(103), scan(113)},
    {Key::f11, scan(scan::f11), scan(135), scan(137), scan(139)},
    {Key::f12, scan(scan::f12), scan(136), scan(138), scan(140)},
    {Key::home, scan(scan::home), scan(scan::home), scan(119), scan(151)},
    {Key::up, scan(scan::up), scan(scan::up), scan(141), scan(152)},
    {Key::page_up, scan(scan::page_up), scan(scan::page_up), scan(132), scan(153)},
    {Key::left, scan(scan::left), scan(scan::left), scan(115), scan(155)},
    {Key::right, scan(scan::right), scan(scan::right), scan(116), scan(157)},
    {Key::end, scan(scan::end), scan(scan::end), scan(117), scan(159)},
    {Key::down, scan(scan::down), scan(scan::down), scan(145), scan(160)},
    {Key::page_down, scan(scan::page_down), scan(scan::page_down), scan(118), scan(161)},
    {Key::insert, scan(scan::insert), scan(scan::insert), scan(146), scan(162)},
    {Key::del, scan(scan::del), scan(scan::del), scan(147), scan(163)},
    // Alt with a keypad digit built a character code on the PC; here it
    // gives nothing.
    {Key::keypad_7, keypad(scan::home), keypad(scan::home), scan(119), none},
    {Key::keypad_8, keypad(scan::up), keypad(scan::up), scan(141), none},
    {Key::keypad_9, keypad(scan::page_up), keypad(scan::page_up), scan(132), none},
    {Key::keypad_4, keypad(scan::left), keypad(scan::left), scan(115), none},
    {Key::keypad_6, keypad(scan::right), keypad(scan::right), scan(116), none},
    {Key::keypad_1, keypad(scan::end), keypad(scan::end), scan(117), none},
    {Key::keypad_2, keypad(scan::down), keypad(scan::down), scan(145), none},
    {Key::keypad_3, keypad(scan::page_down), keypad(scan::page_down), scan(118), none},
    {Key::keypad_0, keypad(scan::insert), keypad(scan::insert), scan(146), none},
    {Key::keypad_period, keypad(scan::del), keypad(scan::del), scan(147), none},
    // The typing keys: text alone and with Shift.
    {Key::letter_q, none, none, code(17), scan(16)},
    {Key::letter_w, none, none, code(23), scan(17)},
    {Key::letter_e, none, none, code(5), scan(18)},
    {Key::letter_r, none, none, code(18), scan(19)},
    {Key::letter_t, none, none, code(20), scan(20)},
    {Key::letter_y, none, none, code(25), scan(21)},
    {Key::letter_u, none, none, code(21), scan(22)},
    {Key::letter_i, none, none, code(9), scan(23)},
    {Key::letter_o, none, none, code(15), scan(24)},
    {Key::letter_p, none, none, code(16), scan(25)},
    {Key::letter_a, none, none, code(1), scan(30)},
    {Key::letter_s, none, none, code(19), scan(31)},
    {Key::letter_d, none, none, code(4), scan(32)},
    {Key::letter_f, none, none, code(6), scan(33)},
    {Key::letter_g, none, none, code(7), scan(34)},
    {Key::letter_h, none, none, code(8), scan(35)},
    {Key::letter_j, none, none, code(10), scan(36)},
    {Key::letter_k, none, none, code(11), scan(37)},
    {Key::letter_l, none, none, code(12), scan(38)},
    {Key::letter_z, none, none, code(26), scan(44)},
    {Key::letter_x, none, none, code(24), scan(45)},
    {Key::letter_c, none, none, code(3), scan(46)},
    {Key::letter_v, none, none, code(22), scan(47)},
    {Key::letter_b, none, none, code(2), scan(48)},
    {Key::letter_n, none, none, code(14), scan(49)},
    {Key::letter_m, none, none, code(13), scan(50)},
    {Key::digit_1, none, none, none, scan(120)},
    {Key::digit_2, none, none, scan(3), scan(121)},
    {Key::digit_3, none, none, none, scan(122)},
    {Key::digit_4, none, none, none, scan(123)},
    {Key::digit_5, none, none, none, scan(124)},
    {Key::digit_6, none, none, code(30), scan(125)},
    {Key::digit_7, none, none, none, scan(126)},
    {Key::digit_8, none, none, none, scan(127)},
    {Key::digit_9, none, none, none, scan(128)},
    {Key::digit_0, none, none, none, scan(129)},
    {Key::minus, none, none, code(31), scan(130)},
    {Key::equals, none, none, none, scan(131)},
    {Key::left_bracket, none, none, code(27), scan(26)},
    {Key::backslash, none, none, code(28), scan(43)},
    {Key::right_bracket, none, none, code(29), scan(27)},
    {Key::semicolon, none, none, none, scan(39)},
    {Key::apostrophe, none, none, none, scan(40)},
    {Key::grave, none, none, none, scan(41)},
    {Key::comma, none, none, none, scan(51)},
    {Key::period, none, none, none, scan(52)},
    {Key::slash, none, none, none, scan(53)},
    {Key::space, none, none, code(32), code(32)},
    {Key::keypad_5, keypad(0), keypad(0), scan(143), none},
    // The keypad's signs type their characters; with Ctrl the PC gave them
    // codes of their own.
    {Key::keypad_divide, none, none, scan(149), none},
    {Key::keypad_multiply, none, none, scan(150), none},
    {Key::keypad_minus, none, none, scan(142), none},
    {Key::keypad_plus, none, none, scan(144), none},
};

// The code point of a text of one UTF-8 character, else 0.
char32_t only_character(std::string_view utf8) {
    // 0 also stands for "no single character"; it lies below 0x370, so typed_codes then leaves the
    // text to text_codes.
    if (utf8.empty()) return 0;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    // The first byte tells the length. Bytes 0x80 to 0xBF only continue a character, 0xC0 and 0xC1
    // could only begin an overlong form, and from 0xF5 on the point would pass 0x10FFFF, so these
    // get length 0.
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC2 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF5 ? 4
                                             : 0;
    // One comparison refuses both a character cut short and a text of several characters, and it
    // keeps the loop below inside the text.
    if (length == 0 || utf8.size() != length) return 0;
    // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For D0 BF, 0xD0 gives 0x10, and the next byte makes it 0x400 | 0x3F = 0x43F.
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(utf8[i]);
        if ((next & 0xC0) != 0x80) return 0;
        point = (point << 6) | (next & 0x3F);
    }
    return point;
}

// Past the Latin letters, their accents and the phonetic letters: Greek,
// Cyrillic and every script after them, but the Latin letters of the
// extended block (Vietnamese and others).
bool outside_latin(char32_t point) { return point >= 0x370 && !(point >= 0x1E00 && point <= 0x1EFF); }

// The unused second element is set to 0 because KeyCodes compares its whole array, not just the
// first count codes.
KeyCodes one(std::uint8_t code) { return {{code, 0}, 1}; }
KeyCodes scanned(std::uint8_t code) { return {{0, code}, 2}; }

// Holds only while keypad_0 to keypad_9 and keypad_period stand together in Key. The keypad's / *
// - + come after the point and its Enter stands far before, so they fall outside.
bool is_keypad_digit(Key key) {
    return static_cast<int>(key) >= static_cast<int>(Key::keypad_0) &&
           static_cast<int>(key) <= static_cast<int>(Key::keypad_period);
}

// The character a keypad key types: its digit, or the point.
std::uint8_t keypad_character(Key key) {
    if (key == Key::keypad_period) return '.';
    return static_cast<std::uint8_t>('0' + (static_cast<int>(key) - static_cast<int>(Key::keypad_0)));
}

}  // namespace

KeyCodes key_codes(Key key, Modifiers modifiers) {
    for (const KeyRow& row : key_table) {
        if (row.key != key) continue;
        // The choice is final: an empty cell does not fall back to another column. Ctrl+Shift+F1
        // gives 0, 94 from the Ctrl column, and Alt+Tab gives nothing although Tab alone has a
        // code.
        const Gives gives = modifiers.alt     ? row.alt
                            : modifiers.ctrl  ? row.ctrl
                            : modifiers.shift ? row.shift
                                              : row.plain;
        switch (gives.kind) {
            case Kind::none:
                return {};
            case Kind::code:
                return one(gives.code);
            case Kind::scan:
                return scanned(gives.code);
            case Kind::keypad:
                // With NumLock on the window types the digit; with Shift and
                // NumLock off the table does, as its text may not come.
                if (modifiers.num_lock && !modifiers.shift) return {};
                if (modifiers.shift && !modifiers.num_lock) return one(keypad_character(key));
                // Left here are the cases with Shift and NumLock both off or both on, where the
                // key is a cursor key. Keypad 5 has code 0 in the table, and without this test it
                // would queue two zeros.
                return gives.code != 0 ? scanned(gives.code) : KeyCodes{};
        }
    }
    return {};
}

WindowCommand window_command(Key key, Modifiers modifiers) {
    switch (key) {
        case Key::enter:
        case Key::keypad_enter:
            return modifiers.alt ? WindowCommand::fullscreen : WindowCommand::none;
        case Key::letter_v:
            // Shift makes no difference, so Ctrl+Shift+V pastes too. With Alt also held it is no
            // command, and the table's Alt column gives 0, 47.
            return modifiers.ctrl && !modifiers.alt ? WindowCommand::paste : WindowCommand::none;
        case Key::insert:
            return modifiers.shift && !modifiers.ctrl ? WindowCommand::paste : WindowCommand::none;
        case Key::f5:
            return modifiers.ctrl ? WindowCommand::screenshot : WindowCommand::none;
        case Key::print_screen:
            // Taken under any modifiers.
            return WindowCommand::screenshot;
        default:
            return WindowCommand::none;
    }
}

// Counts on the letters standing in alphabetical order in Key, and the digits from digit_0 up:
// index 21 is letter_v. The argument is not checked, so the caller must keep it within 0 to 25, or
// 0 to 9 for digit_key.
Key letter_key(int index) { return static_cast<Key>(static_cast<int>(Key::letter_a) + index); }
Key digit_key(int digit) { return static_cast<Key>(static_cast<int>(Key::digit_0) + digit); }

KeyAction key_action(const KeyPress& press) {
    const Modifiers modifiers = press.modifiers;
    const bool text = types_text(modifiers);
    // The symbol wins over the place, so Ctrl follows the layout. A Cyrillic letter that names no
    // key falls back to its place, which is how Ctrl+V still reaches the paste command there.
    const Key key = press.key != Key::other ? press.key : press.place;
    const WindowCommand command = window_command(key, modifiers);
    if (command == WindowCommand::none) {
        // Where a layout has A at the place of Q, Alt with that key gives Q's 0, 16, while Ctrl
        // with it gives A's code 1.
        const Key coded = modifiers.alt && press.place != Key::other ? press.place : key;
        return {.command = command,
                .codes = key_codes(coded, modifiers),
                .text = text && !keypad_text_dropped(coded, modifiers)};
    }
    // A repeat must stop here rather than go on to the table: a held Ctrl+V would otherwise put
    // code 22 in the queue after its paste.
    if (press.repeat) return {.command = WindowCommand::none, .codes = {}, .text = text};
    return {.command = command, .codes = {}, .text = text};
}

// Uses the same NumLock and Shift test as the keypad case of key_codes, and the two must change
// together. If they disagreed, a press could type its digit twice or not at all.
bool keypad_text_dropped(Key key, Modifiers modifiers) {
    return is_keypad_digit(key) && !(modifiers.num_lock && !modifiers.shift);
}

std::string typed_codes(const KeyPress& press, std::string_view utf8) {
    // Key::other stands before letter_a, so a press with no place gives a negative index and fails
    // the range test below.
    const int letter = static_cast<int>(press.place) - static_cast<int>(Key::letter_a);
    const Modifiers& held = press.modifiers;
    // For the Cyrillic letter 0x43F typed at the place of G, the index is 6 and the result "g", or
    // "G" with Shift. Text of several characters fails the last test and is converted whole by
    // text_codes.
    if (letter >= 0 && letter < 26 && !held.ctrl && !held.alt && !held.alt_gr && outside_latin(only_character(utf8))) {
        return std::string(1, static_cast<char>((held.shift ? 'A' : 'a') + letter));
    }
    return text_codes(utf8);
}

// AltGr is tested first, so its text passes even if Ctrl or Alt is reported along with it.
bool types_text(Modifiers modifiers) { return modifiers.alt_gr || (!modifiers.ctrl && !modifiers.alt); }

}  // namespace obrobka
