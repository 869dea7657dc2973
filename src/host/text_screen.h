#pragma once
// Without a window, standard output stands in for the screen: each key wait
// writes the console text printed since the previous wait, as UTF-8, and
// then reads one key from the terminal. That wait only ever comes after a
// failed graphics start, so when standard input is no terminal, or ends,
// the run ends with that failure's status.

#include <cstdio>
#include <string>

namespace obrobka {

// The console text written from one cursor position up to another, row ends
// as line ends with the blanks before them dropped (but for rows filled to
// the last column, which wrapped), in UTF-8.
std::string console_text(int from_x, int from_y, int to_x, int to_y);

class TextScreen {
public:
    // What is on the console now counts as shown.
    TextScreen();

    // Writes to out what the console gained since the last wait, then reads
    // one key from the terminal on in_fd into the keyboard queue. False when
    // no key can be had.
    bool wait_for_key(std::FILE* out, int in_fd);

private:
    int shown_x_ = 1;
    int shown_y_ = 1;
};

}  // namespace obrobka
