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
// The window's own keys (keymap.h, window_command) give the program no
// codes: Alt+Enter toggles fullscreen; Ctrl+V, Shift+Insert and the middle
// button type the clipboard's text through the paste feed (paste.h), a line
// at each key wait; Ctrl+F5 and PrtScr save the picture (screenshot.h).
// Code 7 beeps through the sound device while there is one. Only a blink
// of the text cursor, and the end of a beep, wake the wait without an event;
// a picture is drawn and sent only in the rows that changed.
//
// The close button, SIGINT and SIGTERM end the run with status 0: at a key
// wait at once, elsewhere at the next one.
//
// Without a window, standard output stands in for the screen: each key wait
// writes the console text printed since the previous wait, as UTF-8, and
// then reads one key from the terminal. That wait only ever comes after a
// failed graphics start, so when standard input is no terminal, or ends,
// the run ends with that failure's status, 1.
//
// The environment: OBROBKA_SCALE=N, the starting scale; OBROBKA_TRACE=FILE,
// a line with a monotonic time in nanoseconds for each key received
// ("key <ns> <codes>"; a pasted line is one such key) and each picture
// presented ("present <ns>"). Nothing is written when it is not set.

namespace obrobka {

// Makes the window the host of the screen and keyboard.
void use_window();

}  // namespace obrobka
