#pragma once
// Keys from the terminal, for the run without a window.

#include <cstdint>

namespace obrobka {

// One key from the terminal on descriptor fd, unbuffered and without echo.
// The bytes of a key that sends several (a function key) are all this one
// key. False when fd is no terminal, or gives nothing.
bool read_terminal_key(int fd, std::uint8_t& code);

// Puts back the settings of a terminal that read_terminal_key holds raw at
// this moment; does nothing otherwise. Safe in a signal handler.
void restore_terminal();

}  // namespace obrobka
