/*
 * Checks how a key press becomes codes for the program, text, or a command for the window.
 * pc_codes() is the reference: runs of keys whose codes rise by one, which expected_codes()
 * spreads into a map by key and modifier column, and key_codes() is compared with it in both
 * directions. The later tests cover what that table cannot say: modifiers held together, NumLock,
 * letters of other alphabets, window commands, and key_action(), which joins command, codes and
 * text in one answer. Code lists are mostly compared as the strings describe() makes, so a failure
 * prints the numbers.
 */
#include "host/keymap.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace obrobka {
namespace {

// Modifier sets shared by the tests. A flag that is not named keeps its default, so each constant
// turns on just the flags written in it.
constexpr Modifiers none{};
constexpr Modifiers shift{.shift = true};
constexpr Modifiers ctrl{.ctrl = true};
constexpr Modifiers ctrl_alt{.ctrl = true, .alt = true};
constexpr Modifiers alt{.alt = true};
constexpr Modifiers num_lock{.num_lock = true};
constexpr Modifiers shift_num_lock{.shift = true, .num_lock = true};

// A count of 0 means that the key gives the program no codes; describe() prints it as {}.
KeyCodes nothing() { return {}; }
// One code, with count 1: the 0 in the second place is filler, not a code to be read.
KeyCodes code(std::uint8_t c) { return {{c, 0}, 1}; }
// Two codes, a 0 and then the scan code, with count 2. The leading 0 keeps scan(13), {0 13}, apart
// from code(13), {13}.
KeyCodes scan(std::uint8_t c) { return {{0, c}, 2}; }

// Reads only the first count codes, so filler behind them never makes two equal lists differ.
// code(13) becomes "{13}", scan(72) becomes "{0 72}". The text also serves as the map key in the
// test for shared codes.
std::string describe(const KeyCodes& codes) {
    std::string text = "{";
    for (int i = 0; i < codes.count; ++i) text += (i > 0 ? " " : "") + std::to_string(codes.codes[i]);
    return text + "}";
}

// The PC's codes, written as its keyboard tables give them, a run of keys at
// a time: the first key's codes, then one more for each key after it.
struct KeyRun {
    // Shown only in failure messages, to find the run.
    const char* name;
    // The order matters: the key at index i has the run's first codes raised by i, so moving a key
    // changes the codes expected of it and of its neighbours.
    std::vector<Key> keys;
    // Must be one of the four sets in columns, because the reverse check looks at those alone.
    Modifiers modifiers;
    // The codes of keys[0]. They must not be empty, since plus() changes the last code of the
    // list.
    KeyCodes first;
};

// The keys of a row of the keyboard, named by the characters on them.
std::vector<Key> keys_of(std::string_view names) {
    // The result keeps the order of the characters, not of the Key values: "qwe" gives Q, W, E,
    // which is what lets Alt+Q...P count up from 16 along the row. A character that fits no branch
    // is skipped without a report, and the keys after it would then get codes one too low.
    std::vector<Key> keys;
    for (const char c : names) {
        // Needs the letters to stand in Key in alphabetical order without gaps: 'c' is letter_a +
        // 2.
        if (c >= 'a' && c <= 'z') keys.push_back(static_cast<Key>(static_cast<int>(Key::letter_a) + (c - 'a')));
        // Digits count from digit_0, although on the keyboard 0 stands after 9. In the Alt row
        // "1234567890-=" the place in the string sets the code: 1 has 120, 0 has 129, minus 130
        // and equals 131.
        if (c >= '0' && c <= '9') keys.push_back(static_cast<Key>(static_cast<int>(Key::digit_0) + (c - '0')));
        if (c == '-') keys.push_back(Key::minus);
        if (c == '=') keys.push_back(Key::equals);
    }
    return keys;
}

// Takes neighbours by their value in Key, so it suits only keys declared one after another:
// keys_from(Key::f1, 10) needs F1 to F10 without a gap. A key inserted among them would shift the
// expected codes of the rest.
std::vector<Key> keys_from(Key first, int count) {
    std::vector<Key> keys;
    for (int i = 0; i < count; ++i) keys.push_back(static_cast<Key>(static_cast<int>(first) + i));
    return keys;
}

// Raises only the last code, so the 0 before a scan code stays: scan(59) and step 9 give {0 68},
// the codes of F10, and code(1) and step 25 give {26}, those of Ctrl+Z. The list must hold at
// least one code. It is taken by value, so the run in the table is unchanged.
KeyCodes plus(KeyCodes codes, int step) {
    codes.codes[static_cast<std::size_t>(codes.count - 1)] =
        static_cast<std::uint8_t>(codes.codes[static_cast<std::size_t>(codes.count - 1)] + step);
    return codes;
}

// The reference table. A pair of key and modifiers may stand in it once only, and a key without
// codes is left out of it: the reverse check fails for a key that has codes but no entry here.
const std::vector<KeyRun>& pc_codes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for both loops that walk it.
    static const std::vector<KeyRun> runs = {
        {"Enter", {Key::enter}, none, code(13)},
        {"keypad Enter", {Key::keypad_enter}, none, code(13)},
        {"Shift+Enter", {Key::enter}, shift, code(13)},
        {"Shift+keypad Enter", {Key::keypad_enter}, shift, code(13)},
        {"Ctrl+Enter", {Key::enter}, ctrl, code(10)},
        {"Ctrl+keypad Enter", {Key::keypad_enter}, ctrl, code(10)},
        {"Esc", {Key::escape}, none, code(27)},
        {"Shift+Esc", {Key::escape}, shift, code(27)},
        {"Ctrl+Esc", {Key::escape}, ctrl, code(27)},
        {"Alt+Esc", {Key::escape}, alt, scan(1)},
        {"Backspace", {Key::backspace}, none, code(8)},
        {"Shift+Backspace", {Key::backspace}, shift, code(8)},
        {"Ctrl+Backspace", {Key::backspace}, ctrl, code(127)},
        {"Alt+Backspace", {Key::backspace}, alt, scan(14)},
        {"Tab", {Key::tab}, none, code(9)},
        {"Shift+Tab", {Key::tab}, shift, scan(15)},
        {"Ctrl+Tab", {Key::tab}, ctrl, scan(148)},
        {"F1...F10", keys_from(Key::f1, 10), none, scan(59)},
        {"Shift+F1...F10", keys_from(Key::f1, 10), shift, scan(84)},
        {"Ctrl+F1...F10", keys_from(Key::f1, 10), ctrl, scan(94)},
        {"Alt+F1...F10", keys_from(Key::f1, 10), alt, scan(104)},
        {"F11, F12", {Key::f11, Key::f12}, none, scan(133)},
        {"Shift+F11, F12", {Key::f11, Key::f12}, shift, scan(135)},
        {"Ctrl+F11, F12", {Key::f11, Key::f12}, ctrl, scan(137)},
        {"Alt+F11, F12", {Key::f11, Key::f12}, alt, scan(139)},
        {"Home, Up, PgUp", {Key::home, Key::up, Key::page_up}, none, scan(71)},
        {"Shift+Home, Up, PgUp", {Key::home, Key::up, Key::page_up}, shift, scan(71)},
        {"Left", {Key::left}, none, scan(75)},
        {"Shift+Left", {Key::left}, shift, scan(75)},
        {"Right", {Key::right}, none, scan(77)},
        {"Shift+Right", {Key::right}, shift, scan(77)},
        {"End, Down, PgDn, Ins, Del", {Key::end, Key::down, Key::page_down, Key::insert, Key::del}, none, scan(79)},
        {"Shift+End, Down, PgDn, Ins, Del",
         {Key::end, Key::down, Key::page_down, Key::insert, Key::del},
         shift,
         scan(79)},
        {"Ctrl+Left, Right, End, PgDn, Home",
         {Key::left, Key::right, Key::end, Key::page_down, Key::home},
         ctrl,
         scan(115)},
        {"Ctrl+PgUp", {Key::page_up}, ctrl, scan(132)},
        {"Ctrl+Up", {Key::up}, ctrl, scan(141)},
        {"Ctrl+Down, Ins, Del", {Key::down, Key::insert, Key::del}, ctrl, scan(145)},
        {"Alt+Home, Up, PgUp", {Key::home, Key::up, Key::page_up}, alt, scan(151)},
        {"Alt+Left", {Key::left}, alt, scan(155)},
        {"Alt+Right", {Key::right}, alt, scan(157)},
        {"Alt+End, Down, PgDn, Ins, Del", {Key::end, Key::down, Key::page_down, Key::insert, Key::del}, alt, scan(159)},
        // The keypad with NumLock off: the cursor keys, and with Ctrl the
        // cursor keys with Ctrl. With Shift it types its digits.
        {"keypad 7, 8, 9", {Key::keypad_7, Key::keypad_8, Key::keypad_9}, none, scan(71)},
        {"keypad 4", {Key::keypad_4}, none, scan(75)},
        {"keypad 6", {Key::keypad_6}, none, scan(77)},
        {"keypad 1, 2, 3, 0, .",
         {Key::keypad_1, Key::keypad_2, Key::keypad_3, Key::keypad_0, Key::keypad_period},
         none,
         scan(79)},
        {"Ctrl+keypad 4, 6, 1, 3, 7",
         {Key::keypad_4, Key::keypad_6, Key::keypad_1, Key::keypad_3, Key::keypad_7},
         ctrl,
         scan(115)},
        {"Ctrl+keypad 9", {Key::keypad_9}, ctrl, scan(132)},
        {"Ctrl+keypad 8", {Key::keypad_8}, ctrl, scan(141)},
        {"Ctrl+keypad 2, 0, .", {Key::keypad_2, Key::keypad_0, Key::keypad_period}, ctrl, scan(145)},
        // Ctrl with the keypad's 5, its minus and its plus, then / and *.
        {"Ctrl+keypad -", {Key::keypad_minus}, ctrl, scan(142)},
        {"Ctrl+keypad 5", {Key::keypad_5}, ctrl, scan(143)},
        {"Ctrl+keypad +", {Key::keypad_plus}, ctrl, scan(144)},
        {"Ctrl+keypad /, *", {Key::keypad_divide, Key::keypad_multiply}, ctrl, scan(149)},
        {"Ctrl+A...Z", keys_from(Key::letter_a, 26), ctrl, code(1)},
        {"Alt+Q...P", keys_of("qwertyuiop"), alt, scan(16)},
        {"Alt+A...L", keys_of("asdfghjkl"), alt, scan(30)},
        {"Alt+Z...M", keys_of("zxcvbnm"), alt, scan(44)},
        {"Alt+1...9, 0, -, =", keys_of("1234567890-="), alt, scan(120)},
        {"Ctrl+[, \\, ]", {Key::left_bracket, Key::backslash, Key::right_bracket}, ctrl, code(27)},
        {"Ctrl+6, -", keys_of("6-"), ctrl, code(30)},
        {"Ctrl+2", keys_of("2"), ctrl, scan(3)},
        {"Alt+[, ]", {Key::left_bracket, Key::right_bracket}, alt, scan(26)},
        {"Alt+;, ', `", {Key::semicolon, Key::apostrophe, Key::grave}, alt, scan(39)},
        {"Alt+\\", {Key::backslash}, alt, scan(43)},
        {"Alt+,, ., /", {Key::comma, Key::period, Key::slash}, alt, scan(51)},
        {"Ctrl+Space", {Key::space}, ctrl, code(32)},
        {"Alt+Space", {Key::space}, alt, code(32)},
        {"Shift+keypad 0...9", keys_from(Key::keypad_0, 10), shift, code('0')},
        {"Shift+keypad .", {Key::keypad_period}, shift, code('.')},
    };
    return runs;
}

