// The program: the shell's run behind the desktop window.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "screen/host.h"
#include "screen/window_sdl.h"
#include "shell/batch_report.h"
#include "shell/shell.h"

#ifndef OBROBKA_VERSION
#define OBROBKA_VERSION "unknown"
#endif

namespace {

constexpr const char* help_text =
    "Usage: obrobka [--help | --version]\n"
    "       obrobka --report FILE...\n"
    "\n"
    "The statistical processing of two paired arrays: the mean, dispersion and\n"
    "standard deviation of each, and their coefficient of pair correlation.\n"
    "The program works in the current directory: it shows theory.txt and\n"
    "Welcome.bmp from there and appends its reports to Obrob.txt.\n"
    "Other arguments are ignored.\n"
    "\n"
    "--report FILE...  no window: each data file's pairs (- for standard input)\n"
    "                  appended to Obrob.txt as one report, the same bytes as\n"
    "                  the results screen's copy, with one line on standard\n"
    "                  output for each. A data file holds one pair a line: x and\n"
    "                  y between blanks or beside a tab, a comma or a semicolon\n"
    "                  (a decimal comma beside a semicolon or a tab), and may\n"
    "                  begin with a header line. The first file refused (its\n"
    "                  line and column named) adds nothing and ends the run with\n"
    "                  status 1; the reports before it stay. Status 2: a usage\n"
    "                  error. Example:\n"
    "                    $ obrobka --report anna.csv petro.txt\n"
    "                    anna.csv: 3 pairs, r = 0.988632, strong direct correlation\n"
    "                    petro.txt: 12 pairs, r = -0.509989, medium inverse correlation\n"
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

// obrobka --report FILE...: "-" is standard input, "--" ends the options.
int report(int argc, char** argv, int first) {
    std::vector<std::string> names;
    bool options = true;
    for (int i = first; i < argc; ++i) {
        const std::string argument = argv[i];
        if (options && argument == "--") {
            options = false;
        } else if (options && argument.size() > 1 && argument.front() == '-') {
            std::fprintf(stderr, "obrobka: --report takes data files, not %s (obrobka --help)\n", argv[i]);
            return 2;
        } else {
            names.push_back(argument);
        }
    }
    if (names.empty()) {
        std::fprintf(stderr, "obrobka: --report needs at least one data file (obrobka --help)\n");
        return 2;
    }
    return obrobka::report_files(names, stdout, stderr);
}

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
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--report") == 0) return report(argc, argv, i + 1);
    }
    obrobka::use_window();
    obrobka::main();
    // The normal end of the run has status 0.
    obrobka::host().end_program(0);
}
