#pragma once
// Pasting: the clipboard's text typed into the keyboard queue.
//
// The text becomes key codes once (paste_codes) and waits in a feed. The
// window hands the feed one line at each key wait, so that the program reads
// a long paste at its own speed while the window still sees the keyboard
// between lines: Esc then stops what is left of the paste. Keys typed while
// a paste is under way queue up behind it, so nothing is lost or reordered.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace obrobka {

// A UTF-8 text as the keys that type it: each character its code page 866
// code, every line end (CR LF, LF or CR alone) one Enter, a tab or a
// no-break space a blank. Characters with no code, control characters and
// malformed bytes are dropped, so that a pasted text never acts as a
// control key.
std::string paste_codes(std::string_view utf8);

// The same for typed text: its characters' codes, control characters dropped.
std::string text_codes(std::string_view utf8);

class PasteFeed {
public:
    // Appends a pasted text (as from paste_codes) to what is still to come.
    void add(std::string_view codes);

    // The codes of one key press: straight into the keyboard queue when no
    // paste is under way; else Esc drops the rest of the paste (and is
    // itself dropped), and any other key waits behind the paste.
    void key(const std::uint8_t* codes, int count);

    // True while codes of a paste wait to be typed.
    bool active() const { return !pending_.empty(); }

    // Moves the next line of the paste, its Enter included (at most
    // longest_step codes of a longer line), into the keyboard queue.
    // Returns the codes it moved (valid until the next call).
    const std::string& feed();

    void clear() { pending_.clear(); }

    static constexpr std::size_t longest_step = 256;

private:
    std::deque<std::uint8_t> pending_;
    std::string step_;
};

}  // namespace obrobka
