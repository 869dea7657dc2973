// The program in a browser page: the shell's run behind the page.

#include "host/web/window_web.h"
#include "screen/host.h"
#include "shell/shell.h"

int main() {
    obrobka::use_web_page();
    obrobka::main();
    // The normal end of the run has status 0.
    obrobka::host().end_program(0);
}
