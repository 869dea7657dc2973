/*
 * Turns UTF-8 text into code page 866 key codes and passes them to the keyboard queue in small
 * steps. Pasted codes and keys typed behind them share one queue, pending_, where a flag tells
 * them apart. Codes join at the back through add_text, add or key, and feed takes up to a line
 * from the front. At a key wait, at_key_wait lets the paste go on, drops it, or, with the queue
 * empty, ends it.
 */
#include "host/paste.h"

#include <new>
#include <optional>

#include "base/cp866.h"
#include "screen/console.h"
#include "screen/keyboard.h"
#include "screen/table_input.h"

namespace obrobka {

namespace {

constexpr char32_t no_break_space = 0xA0;

constexpr const char* no_memory = "not enough memory to hold the paste";

bool is_control(std::uint8_t code) { return code < 32 || code == 127; }

// The code of one character; none when it has none or is a control code
// (code page 866 gives the PC's glyphs for those, such as U+266A for 13).
std::optional<char> character_code(char32_t code_point) {
    const auto code = unicode_to_cp866(code_point);
    if (!code || is_control(*code)) return std::nullopt;
    return static_cast<char>(*code);
}

// Gives each code of the keys that type a pasted text to out.
template <typename Out>
void for_each_paste_code(std::string_view utf8, Out out) {
    while (!utf8.empty()) {
        const Utf8Step step = decode_utf8(utf8);
        // Taken off before the switch, so that the CR case sees the byte behind it: "a\r\n\r\nb"
        // gives a, Enter, Enter, b. A step has to take at least one byte, or the loop would not
        // end.
        utf8.remove_prefix(step.length);
        switch (step.code_point) {
            case U'\r':
                // CR LF is one line end.
                if (!utf8.empty() && utf8.front() == '\n') utf8.remove_prefix(1);
                out(static_cast<char>(key_enter));
                break;
            case U'\n':
                out(static_cast<char>(key_enter));
                break;
            case U'\t':
            case no_break_space:
                out(' ');
                break;
            case malformed_utf8:
                break;
            default:
                if (const std::optional<char> code = character_code(step.code_point)) out(*code);
                break;
        }
    }
}

}  // namespace

std::string paste_codes(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for_each_paste_code(utf8, [&out](char code) { out.push_back(code); });
    return out;
}

std::string text_codes(std::string_view utf8) {
    std::string out;
    while (!utf8.empty()) {
        const Utf8Step step = decode_utf8(utf8);
        utf8.remove_prefix(step.length);
        if (step.code_point == malformed_utf8) continue;
        if (const std::optional<char> code = character_code(step.code_point)) out.push_back(*code);
    }
    return out;
}

bool PasteFeed::paste(std::string_view utf8, std::string& reason) {
    try {
        std::string keys;
        TableAnswer answer = TableAnswer::not_a_table;
        if (table_input() != nullptr) answer = table_input()->pasted(utf8, !pending_.empty(), keys, reason);
        if (answer == TableAnswer::refused) return false;
        if (answer == TableAnswer::not_a_table) {
            // A text with a NUL byte is no typed text (binary data,
            // UTF-16): refused whole, never typed in part.
            if (utf8.find('\0') != std::string_view::npos) {
                reason = "the text holds a NUL byte: it is binary data or UTF-16, not text";
                return false;
            }
            // Straight into the feed: a long text is held once, as codes.
            if (add_text(utf8)) return true;
            reason = no_memory;
            return false;
        }
        if (add(keys)) return true;
    } catch (const std::bad_alloc&) {
    }
    reason = no_memory;
    return false;
}

// The shared part of drop and table. When read fails, the reason is left to it: the callers'
// lambdas hold the same reason by reference. Nothing joins the queue until read has succeeded.
template <typename Read>
bool PasteFeed::take_table(Read read, std::string& reason) {
    if (table_input() == nullptr) {
        reason = "a data file is taken only at the count prompt of data entry";
        return false;
    }
    if (!pending_.empty()) {
        reason = "a paste is still being typed";
        return false;
    }
    std::string keys;
    if (!read(*table_input(), keys)) return false;
    if (add(keys)) return true;
    reason = no_memory;
    return false;
}

bool PasteFeed::drop(const std::string& path, std::string& reason) {
    return take_table([&](const TableInput& input, std::string& keys) { return input.dropped(path, keys, reason); },
                      reason);
}

bool PasteFeed::table(std::string_view text, std::string& reason) {
    return take_table([&](const TableInput& input, std::string& keys) { return input.whole(text, keys, reason); },
                      reason);
}

bool PasteFeed::add(std::string_view codes) {
    if (codes.empty()) return true;
    const std::size_t before = pending_.size();
    try {
        for (const char code : codes) pending_.push_back({static_cast<std::uint8_t>(code), true});
    } catch (const std::bad_alloc&) {
        // Cuts off the codes this call had added and leaves those already waiting, so a failed
        // paste is never typed in part.
        pending_.resize(before);
        return false;
    }
    // While an earlier paste is still being typed, its one beep counts for these codes too;
    // otherwise the new paste gets its own.
    if (!typing_) beeped_ = false;
    return true;
}

bool PasteFeed::add_text(std::string_view utf8) {
    const std::size_t before = pending_.size();
    try {
        for_each_paste_code(utf8, [this](char code) { pending_.push_back({static_cast<std::uint8_t>(code), true}); });
    } catch (const std::bad_alloc&) {
        pending_.resize(before);
        return false;
    }
    if (!typing_) beeped_ = false;
    return true;
}

void PasteFeed::key(const std::uint8_t* codes, int count) {
    if (count <= 0) return;
    if (pending_.empty()) {
        push_press(codes, static_cast<std::size_t>(count));
        return;
    }
    // Esc counts here only as a press of one code; the same value inside a longer sequence is
    // queued. typing_ is left for the next at_key_wait to reset.
    if (count == 1 && codes[0] == key_escape) {
        pending_.clear();
        return;
    }
    for (int i = 0; i < count; ++i) {
        // Marks the second half of a two-code key. Codes 0, 72 queue 72 as a scan code; in 0, 0, 5
        // the second 0 is the scan code, so the 5 stands alone.
        const bool scan = i > 0 && codes[i - 1] == 0 && !pending_.back().scan;
        pending_.push_back({codes[i], false, scan});
    }
}

// Moves the code at the front, with the scan code behind a 0 of a key.
void PasteFeed::move_front(std::string& moved) {
    // Needs a code waiting. A 0 and its scan code go together, so neither a step's end nor a
    // refusal can split a key.
    const Code front = pending_.front();
    pending_.pop_front();
    moved.push_back(static_cast<char>(front.code));
    if (front.code == 0 && !pending_.empty() && pending_.front().scan) {
        moved.push_back(static_cast<char>(pending_.front().code));
        push_scan(pending_.front().code);
        pending_.pop_front();
        return;
    }
    push_key(front.code);
}

const std::string& PasteFeed::feed() {
    step_.clear();
    if (!pending_.empty()) typing_ = true;
    while (!pending_.empty() && step_.size() < longest_step) {
        // Looked at before the move, which takes the code off the queue. A two-code key begun at
        // 255 codes still goes out whole.
        const bool enter = pending_.front().code == key_enter;
        move_front(step_);
        if (enter) break;
    }
    return step_;
}

bool PasteFeed::takes_paste() { return line_input_waiting(); }

bool PasteFeed::at_key_wait() {
    if (pending_.empty()) {
        // The paste ends here and not when feed empties the queue, since the codes fed last may
        // still have been unread then.
        typing_ = false;
        return false;
    }
    return !takes_paste() && refuse_rest();
}

bool PasteFeed::refuse_rest() {
    bool dropped = false;
    std::string moved;
    while (!pending_.empty()) {
        if (pending_.front().pasted) {
            dropped = true;
            pending_.pop_front();
        } else {
            // Typed keys keep their order: pasted a, typed x, pasted b leaves x in the keyboard
            // queue and returns true.
            move_front(moved);
        }
    }
    return dropped;
}

bool PasteFeed::beep_allowed() {
    if (!typing_) return true;
    if (beeped_) return false;
    beeped_ = true;
    return true;
}

}  // namespace obrobka
