#pragma once
// The desktop window behind the in-memory screen and keyboard: the one part
// of the program that knows SDL.
//
// The window opens at the first graphics start and stays open to the end;
// while graphics is closed it shows the console. At every key wait it shows
// the current picture (when it changed), then sleeps in the window's event
// wait until a key comes. Keys become codes through the key table
// (keymap.h) and through text input.
//
// Without a window, standard output stands in for the screen: each key wait
// writes the console text printed since the previous wait, as UTF-8, and
// then reads one key from the terminal. That wait only ever comes after a
// failed graphics start, so when standard input is no terminal, or ends,
// the run ends with that failure's status, 1.
//
// The environment: OBROBKA_SCALE=N, the starting scale; OBROBKA_TRACE=FILE,
// a line with a monotonic time in nanoseconds for each key received
// ("key <ns> <codes>") and each picture presented ("present <ns>").

namespace obrobka {

// Makes the window the host of the screen and keyboard.
void use_window();

}  // namespace obrobka
