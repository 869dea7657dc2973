#pragma once
// The desktop window behind the in-memory screen and keyboard: the one part
// of the program that knows SDL.
//
// The window opens at the first graphics start and stays open to the end;
// while graphics is closed it shows the console. At every key wait it shows
// the current picture (when it changed), then sleeps in the window's event
// wait until a key comes. Keys become codes through the key table
// (keymap.h) and through text input; while Ctrl or Alt is held (AltGr
// apart) the text is not passed on and the table gives the PC's codes.
// The picture is scaled to the part of the window the window system really
// shows, whatever the window manager did with a fullscreen request.
//
// The window's own keys (keymap.h, window_command) give the program no
// codes: Alt+Enter toggles fullscreen; Ctrl+V, Shift+Insert and the middle
// button type the clipboard's text through the paste feed (paste.h), a line
// at each key wait; Ctrl+F5 and PrtScr save the picture (screenshot.h).
// Code 7 beeps through the sound device while there is one (beep_wave.h).
// Only a blink of the text cursor, and the end of a beep, wake the wait
// without an event; a picture is drawn and sent only in the rows that
// changed.
//
// The close button ends the run with status 0, and so do the ending signals
// (end_signals.h), which the program installs before the window opens. Without a window, standard output and the terminal stand
// in for the screen and keyboard (text_screen.h).
//
// The environment: OBROBKA_SCALE=N, the starting scale; OBROBKA_TRACE=FILE,
// a timed line for each key received and each picture presented (trace.h).
// All of it but SDL itself lives in those SDL-free files.

namespace obrobka {

// Makes the window the host of the screen and keyboard.
void use_window();

}  // namespace obrobka
