#include "host/terminal.h"

#include <cerrno>
#include <csignal>

#include <termios.h>
#include <unistd.h>

#include "base/end_signals.h"

namespace obrobka {

namespace {

// The terminal while a key is read from it raw, all in one place: its
// descriptor (-1 when no key is being read) and its settings, to be put back.
struct TerminalState {
    termios saved{};
    volatile std::sig_atomic_t fd = -1;
};
TerminalState state;

}  // namespace

bool read_terminal_key(int fd, std::uint8_t& code) {
    if (isatty(fd) == 0) return false;
    if (tcgetattr(fd, &state.saved) != 0) return false;
    // An ending while the key is awaited puts the terminal back.
    at_ending(restore_terminal);
    termios raw = state.saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    state.fd = fd;
    tcsetattr(fd, TCSANOW, &raw);
    unsigned char byte = 0;
    ssize_t got = 0;
    do {
        got = read(fd, &byte, 1);
    } while (got < 0 && errno == EINTR);
    tcflush(fd, TCIFLUSH);
    tcsetattr(fd, TCSANOW, &state.saved);
    state.fd = -1;
    if (got != 1) return false;
    code = byte;
    return true;
}

void restore_terminal() {
    const int fd = state.fd;
    if (fd >= 0) tcsetattr(fd, TCSANOW, &state.saved);
}

}  // namespace obrobka
