// The two windows' key tables, the desktop's (SDL's names) and the page's
// (the browser's names), against the keys of the key table (keymap.h): each
// reaches every key it should exactly once, no two entries give one key, the
// symbol and the place of a typing key agree, and both windows know the same
// keys.

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>

#include <gtest/gtest.h>

#include "host/keymap.h"
#include "host/sdl/sdl_keys.h"
#include "host/web/web_keys.h"

namespace obrobka {
namespace {

// Every key from the first after Key::other to the last.
std::set<Key> keys_between(Key first, Key last) {
    // Both ends are included, and the walk follows the numeric order of the enumerators. The sets
    // below are therefore right only while each group stays together in Key; a key added after
    // print_screen would be in none of them.
    std::set<Key> keys;
    for (int k = static_cast<int>(first); k <= static_cast<int>(last); ++k) keys.insert(static_cast<Key>(k));
    return keys;
}
const std::set<Key> all_keys = keys_between(Key::enter, Key::print_screen);
const std::set<Key> typing_keys = [] {
    std::set<Key> keys = keys_between(Key::letter_a, Key::slash);
    return keys;
}();
// The keypad is kept as a set of its own because the browser names its keys as it names others:
// keypad Enter is also "Enter", and only the place tells them apart.
const std::set<Key> keypad_keys = [] {
    std::set<Key> keys = keys_between(Key::keypad_0, Key::keypad_plus);
    keys.insert(Key::keypad_enter);
    return keys;
}();

// The first set is taken by value, so erasing from it leaves a shared constant such as all_keys as
// it was.
std::set<Key> without(std::set<Key> keys, const std::set<Key>& taken) {
    for (const Key key : taken) keys.erase(key);
    return keys;
}

// Which names give each key; a key given by two names is named in the
// failure.
template <typename Name>
::testing::AssertionResult each_once(const std::map<Key, std::vector<Name>>& given, const std::set<Key>& expected) {
    // The maps passed in gain a key only together with its first name, so a size other than 1
    // means two or more names for one key. The keys reached are then compared with the expected
    // ones in both directions.
    std::set<Key> reached;
    for (const auto& [key, names] : given) {
        if (names.size() != 1) {
            return ::testing::AssertionFailure()
                   << "key " << static_cast<int>(key) << " is given by " << names.size() << " entries";
        }
        reached.insert(key);
    }
    // Sets that differ have a member missing on one side or the other, so one of the two loops
    // returns, naming the first such key.
    if (reached != expected) {
        for (const Key key : expected) {
            if (!reached.contains(key))
                return ::testing::AssertionFailure() << "no entry gives key " << static_cast<int>(key);
        }
        for (const Key key : reached) {
            if (!expected.contains(key)) {
                return ::testing::AssertionFailure()
                       << "key " << static_cast<int>(key) << " is not one to be given here";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Every SDL key symbol there is: the characters, and a symbol for each
// place.
std::map<Key, std::vector<SDL_Keycode>> sdl_symbols() {
    // The two groups do not overlap: SDL marks a symbol made from a place with bit 30, so F1, at
    // place 58, is 0x4000003A. Where a key has a character, its marked form must come to
    // Key::other, or the key would be listed twice.
    std::set<SDL_Keycode> symbols;
    // The characters go up to 127, which is SDL's symbol for Delete. Capitals are tried as well:
    // if 'A' (65) were accepted beside 'a' (97), the letter would have two symbols and each_once
    // would fail.
    for (SDL_Keycode c = 0; c < 128; ++c) symbols.insert(c);
    for (int place = 0; place < SDL_NUM_SCANCODES; ++place) {
        symbols.insert(SDL_SCANCODE_TO_KEYCODE(static_cast<SDL_Scancode>(place)));
    }
    std::map<Key, std::vector<SDL_Keycode>> given;
    for (const SDL_Keycode symbol : symbols) {
        if (const Key key = key_of_symbol(symbol); key != Key::other) given[key].push_back(symbol);
    }
    return given;
}

// The same walk by place. Enter, the cursor keys and the keypad have places too, but key_at_place
// is expected to give Key::other for them, since the result is compared with the typing keys
// alone.
std::map<Key, std::vector<SDL_Scancode>> sdl_places() {
    std::map<Key, std::vector<SDL_Scancode>> given;
    for (int place = 0; place < SDL_NUM_SCANCODES; ++place) {
        const auto scancode = static_cast<SDL_Scancode>(place);
        if (const Key key = key_at_place(scancode); key != Key::other) given[key].push_back(scancode);
    }
    return given;
}

// The browser's names: those of the tables, and a letter's or a digit's
// own character (a capital letter is the same key as its small one).
std::map<Key, std::vector<std::string>> web_symbols() {
    // The browser's names are open-ended strings and cannot all be tried as SDL's can. The
    // candidates come from the tables themselves, so a name listed twice is counted twice, while a
    // name accepted in some other way would not be noticed here.
    std::vector<std::string> names;
    for (const WebKey& entry : named_keys) names.emplace_back(entry.name);
    for (const WebKey& entry : punctuation_symbols) names.emplace_back(entry.name);
    // The arguments build a string of one character: (1, 'a') gives "a".
    for (char c = 'a'; c <= 'z'; ++c) names.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) names.emplace_back(1, c);
    std::map<Key, std::vector<std::string>> given;
    for (const std::string& name : names) {
        // The string_view picks the lookup by the browser's names; the function of the same name
        // for SDL takes a key code.
        if (const Key key = key_of_symbol(std::string_view(name)); key != Key::other) given[key].push_back(name);
    }
    return given;
}

// Builds the browser's codes for places, such as "KeyA" and "Digit7", and adds the punctuation
// from its table. The keypad's codes are left out, because they are looked up in a table of their
// own.
std::map<Key, std::vector<std::string>> web_places() {
    std::vector<std::string> codes;
    for (const WebKey& entry : punctuation_places) codes.emplace_back(entry.name);
    for (char c = 'A'; c <= 'Z'; ++c) codes.push_back(std::string("Key") + c);
    for (char c = '0'; c <= '9'; ++c) codes.push_back(std::string("Digit") + c);
    std::map<Key, std::vector<std::string>> given;
    for (const std::string& code : codes) {
        if (const Key key = key_at_place(std::string_view(code)); key != Key::other) given[key].push_back(code);
    }
    return given;
}

TEST(SdlKeyTable, EveryKeyHasOneSymbolAndTheTypingKeysOnePlaceEach) {
    EXPECT_TRUE(each_once(sdl_symbols(), all_keys));
    EXPECT_TRUE(each_once(sdl_places(), typing_keys));
}

TEST(SdlKeyTable, ATypingKeysPlaceIsWhereItsSymbolStandsOnAUsKeyboard) {
    // A key is in the map only if a place was pushed for it, so front() always has an element.
    for (const auto& [key, places] : sdl_places()) {
        // SDL's name of a typing key's place is the character a US keyboard
        // has there.
        const std::string name = SDL_GetScancodeName(places.front());
        // Stops here for a place named by a word, whose first letter would otherwise be taken for
        // the symbol.
        ASSERT_EQ(name.size(), 1u) << name;
        // SDL names letter places in capitals while its symbols are the small letters: "A" becomes
        // 'a', which must give the key found at that place. The cast to unsigned char keeps the
        // argument in the range tolower accepts.
        const auto symbol = static_cast<SDL_Keycode>(std::tolower(static_cast<unsigned char>(name[0])));
        EXPECT_EQ(key_of_symbol(symbol), key) << name;
    }
}

// Left and right keys count alike, and Caps Lock and the GUI key give nothing. The right Alt is
// plain Alt here; AltGr is reported only for KMOD_MODE. The last case shows that held modifiers
// add up without hiding one another.
TEST(SdlKeyTable, ModifierBitsAsTheHeldModifiers) {
    struct Case {
        std::uint16_t mod;
        Modifiers held;
    };
    const Case cases[] = {
        {KMOD_NONE, {}},
        {KMOD_LSHIFT, {.shift = true}},
        {KMOD_RSHIFT, {.shift = true}},
        {KMOD_LCTRL, {.ctrl = true}},
        {KMOD_RCTRL, {.ctrl = true}},
        {KMOD_LALT, {.alt = true}},
        {KMOD_RALT, {.alt = true}},
        {KMOD_NUM, {.num_lock = true}},
        {KMOD_MODE, {.alt_gr = true}},
        {KMOD_CAPS | KMOD_GUI, {}},
        {KMOD_LSHIFT | KMOD_RCTRL | KMOD_LALT | KMOD_NUM, {.shift = true, .ctrl = true, .alt = true, .num_lock = true}},
    };
    for (const Case& c : cases) {
        const Modifiers held = modifiers_of(c.mod);
        EXPECT_EQ(held.shift, c.held.shift) << c.mod;
        EXPECT_EQ(held.ctrl, c.held.ctrl) << c.mod;
        EXPECT_EQ(held.alt, c.held.alt) << c.mod;
        EXPECT_EQ(held.num_lock, c.held.num_lock) << c.mod;
        EXPECT_EQ(held.alt_gr, c.held.alt_gr) << c.mod;
    }
}

TEST(WebKeyTable, EveryKeyHasOneNameAndTheTypingAndKeypadKeysOnePlaceEach) {
    // Keypad keys are taken out of the expected set because no symbol leads to them; they are
    // checked by their places below.
    EXPECT_TRUE(each_once(web_symbols(), without(all_keys, keypad_keys)));
    EXPECT_TRUE(each_once(web_places(), typing_keys));
    // Filled straight from the table, without a lookup, so this shows that the table has one entry
    // for each keypad key.
    std::map<Key, std::vector<std::string_view>> keypad;
    for (const WebKey& entry : keypad_places) keypad[entry.key].push_back(entry.name);
    EXPECT_TRUE(each_once(keypad, keypad_keys));
}

TEST(WebKeyTable, ATypingKeysPlaceAndItsSymbolAgree) {
    const auto symbols = web_symbols();
    for (const auto& [key, codes] : web_places()) {
        // at() throws when a place gives a key that has no symbol, and gtest reports that as a
        // failure of this test.
        const std::vector<std::string>& names = symbols.at(key);
        EXPECT_EQ(key_of_symbol(std::string_view(names.front())), key_at_place(std::string_view(codes.front())))
            << codes.front();
    }
}

// Each case passes through key_press whole. With NumLock off the browser says "End" for "Numpad1",
// and the code wins: the key is keypad_1. A Cyrillic letter matches no symbol, so key stays other
// and place alone says letter_v, which still lets Ctrl with it be recognised.
TEST(WebKeyTable, APressIsTheKeypadByItsPlaceElseTheSymbolAndAltGraphIsNeitherCtrlNorAlt) {
    struct Case {
        const char* name;
        const char* symbol;
        const char* code;
        int bits;
        KeyPress press;
    };
    const Case cases[] = {
        {"a letter", "p", "KeyP", 0, {.key = Key::letter_p, .place = Key::letter_p, .modifiers = {}}},
        {"a keypad digit with NumLock off names a cursor key",
         "End",
         "Numpad1",
         0,
         {.key = Key::keypad_1, .place = Key::other, .modifiers = {}}},
        {"keypad Enter", "Enter", "NumpadEnter", 0, {.key = Key::keypad_enter, .place = Key::other, .modifiers = {}}},
        {"a Cyrillic letter: no symbol, a place",
         "\xD0\xBC",
         "KeyV",
         ctrl_bit,
         {.key = Key::other, .place = Key::letter_v, .modifiers = {.ctrl = true}}},
        {"every bit",
         "F1",
         "F1",
         shift_bit | ctrl_bit | alt_bit | num_lock_bit,
         {.key = Key::f1,
          .place = Key::other,
          .modifiers = {.shift = true, .ctrl = true, .alt = true, .num_lock = true}}},
        {"AltGraph, which a browser may report with Ctrl and Alt",
         "@",
         "KeyQ",
         ctrl_bit | alt_bit | alt_graph_bit,
         {.key = Key::other, .place = Key::letter_q, .modifiers = {.alt_gr = true}}},
    };
    for (const Case& c : cases) {
        const KeyPress press = key_press(c.symbol, c.code, c.bits, false);
        EXPECT_EQ(press.key, c.press.key) << c.name;
        EXPECT_EQ(press.place, c.press.place) << c.name;
        EXPECT_EQ(press.modifiers.shift, c.press.modifiers.shift) << c.name;
        EXPECT_EQ(press.modifiers.ctrl, c.press.modifiers.ctrl) << c.name;
        EXPECT_EQ(press.modifiers.alt, c.press.modifiers.alt) << c.name;
        EXPECT_EQ(press.modifiers.num_lock, c.press.modifiers.num_lock) << c.name;
        EXPECT_EQ(press.modifiers.alt_gr, c.press.modifiers.alt_gr) << c.name;
    }
    // The cases above all pass false; the last argument must come through as repeat.
    EXPECT_TRUE(key_press("a", "KeyA", 0, true).repeat);
}

// The page's script names the codes it shares with the program once, in two
// objects of its own; they are the program's.
std::map<std::string, int> script_object(const std::string& script, const std::string& name) {
    // Finds the first "name: {...}" in the script and reads its "word: number" pairs. The object
    // may span lines but not hold inner braces, and there must be one blank after each colon. Only
    // decimal digits are read, so 0x10 would come out as 0. An object not found gives an empty
    // map, which fails the comparison.
    std::smatch found;
    if (!std::regex_search(script, found, std::regex("\\b" + name + ": \\{([^}]*)\\}"))) return {};
    std::map<std::string, int> members;
    // A named copy, because the regex iterators point into the string for as long as the loop
    // runs.
    const std::string body = found[1];
    const std::regex member("(\\w+): (\\d+)");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), member); it != std::sregex_iterator(); ++it) {
        members[(*it)[1]] = std::stoi((*it)[2]);
    }
    return members;
}

TEST(WebKeyTable, ThePagesScriptNamesTheProgramsAnswersAndModifierBits) {
    std::ifstream in(OBROBKA_SOURCE_DIR "/src/host/web/window_web.js");
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    const std::string script = text.str();
    // The maps are compared whole, so a name added on one side only fails just as a changed number
    // does.
    const std::map<std::string, int> answers = {
        {"notTaken", static_cast<int>(KeyAnswer::not_taken)}, {"taken", static_cast<int>(KeyAnswer::taken)},
        {"paste", static_cast<int>(KeyAnswer::paste)},        {"fullscreen", static_cast<int>(KeyAnswer::fullscreen)},
        {"picture", static_cast<int>(KeyAnswer::picture)},
    };
    const std::map<std::string, int> bits = {
        {"shift", shift_bit},      {"ctrl", ctrl_bit},          {"alt", alt_bit},
        {"numLock", num_lock_bit}, {"altGraph", alt_graph_bit},
    };
    EXPECT_EQ(script_object(script, "answers"), answers);
    EXPECT_EQ(script_object(script, "modifierBits"), bits);
}

// A key that works on the desktop works in the page.
TEST(KeyTables, BothWindowsKnowTheSameKeys) {
    // SDL has separate symbols for the keypad, so the symbols alone give the desktop's keys. The
    // page's set needs the keypad's places added to its names.
    std::set<Key> desktop;
    for (const auto& [key, symbols] : sdl_symbols()) desktop.insert(key);
    std::set<Key> page;
    for (const auto& [key, names] : web_symbols()) page.insert(key);
    for (const WebKey& entry : keypad_places) page.insert(entry.key);
    EXPECT_EQ(desktop, page);
}

// The page keeps from the browser only the keys a loop of the program
// reads; the rest do what the browser does with them.
TEST(WebKeyTable, ThePageKeepsOnlyTheKeysTheProgramReads) {
    // The two flags are the expected answers of program_reads with true and with false as its
    // second argument. A key with both false is left to the browser.
    struct ReadCase {
        const char* key;
        const char* code;
        int modifiers;
        bool in_data_entry, elsewhere;
    };
    // The same key can go either way: F1 is read outside data entry only, Backspace and Tab within
    // it only, and Shift+Tab in neither. A modifier can also take away a key that is read alone,
    // as with Ctrl+Enter.
    const ReadCase cases[] = {
        {"Enter", "Enter", 0, true, true},
        {"Escape", "Escape", 0, true, true},
        {"F1", "F1", 0, false, true},
        {"ArrowUp", "ArrowUp", 0, false, true},
        {"ArrowLeft", "ArrowLeft", 0, false, true},
        {"ArrowRight", "ArrowRight", ctrl_bit, false, true},  // 0, 116: the theory's t
        {"Backspace", "Backspace", 0, true, false},
        {"Tab", "Tab", 0, true, false},
        {"Tab", "Tab", shift_bit, false, false},
        {"F5", "F5", 0, false, false},
        {"F6", "F6", 0, false, false},
        {"F11", "F11", 0, false, false},
        {"F12", "F12", 0, false, false},
        {"F1", "F1", shift_bit, false, false},
        {"r", "KeyR", ctrl_bit, false, false},
        {"f", "KeyF", ctrl_bit, false, false},
        {"p", "KeyP", ctrl_bit, false, false},
        {"l", "KeyL", ctrl_bit, false, false},
        {"s", "KeyS", ctrl_bit, false, false},
        {"d", "KeyD", ctrl_bit, false, false},
        {"d", "KeyD", alt_bit, false, false},
        {"-", "Minus", ctrl_bit, false, false},
        {"Home", "Home", 0, false, false},
        {"Delete", "Delete", 0, false, false},
        {"Enter", "Enter", ctrl_bit, false, false},
    };
    for (const ReadCase& c : cases) {
        // The key goes the whole way: the browser's names become a press, the press an action, and
        // the action's codes are what program_reads judges. A change in any of the three steps can
        // therefore fail a case.
        const KeyCodes codes = key_action(key_press(c.key, c.code, c.modifiers, false)).codes;
        EXPECT_EQ(program_reads(codes, true), c.in_data_entry) << c.key << " " << c.modifiers << " in data entry";
        EXPECT_EQ(program_reads(codes, false), c.elsewhere) << c.key << " " << c.modifiers << " elsewhere";
    }
}

}  // namespace
}  // namespace obrobka