// The codes of each key under each of the four columns, from the runs.
using Expected = std::map<std::pair<Key, int>, std::string>;

// The order matches column_of(): the set at index i has column i, from 0 for no modifier to 3 for
// Alt.
constexpr Modifiers columns[] = {none, shift, ctrl, alt};

// Alt is asked first, then Ctrl, then Shift, so ctrl_alt is column 3. NumLock and AltGr are not
// looked at: alone they fall into column 0.
int column_of(Modifiers m) { return m.alt ? 3 : m.ctrl ? 2 : m.shift ? 1 : 0; }

// Spreads each run into single entries. The third key of Alt+Q...P, for example, is stored under
// letter_e and column 3 as "{0 18}", from scan(16) raised by 2.
Expected expected_codes() {
    Expected expected;
    for (const KeyRun& run : pc_codes()) {
        for (std::size_t i = 0; i < run.keys.size(); ++i) {
            // emplace leaves an entry that is already there as it is, so a second run for the same
            // key and column cannot quietly replace the first; inserted turns false instead.
            const auto [it, inserted] = expected.emplace(std::pair{run.keys[i], column_of(run.modifiers)},
                                                         describe(plus(run.first, static_cast<int>(i))));
            // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
            // with a result does not allow.
            EXPECT_TRUE(inserted) << run.name << ": a key written twice";
        }
    }
    return expected;
}

