// The program: the shell's run behind the desktop window.

#include "screen/host.h"
#include "screen/window_sdl.h"
#include "shell/shell.h"

int main() {
    obrobka::use_window();
    obrobka::main();
    // The normal end of the run has status 0.
    obrobka::host().end_program(0);
}
