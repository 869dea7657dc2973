// The program: the shell's run behind the desktop window.

#include <cstdio>
#include <cstring>

#include "screen/host.h"
#include "screen/window_sdl.h"
#include "shell/shell.h"

#ifndef OBROBKA_VERSION
#define OBROBKA_VERSION "unknown"
#endif

namespace {

constexpr const char* help_text =
    "Usage: obrobka [--help | --version]\n"
    "\n"
    "The statistical processing of two paired arrays: the mean, dispersion and\n"
    "standard deviation of each, and their coefficient of pair correlation.\n"
    "The program works in the current directory: it shows theory.txt and\n"
    "Welcome.bmp from there and appends its reports to Obrob.txt.\n"
    "Other arguments are ignored.\n"
    "\n"
    "Window keys:\n"
    "  Alt+Enter              fullscreen on and off\n"
    "  Ctrl+V, Shift+Insert   type the clipboard's text (Esc stops a long paste)\n"
    "  middle mouse button    type the selected text\n"
    "  Ctrl+F5, PrtScr        save the picture as obrobka-YYYYMMDD-HHMMSS.png\n"
    "\n"
    "Environment:\n"
    "  OBROBKA_SCALE=N        the window's starting scale, 1 to 16\n"
    "                         (default: the largest that fits the desktop)\n"
    "  OBROBKA_TRACE=FILE     a timestamp for each key received and each\n"
    "                         picture presented\n";

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(help_text, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("obrobka %s\n", OBROBKA_VERSION);
            return 0;
        }
    }
    obrobka::use_window();
    obrobka::main();
    // The normal end of the run has status 0.
    obrobka::host().end_program(0);
}