// Both ways: every code of the PC's tables comes from its key, and no key
// gives a code that the tables do not have.
TEST(KeyCodes, TheKeyTableIsThePcsBothWays) {
    // Building the map also runs its check for keys written twice, so an error in the table itself
    // is reported here.
    const Expected expected = expected_codes();
    for (const KeyRun& run : pc_codes()) {
        for (std::size_t i = 0; i < run.keys.size(); ++i) {
            // From the table to the code. The key's number in the message counts from 1, so "key
            // 3" is keys[2].
            EXPECT_EQ(describe(key_codes(run.keys[i], run.modifiers)), describe(plus(run.first, static_cast<int>(i))))
                << run.name << ", key " << i + 1;
        }
    }
    // From the code to the table. The walk covers the values from Key::other to Key::print_screen;
    // a key declared outside these bounds would not be checked.
    for (int k = static_cast<int>(Key::other); k <= static_cast<int>(Key::print_screen); ++k) {
        const Key key = static_cast<Key>(k);
        for (const Modifiers m : columns) {
            const KeyCodes codes = key_codes(key, m);
            // A key may have no codes in a column, as letters have none without modifiers; the
            // loop above already requires codes where the table has them.
            if (codes.count == 0) continue;
            // Asking whether the entry exists is enough, because the first loop has compared the
            // codes of each entry.
            EXPECT_TRUE(expected.contains({key, column_of(m)}))
                << "key " << k << " in column " << column_of(m) << " gives " << describe(codes);
        }
    }
}

