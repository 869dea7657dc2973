// The desktop window's program: the shell behind the SDL window. obrobka
// (main.cpp) reads the command line and starts this program in its place
// for a run with a window, so that a run without one (--report, --help)
// never loads SDL and the window system's libraries.

#include <cstdio>
#include <new>

#include "base/end_signals.h"
#include "host/sdl/window_sdl.h"
#include "screen/host.h"
#include "shell/shell.h"

int main() {
    obrobka::catch_end_signals();
    try {
        obrobka::use_window();
        obrobka::main();
    } catch (const std::bad_alloc& error) {
        // What could not be had is told; nothing of the user's is open.
        std::fprintf(stderr, "obrobka: out of memory (%s)\n", error.what());
        return 1;
    }
    // The normal end of the run has status 0.
    obrobka::host().end_program(0);
}
