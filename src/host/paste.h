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

// A paste types only where text is read: while line input waits for a line
// (console.h, line_input_waiting). Anywhere else it types nothing, and the
// window beeps once; what is left of a paste when its reading is over (more
// lines than data entry asked for) is dropped the same way. However long a
// paste, it beeps at most once while it is typed.
class PasteFeed {
public:
    // Appends a pasted text (as from paste_codes) to what is still to come;
    // false, with nothing added, when there is no memory for it.
    bool add(std::string_view codes);

    // A paste of a UTF-8 text. Where the program takes tables (the count
    // prompt), a text with two fields or more on some line is a table:
    // typed as the program's keys for it, or refused whole. Anything else
    // is typed as paste_codes gives it. False, with nothing added and the
    // reason, for a table the program refuses, a text that holds a NUL
    // byte, and a paste that cannot be held.
    bool paste(std::string_view utf8, std::string& reason);

    // A data file dropped on the window, typed as the program's keys for
    // its table. False, with nothing added and the reason, when the program
    // takes no table here, a paste is under way or the file is refused.
    bool drop(const std::string& path, std::string& reason);

    // A text that is a table whole (a data file's bytes, a pass brought
    // from outside), typed as a dropped file's table is, with the same
    // refusals.
    bool table(std::string_view text, std::string& reason);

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

    // Whether a paste asked for now is taken: only while line input waits.
    static bool takes_paste();

    // The pasted codes still waiting are dropped, and keys typed behind them
    // go into the keyboard queue. True when some pasted code was dropped.
    bool refuse_rest();

    // At each key wait: a paste whose codes have all been read is over, and
    // one that is not is refused when no line is read (refuse_rest). True
    // when a paste was refused, for the window to beep.
    bool at_key_wait();

    // Whether a beep may sound now: always, but while a paste is typed,
    // where only its first beep does.
    bool beep_allowed();

    void clear() { pending_.clear(); }

    static constexpr std::size_t longest_step = 256;

private:
    // Two bytes a code: a long paste waits here whole.
    struct Code {
        std::uint8_t code = 0;
        bool pasted : 1 = false;
        bool scan : 1 = false;  // the scan code after a key's 0
    };
    static_assert(sizeof(Code) == 2);
    void move_front(std::string& moved);
    // Appends the codes of a pasted text as paste_codes gives them.
    bool add_text(std::string_view utf8);
    // A table brought whole: the keys that read(keys, reason) gives, where
    // the program takes a table and no paste is under way.
    template <typename Read>
    bool take_table(Read read, std::string& reason);
    std::deque<Code> pending_;
    std::string step_;
    bool typing_ = false;
    bool beeped_ = false;
};

}  // namespace obrobka