// Covers the sets the four columns leave out. Where several modifiers are held, one column
// decides: Ctrl+Alt+F1 gives the Alt code 104 and not the Ctrl code 94, and Ctrl+Shift+Z gives 26
// as Ctrl+Z does. AltGr selects no column: AltGr+F1 stays 59.
TEST(KeyCodes, AltComesBeforeCtrlAndCtrlBeforeShiftAndAltGrChangesNoCodes) {
    struct KeyCase {
        const char* name;
        Key key;
        Modifiers modifiers;
        KeyCodes expected;
    };
    constexpr Modifiers alt_gr{.alt_gr = true};
    const std::vector<KeyCase> cases = {
        {"Ctrl+Alt+F1", Key::f1, ctrl_alt, scan(104)},
        {"Alt+Shift+D", Key::letter_d, {.shift = true, .alt = true}, scan(32)},
        {"Ctrl+Shift+Z", Key::letter_z, {.shift = true, .ctrl = true}, code(26)},
        {"Ctrl+Shift+Tab", Key::tab, {.shift = true, .ctrl = true}, scan(148)},
        {"Ctrl+Alt+A", Key::letter_a, ctrl_alt, scan(30)},
        {"Ctrl+Up with NumLock", Key::up, {.ctrl = true, .num_lock = true}, scan(141)},
        {"Ctrl+keypad 4 with NumLock", Key::keypad_4, {.ctrl = true, .num_lock = true}, scan(115)},
        {"AltGr+D", Key::letter_d, alt_gr, nothing()},
        {"AltGr+2", Key::digit_2, alt_gr, nothing()},
        {"AltGr+F1", Key::f1, alt_gr, scan(59)},
        {"AltGr+Shift+Tab", Key::tab, {.shift = true, .alt_gr = true}, scan(15)},
        // Letters and the top row alone or with Shift type text.
        {"a", Key::letter_a, none, nothing()},
        {"Shift+A", Key::letter_a, shift, nothing()},
        {"Shift+2", Key::digit_2, shift, nothing()},
        {"Ctrl+1", Key::digit_1, ctrl, nothing()},
        {"another key", Key::other, none, nothing()},
        {"another key with Ctrl", Key::other, ctrl, nothing()},
        {"another key with Alt", Key::other, alt, nothing()},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(describe(key_codes(c.key, c.modifiers)), describe(c.expected)) << c.name;
    }
}

