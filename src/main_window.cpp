// The desktop window's program: the shell behind the SDL window. obrobka
// (main.cpp) reads the command line and starts this program in its place
// for a run with a window, so that a run without one (--report, --plot,
// --help) never loads SDL and the window system's libraries.

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

#include "base/end_signals.h"
#include "base/own_path.h"
#include "host/sdl/window_sdl.h"
#include "screen/host.h"
#include "shell/shell.h"

namespace {

// The folder of the shipped files as installed: share/obrobka of the tree
// this program's libexec/obrobka folder is in, wherever the tree was
// installed (the package's /usr, make install's PREFIX); empty when there
// is none, as for the program in the build folder.
std::string installed_shipped_folder() {
    const std::string program = obrobka::own_path();
    if (program.empty()) return {};
    const std::string folder = program.substr(0, program.rfind('/') + 1) + OBROBKA_SHIPPED_FROM_WINDOW;
    char* real = ::realpath(folder.c_str(), nullptr);
    if (real == nullptr) return {};
    const std::string found = real;
    std::free(real);
    return found;
}

}  // namespace

// obrobka-window [FILE]: FILE, a data file opened with the program, is
// typed at the count prompt as a dropped file's table is, or refused at the
// menu with its reason in the title.
int main(int argc, char** argv) {
    obrobka::catch_end_signals();
    try {
        obrobka::use_window();
        if (argc > 1) {
            std::string table;
            std::string reason;
            obrobka::opened_file_table(argv[1], table, reason);
            obrobka::open_in_window(argv[1], std::move(table), std::move(reason));
        }
        obrobka::main(installed_shipped_folder());
    } catch (const std::bad_alloc& error) {
        // What could not be had is told; nothing of the user's is open.
        std::fprintf(stderr, "obrobka: out of memory (%s)\n", error.what());
        return 1;
    }
    // The normal end of the run has status 0.
    obrobka::host().end_program(0);
}
