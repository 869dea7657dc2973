// Data entry: a blue page framed in white, the count prompt, then one prompt
// per element, x in column 3 and y in column 15, twenty to a page. Replies
// are read with the console's line input, so several numbers on one line
// answer as many prompts.
//
// A reply that cannot serve is refused: the count must be a whole number from
// 0 to 32767, an element a decimal number in the finite single-precision
// range (with a point or a decimal comma: 1,5 is 1.5, since blanks separate
// the numbers of a line), and either must end at a blank or at the end of
// its line. The rest
// of the line is dropped, the refused text is blanked where it was echoed,
// and the same prompt waits again; the values already typed stay.

#include <new>
#include <string>
#include <string_view>

#include "base/numbers.h"
#include "processing/pass.h"
#include "processing/processing.h"
#include "processing/table_entry.h"
#include "screen/console.h"
#include "screen/ramka.h"

namespace obrobka {

namespace {

constexpr int page_entries = 20;

void new_page() {
    clrscr();
    ++processing_state.run.page;
    ramka();
}

// The cell behind a prompt, where its reply is echoed.
struct Prompt {
    int column = 1;
    int row = 1;
};

Prompt prompt_here() { return {wherex(), wherey()}; }

// The length of the text still waiting on the current line, from its first
// character that is not a blank; 0 when a reply needs a new line.
std::size_t waiting_text_length() {
    const std::string& pending = console().pending_input;
    const std::size_t first = pending.find_first_not_of(blanks);
    if (first == std::string::npos) return 0;
    const std::size_t end = pending.find('\n', first);
    return (end == std::string::npos ? pending.size() : end) - first;
}

// A number must not run on into other text: "1x" is no number, nor "1,5"
// as a count.
bool number_ended() {
    const std::string& pending = console().pending_input;
    return pending.empty() || blanks.find(pending.front()) != std::string_view::npos;
}

void refuse(const Prompt& prompt, int refused_from) {
    discard_line();
    if (processing_state.run.echo_page == processing_state.run.page) erase_last_echo(refused_from);
    putch(7);
    gotoxy(prompt.column, prompt.row);
}

// Reads replies at the prompt until one is read whole and accepted.
template <typename Value, typename Scan, typename Accept>
Value read_reply(const Prompt& prompt, Scan scan, Accept accept) {
    for (;;) {
        const std::size_t waiting = waiting_text_length();
        Value value{};
        const bool read = scan(&value) == 1;
        if (waiting == 0) processing_state.run.echo_page = processing_state.run.page;
        if (read && number_ended() && accept(value)) return value;
        // The refused text begins the line typed at this prompt, or stands
        // where the rest of an earlier line began.
        refuse(prompt, waiting == 0 ? 0 : last_echo().length - static_cast<int>(waiting));
    }
}

bool allocate_arrays(std::int16_t count) {
    const auto length = static_cast<std::size_t>(count);
    x = new (std::nothrow) float[length]();
    y = new (std::nothrow) float[length]();
    if (x == nullptr || y == nullptr) {
        release_arrays();
        return false;
    }
    q = count;
    return true;
}

// The count, with its arrays allocated; 0 allocates nothing. A count whose
// arrays cannot be had is refused like one out of range.
std::int16_t read_count() {
    gotoxy(6, 3);
    cprintf("   Vvedit kilkist elementiv y masuvah:");
    const Prompt prompt = prompt_here();
    // A pasted or dropped table types its count here.
    const TableInputScope tables(count_prompt_tables());
    const auto accept = [](long count) {
        if (count < 0 || count > largest_count) return false;
        return count == 0 || allocate_arrays(static_cast<std::int16_t>(count));
    };
    return static_cast<std::int16_t>(read_reply<long>(
        prompt, [](long* value) { return scan_integer(value); }, accept));
}

// The element's text is kept as it was typed; one that cannot be had (no
// memory) is left empty, and the element is given away by its value.
void enter_array(float* array, std::vector<std::string>& texts, int column, char name) {
    try {
        texts.assign(static_cast<std::size_t>(q), std::string());
    } catch (const std::bad_alloc&) {
        texts.clear();
    }
    int n = 2;
    for (int i = 0; i < q; ++i) {
        if (i != 0 && i % page_entries == 0) {
            new_page();
            n = 2;
        }
        ++n;
        gotoxy(column, n + 1);
        cprintf("\n%c[%i]=", name, i + 1);
        const Prompt prompt = prompt_here();
        std::string text;
        array[i] = read_reply<float>(
            prompt, [&text](float* value) { return scan_real(value, &text); },
            [](float value) { return element_in_range(value); });
        if (static_cast<std::size_t>(i) < texts.size()) texts[static_cast<std::size_t>(i)].swap(text);
    }
}

}  // namespace

ProcessingState processing_state;

void reset_processing() {
    release_arrays();
    processing_state.run = ProcessingState::Run{};
}

void release_arrays() {
    delete[] x;
    delete[] y;
    x = nullptr;
    y = nullptr;
    q = 0;
    processing_state.run.x_text = {};
    processing_state.run.y_text = {};
}

bool enter_data() {
    // The page is cleared before white is set, so the cleared cells, and
    // the echo that keeps their colours, take the colour in force before.
    textbackground(9);
    clrscr();
    ++processing_state.run.page;
    textcolor(15);
    ramka();
    const std::int16_t count = read_count();
    if (count == 0) {
        discard_line();
        return false;
    }
    gotoxy(3, 4);
    cprintf("   Vvedit elementu masuviv:");
    enter_array(x, processing_state.run.x_text, 3, 'x');
    // The first page of y is the last page of x.
    enter_array(y, processing_state.run.y_text, 15, 'y');
    // Numbers typed beyond the last element answer nothing, not the next
    // pass's count.
    discard_line();
    return true;
}

}  // namespace obrobka