// AltGr is a flag of its own here and must not arrive as Ctrl+Alt: that pair blocks the text,
// while alt_gr lets it pass.
TEST(KeyCodes, TextPassesUnlessCtrlOrAltIsHeldButAlwaysWithAltGr) {
    struct TextCase {
        const char* name;
        Modifiers modifiers;
        bool types;
    };
    const std::vector<TextCase> cases = {
        {"alone", none, true},
        {"Shift", shift, true},
        {"NumLock", num_lock, true},
        {"Ctrl", ctrl, false},
        {"Alt", alt, false},
        {"Ctrl+Alt", ctrl_alt, false},
        {"AltGr", {.alt_gr = true}, true},
        {"AltGr+Shift", {.shift = true, .alt_gr = true}, true},
    };
    for (const TextCase& c : cases) EXPECT_EQ(types_text(c.modifiers), c.types) << c.name;
}

// The text of a key, as the window reports it, with the layout that typed
// it: a letter outside Latin at a letter key's place is that key's letter.
TEST(KeyCodes, ALetterOutsideLatinTypesTheLatinLetterOfItsKey) {
    struct TypedCase {
        const char* name;
        // The key's position on the keyboard, which decides the Latin letter; Key::other means
        // that no position is known.
        Key place;
        Modifiers modifiers;
        const char* typed;
        // The expected bytes, with Cyrillic in code page 866. An empty string means that the
        // character gives no code at all.
        std::string codes;
    };
    // The replacement needs one character from a non-Latin alphabet, a letter key as its place,
    // and no AltGr. When one of these fails, the text is converted as it stands: two letters
    // U+0437 on P give two bytes A7 and not "pp", and U+0445 on the bracket key gives E5. Shift
    // chooses the capital, so U+0417 on P is "P".
    const std::vector<TypedCase> cases = {
        {"Ukrainian z on P", Key::letter_p, none, "\u0437", "p"},
        {"Ukrainian capital Z on P, with Shift", Key::letter_p, shift, "\u0417", "P"},
        {"Russian e on T", Key::letter_t, none, "\u0435", "t"},
        {"Ukrainian i on S", Key::letter_s, none, "\u0456", "s"},
        {"Greek psi on C", Key::letter_c, none, "\u03c8", "c"},
        {"Latin letters stay", Key::letter_z, none, "y", "y"},
        {"accented Latin stays (Turkish dotless i)", Key::letter_i, none, "\u0131", ""},
        {"Vietnamese stays", Key::letter_a, none, "\u1ea1", ""},
        {"a digit at a letter's place stays", Key::letter_q, none, "1", "1"},
        {"a Cyrillic letter off the letter keys stays", Key::left_bracket, none, "\u0445", "\xe5"},
        {"a Cyrillic letter with AltGr stays", Key::letter_u, {.alt_gr = true}, "\u0457", "\xf5"},
        {"two characters stay", Key::letter_p, none, "\u0437\u0437", "\xa7\xa7"},
        {"no place: text input alone", Key::other, none, "\u0437", "\xa7"},
    };
    for (const TypedCase& c : cases) {
        // The symbol is Key::other in each case, so only the place can supply the letter.
        const KeyPress press{.key = Key::other, .place = c.place, .modifiers = c.modifiers};
        EXPECT_EQ(typed_codes(press, c.typed), c.codes) << c.name;
    }
}

