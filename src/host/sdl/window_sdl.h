#pragma once
// The desktop window behind the in-memory screen and keyboard: with the
// other files of this folder, the one part of the program that knows SDL.
//
// The window opens at the first graphics start and stays open to the end;
// while graphics is closed it shows the console. Its key waits are the key
// wait of every window (host/key_wait.h: the picture when it changed, the
// paste's turn, the blink, the beep's throttle, the trace), which it drives
// through SDL's event wait, its window surface and its sound device; only a
// blink of the text cursor, and the end of a beep, wake the wait without an
// event. Keys become codes through the key table (sdl_keys.h, keymap.h) and
// through text input; while Ctrl or Alt is held (AltGr apart) the text is
// not passed on and the table gives the PC's codes. The picture is placed
// and scaled by the rule of every window (scaler.h: the largest 4:3 box,
// sharp, or in whole pixels) in the part of the window the window system
// really shows, whatever the window manager did with a fullscreen request or
// a resize (x11_window.h).
//
// The window's own keys (keymap.h, window_command) give the program no
// codes: Alt+Enter toggles fullscreen; Ctrl+V, Shift+Insert and the middle
// button type the clipboard's text through the paste feed (paste.h), a line
// at each key wait; Ctrl+F5 and PrtScr save the picture (screenshot.h).
// Code 7 beeps through the sound device while there is one (sdl_beeper.h).
//
// The close button ends the run with status 0, and so do the ending signals
// (end_signals.h), which the program installs before the window opens.
// Without a window, standard output and the terminal stand in for the
// screen and keyboard (text_screen.h).
//
// The environment: OBROBKA_SCALE=N, the starting scale; OBROBKA_WHOLE_PIXELS=1,
// the picture in whole pixels only (obrobka --whole-pixels); OBROBKA_TRACE=FILE,
// a timed line for each key received and each picture presented (trace.h).

#include <string>

namespace obrobka {

// Makes the window the host of the screen and keyboard.
void use_window();

// A pass brought from outside (a data file opened with the program), typed
// from the welcome picture on through the program's own screens once the
// window is up (host/key_wait.h): name as it is told, table the table's
// text, refusal why it is refused (then the run stops at the menu, telling
// it in the title).
void open_in_window(const std::string& name, std::string table, std::string refusal);

}  // namespace obrobka