// The scan codes are written out key by key here, because the keypad's digits do not follow the
// order of the codes: 7 has 71, but 1 has 79.
TEST(KeyCodes, KeypadIsCursorKeysOnlyWhileNumLockIsOff) {
    struct KeypadKey {
        Key key;
        std::uint8_t scan_code;
    };
    const std::vector<KeypadKey> keys = {
        {Key::keypad_7, 71}, {Key::keypad_8, 72}, {Key::keypad_9, 73}, {Key::keypad_4, 75}, {Key::keypad_6, 77},
        {Key::keypad_1, 79}, {Key::keypad_2, 80}, {Key::keypad_3, 81}, {Key::keypad_0, 82}, {Key::keypad_period, 83},
    };
    for (const KeypadKey& k : keys) {
        const int index = static_cast<int>(k.key);
        EXPECT_EQ(describe(key_codes(k.key, none)), describe(scan(k.scan_code))) << index;
        // Shift inverts NumLock, as on the PC.
        EXPECT_EQ(describe(key_codes(k.key, shift_num_lock)), describe(scan(k.scan_code))) << index;
        // The digit itself then comes from text input.
        EXPECT_EQ(describe(key_codes(k.key, num_lock)), describe(nothing())) << index;
    }
    // Keypad 5 has no cursor key to stand for, so it gives no codes here in either NumLock state.
    // Shift without NumLock is left out, since there the table gives it the digit's code, 48 + 5 =
    // 53.
    for (const Modifiers m : {none, num_lock, shift_num_lock}) {
        EXPECT_EQ(key_codes(Key::keypad_5, m), nothing());
    }
}

// The keypad's digits and point type their text only with NumLock on and
// no Shift. Otherwise a press gives the table's codes alone, and the
// window's text for it is dropped: as a cursor key (keypad . as Del types
// no point as well), or, with Shift and NumLock off, as the digit the table
// types itself (Shift inverts NumLock), which the window may not give.
TEST(KeyCodes, TheKeypadTypesItsTextOnlyWithNumLockOnAndNoShift) {
    const std::string characters = "0123456789.";
    // Indexed like characters: keypad 0 has 82, 1 has 79, and the point, last, has 83. The 0 in
    // the place of 5 is a mark for no cursor key.
    const std::uint8_t cursor_codes[] = {82, 79, 80, 81, 75, 0, 77, 71, 72, 73, 83};
    for (std::size_t i = 0; i < characters.size(); ++i) {
        SCOPED_TRACE(std::string("keypad ") + characters[i]);
        // Needs keypad_0 to keypad_9 and then keypad_period to be consecutive in Key: index 10
        // must land on the point.
        const Key key = static_cast<Key>(static_cast<int>(Key::keypad_0) + static_cast<int>(i));
        const auto character = static_cast<std::uint8_t>(characters[i]);
        // The mark has to become an empty list, because scan(0) would expect the two codes {0 0}.
        const KeyCodes cursor = cursor_codes[i] != 0 ? scan(cursor_codes[i]) : nothing();
        // Built anew for each key, as the expected codes depend on it. In these four states a key
        // gives either codes or text, never both, so a digit cannot reach the program twice;
        // keypad 5 without NumLock gives neither.
        const struct {
            const char* name;
            Modifiers modifiers;
            KeyCodes codes;
            bool text;
        } cases[] = {
            {"NumLock off", none, cursor, false},
            {"NumLock on and Shift", shift_num_lock, cursor, false},
            {"Shift, NumLock off", shift, code(character), false},
            {"NumLock on", num_lock, nothing(), true},
        };
        for (const auto& c : cases) {
            const KeyAction action = key_action({.key = key, .modifiers = c.modifiers});
            EXPECT_EQ(describe(action.codes), describe(c.codes)) << c.name;
            EXPECT_EQ(action.text, c.text) << c.name;
        }
    }
    // The keypad's signs type their characters, whatever NumLock.
    for (const Key key : {Key::keypad_divide, Key::keypad_multiply, Key::keypad_minus, Key::keypad_plus}) {
        // Ctrl is left out because it gives these keys scan codes: 142 for minus, 144 for plus,
        // 149 and 150 for / and *.
        for (const Modifiers m : {none, num_lock, shift}) {
            const KeyAction action = key_action({.key = key, .modifiers = m});
            EXPECT_EQ(describe(action.codes), describe(nothing())) << static_cast<int>(key);
            EXPECT_TRUE(action.text) << static_cast<int>(key);
        }
    }
}

// Every key yields codes of its own. The only keys that share them are the
// keypad's twins of the cursor keys, keypad Enter, and the control codes that
// were Backspace, Tab, Enter, Ctrl+Enter and Esc on the PC too.
TEST(KeyCodes, NoTwoKeysShareCodesExceptTheKnownTwins) {
    const std::multimap<Key, Key> twins = {{Key::letter_h, Key::backspace},
                                           {Key::letter_i, Key::tab},
                                           {Key::letter_m, Key::enter},
                                           {Key::letter_j, Key::enter},
                                           {Key::left_bracket, Key::escape}};
    // Holds the first key found for each list of codes; later keys are compared with that one.
    std::map<std::string, Key> key_by_codes;
    for (int k = static_cast<int>(Key::other); k <= static_cast<int>(Key::print_screen); ++k) {
        const Key key = static_cast<Key>(k);
        // These keys repeat others by design, as keypad 7 and Home both give {0 71}. The range
        // relies on the digits and the point being neighbours in Key; the keypad's signs stay in
        // the check.
        if ((key >= Key::keypad_0 && key <= Key::keypad_period) || key == Key::keypad_enter) continue;
        for (const Modifiers m : columns) {
            const KeyCodes codes = key_codes(key, m);
            if (codes.count == 0) continue;
            const auto [it, inserted] = key_by_codes.emplace(describe(codes), key);
            // One key may give the same codes in two columns: Up and Shift+Up are both {0 72}.
            if (inserted || it->second == key) continue;
            bool known = false;
            // A key can have several permitted partners, so all its entries are searched for the
            // one that holds these codes.
            for (auto [twin, end] = twins.equal_range(key); twin != end; ++twin) known |= twin->second == it->second;
            EXPECT_TRUE(known) << describe(codes) << " comes from keys " << static_cast<int>(it->second) << " and "
                               << k;
        }
    }
}

// The modifiers must fit the command: Ctrl+V pastes with or without Shift but not with Alt, and
// Shift+Insert pastes only without Ctrl. Keypad 0 with Shift is no Insert, because it types its
// digit then. PrtScr takes its picture with Alt held too.
TEST(WindowCommands, WindowKeysAreKnownAndOthersAreNot) {
    struct CommandCase {
        const char* name;
        Key key;
        Modifiers modifiers;
        WindowCommand expected;
    };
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
        // Compared as integers, so that a failure prints the values of the two commands.
        EXPECT_EQ(static_cast<int>(window_command(c.key, c.modifiers)), static_cast<int>(c.expected)) << c.name;
    }
    // A window key gives the program no codes of its own besides.
    EXPECT_EQ(key_codes(Key::print_screen, none), nothing());
}

// Runs a whole press through key_action(), which has to choose between the symbol and the place
// before it looks for a command or codes.
TEST(KeyActions, APressIsACommandOrCodesByItsSymbolOrItsPlace) {
    struct ActionCase {
        const char* name;
        // The key that the typed symbol names, or Key::other if it names none, as with a Cyrillic
        // letter.
        Key key;
        // The key at the same position on the keyboard, or Key::other where the case gives none.
        Key place;
        Modifiers modifiers;
        // True for a press that comes from holding the key down: it must not run a command again.
        bool repeat;
        WindowCommand command;
        KeyCodes codes;
        // Whether text that comes with the press may pass. It does not promise any: F1 has codes
        // and true here, though it types nothing.
        bool text;
    };
    constexpr Key no_key = Key::other;
    constexpr WindowCommand no_command = WindowCommand::none;
    constexpr Modifiers alt_gr{.alt_gr = true};
    // With Ctrl the symbol decides: X at the place of B gives 24, the code of Ctrl+X, and not 2.
    // With Alt the place decides: A at the place of Q gives scan code 16, not 30. If one of the
    // two names no key, the other is used, so Alt+Right works without a place. A held Ctrl+V
    // yields no command, no codes and no text, so it does not turn into a control code either.
    const std::vector<ActionCase> cases = {
        {"F1", Key::f1, no_key, none, false, no_command, scan(59), true},
        {"Ctrl+A", Key::letter_a, Key::letter_a, ctrl, false, no_command, code(1), false},
        // A Cyrillic layout: the symbol names no key; the place is the key.
        {"Ctrl+Ф at the place of A", no_key, Key::letter_a, ctrl, false, no_command, code(1), false},
        {"Ctrl+М at the place of V", no_key, Key::letter_v, ctrl, false, WindowCommand::paste, nothing(), false},
        {"Ctrl+Х at the place of [", no_key, Key::left_bracket, ctrl, false, no_command, code(27), false},
        {"Alt+Ф at the place of A", no_key, Key::letter_a, alt, false, no_command, scan(30), false},
        // The symbol wins over the place (a Dvorak layout), but for Alt,
        // whose codes are the places' scan codes (an AZERTY layout).
        {"Ctrl+V at the place of period", Key::letter_v, no_key, ctrl, false, WindowCommand::paste, nothing(), false},
        {"Ctrl+X at the place of B", Key::letter_x, Key::letter_b, ctrl, false, no_command, code(24), false},
        {"Ctrl+A at the place of Q", Key::letter_a, Key::letter_q, ctrl, false, no_command, code(1), false},
        {"Alt+A at the place of Q", Key::letter_a, Key::letter_q, alt, false, no_command, scan(16), false},
        {"Alt+& at the place of 1", no_key, Key::digit_1, alt, false, no_command, scan(120), false},
        {"Alt+D", Key::letter_d, Key::letter_d, alt, false, no_command, scan(32), false},
        {"Alt+Right", Key::right, no_key, alt, false, no_command, scan(157), false},
        // A held window key does its work once; a held program key repeats.
        {"Ctrl+V held", Key::letter_v, Key::letter_v, ctrl, true, no_command, nothing(), false},
        {"Alt+Enter", Key::enter, no_key, alt, false, WindowCommand::fullscreen, nothing(), false},
        {"Down held", Key::down, no_key, none, true, no_command, scan(80), true},
        {"a letter types text", Key::letter_q, Key::letter_q, none, false, no_command, nothing(), true},
        {"AltGr+Q types text", Key::letter_q, Key::letter_q, alt_gr, false, no_command, nothing(), true},
        {"no key at all", no_key, no_key, none, false, no_command, nothing(), true},
        {"Alt alone", no_key, no_key, alt, false, no_command, nothing(), false},
    };
    for (const ActionCase& c : cases) {
        const KeyAction got =
            key_action({.key = c.key, .place = c.place, .modifiers = c.modifiers, .repeat = c.repeat});
        EXPECT_EQ(static_cast<int>(got.command), static_cast<int>(c.command)) << c.name;
        EXPECT_EQ(describe(got.codes), describe(c.codes)) << c.name;
        EXPECT_EQ(got.text, c.text) << c.name;
    }
    // The first and last index of each helper, which also shows that Z is 25 places after A in Key
    // and 9 is nine after 0.
    EXPECT_EQ(letter_key(0), Key::letter_a);
    EXPECT_EQ(letter_key(25), Key::letter_z);
    EXPECT_EQ(digit_key(0), Key::digit_0);
    EXPECT_EQ(digit_key(9), Key::digit_9);
}

}  // namespace
}  // namespace obrobka
