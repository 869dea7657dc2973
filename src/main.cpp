// The program: the command line, and --report and --plot without a window.
// A run with the window is the program obrobka-window (main_window.cpp),
// started in this one's place (the same process), so that a run without one
// loads no window library and starts as fast as a small tool.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "base/end_signals.h"
#include "base/own_path.h"
#include "host/png/screenshot.h"
#include "shell/batch_report.h"

#ifndef OBROBKA_VERSION
#define OBROBKA_VERSION "unknown"
#endif
// Where the window's program is installed, from the folder of this one.
#ifndef OBROBKA_WINDOW_FROM_BIN
#define OBROBKA_WINDOW_FROM_BIN "."
#endif

namespace {

constexpr const char* help_text =
    "Usage: obrobka [--whole-pixels] [--] [FILE]\n"
    "       obrobka [-h | --help | -V | --version]\n"
    "       obrobka --report FILE...\n"
    "       obrobka --plot FILE...\n"
    "\n"
    "The statistical processing of two paired arrays: the mean, dispersion and\n"
    "standard deviation of each, and their coefficient of pair correlation.\n"
    "The program works in the current directory: it appends its reports to\n"
    "Obrob.txt there, and shows the theory.txt and Welcome.bmp found there, or\n"
    "where there are none, the copies installed with it (/usr/share/obrobka\n"
    "for the package). obrobka-launcher starts it in ~/.local/share/obrobka,\n"
    "where the desktop menu's entry keeps its reports.\n"
    "\n"
    "FILE              the window opens with this data file's pass typed (as a\n"
    "                  file dropped at the count prompt: through the welcome\n"
    "                  picture and the menu, then its count, every x and every\n"
    "                  y) and its results shown; a file that gives no pass\n"
    "                  leaves the window at the menu, its reason in the title\n"
    "--whole-pixels    the window shows the picture in whole pixels only, each\n"
    "                  picture pixel a square of the largest whole number of\n"
    "                  screen pixels that fits, black around it (as\n"
    "                  OBROBKA_WHOLE_PIXELS=1); by default the picture fills\n"
    "                  the window's largest 4:3 box, sharp\n"
    "-h, --help        this text\n"
    "-V, --version     the version\n"
    "--report FILE...  no window: each data file's pairs (- for standard input)\n"
    "                  appended to Obrob.txt as one report, the same bytes as\n"
    "                  the results screen's copy, with one line on standard\n"
    "                  output for each, and the results file named on standard\n"
    "                  error. A data file holds one pair a line: x and y\n"
    "                  between blanks or beside a tab, a comma or a semicolon\n"
    "                  (a decimal comma beside a semicolon or a tab), and may\n"
    "                  begin with a header line. The first file refused (its\n"
    "                  line and column named) adds nothing and ends the run with\n"
    "                  status 1; the reports before it stay. Status 2: a usage\n"
    "                  error (an unknown option among them). Example:\n"
    "                    $ obrobka --report anna.csv petro.txt\n"
    "                    anna.csv: 3 pairs, r = 0.988632, strong direct correlation\n"
    "                    petro.txt: 12 pairs, r = -0.509989, medium inverse correlation\n"
    "--plot FILE...    no window: each data file's correlation field, as the key\n"
    "                  g of the results screen shows it (the pairs, the least-\n"
    "                  squares line y = a + b*x, n, r, a and b), saved as a PNG\n"
    "                  beside it named after it (anna.csv: anna.png). An existing\n"
    "                  picture is never replaced: that file fails. Statuses as\n"
    "                  for --report. Example:\n"
    "                    $ obrobka --plot anna.csv\n"
    "                    anna.csv: 3 pairs, r = 0.988632, drawn in anna.png\n"
    "\n"
    "At the results screen, g shows the correlation field; any key goes back.\n"
    "\n"
    "Window keys:\n"
    "  Alt+Enter              fullscreen on and off\n"
    "  Ctrl+V, Shift+Insert   type the clipboard's text (Esc stops a long paste);\n"
    "                         at the count prompt a two-column table types its\n"
    "                         count, every x, then every y\n"
    "  middle mouse button    type the selected text\n"
    "  a file dropped         at the count prompt: its table, as a paste\n"
    "  Ctrl+F5, PrtScr        save the picture as obrobka-YYYYMMDD-HHMMSS.png\n"
    "\n"
    "Environment:\n"
    "  OBROBKA_SCALE=N        the window's starting scale, 1 to 16, at most the\n"
    "                         largest that fits the desktop (the default)\n"
    "  OBROBKA_WHOLE_PIXELS=1 the picture in whole pixels only (--whole-pixels);\n"
    "                         0 or unset: sharp, filling the window\n"
    "  OBROBKA_TRACE=FILE     a timestamp for each key received and each\n"
    "                         picture presented\n"
    "\n"
    "See man obrobka\n";

// obrobka --report FILE... and obrobka --plot FILE...: "--" ends the
// options; "-" is standard input for a report, and refused for a picture,
// which is named after its file.
int data_files(const char* option, int argc, char** argv, int first) {
    const bool plot = std::strcmp(option, "--plot") == 0;
    std::vector<std::string> names;
    bool options = true;
    for (int i = first; i < argc; ++i) {
        const std::string argument = argv[i];
        if (options && argument == "--") {
            options = false;
        } else if (options && argument.size() > 1 && argument.front() == '-') {
            std::fprintf(stderr, "obrobka: %s takes data files, not %s (obrobka --help)\n", option, argv[i]);
            return 2;
        } else if (plot && argument == "-") {
            std::fprintf(stderr,
                         "obrobka: --plot names each picture after its data file, so it takes no standard input "
                         "(obrobka --help)\n");
            return 2;
        } else {
            names.push_back(argument);
        }
    }
    if (names.empty()) {
        std::fprintf(stderr, "obrobka: %s needs at least one data file (obrobka --help)\n", option);
        return 2;
    }
    // A signal ends the reports or the pictures only once the lines of those
    // that landed are out, with the status a shell gives it.
    obrobka::defer_endings();
    if (plot) return obrobka::plot_files(names, stdout, stderr, obrobka::save_canvas_as);
    return obrobka::report_files(names, stdout, stderr);
}

// A closed descriptor 0, 1 or 2 is opened on /dev/null before anything else
// opens a file: else the next file opened (the display's connection) would
// take its number, and a message meant for standard error would go into it.
void open_closed_standard_descriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int null = ::open("/dev/null", O_RDWR);
        if (null < 0) ::_exit(1);
        if (null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

// Standard output closed and checked, as a shell pipeline expects: text that
// could not be written is an error, not a success.
int close_standard_output() {
    const bool failed = std::ferror(stdout) != 0;
    if (std::fclose(stdout) != 0 || failed) {
        std::fprintf(stderr, "obrobka: write error: %s\n", failed ? "output lost" : std::strerror(errno));
        return 1;
    }
    return 0;
}

// Starts the window's program in this process's place, with the same
// arguments: from this program's folder (the build tree), else from where
// it is installed. Returns only when it cannot be started, having said
// which paths were tried and why each failed.
int start_window(char** argv) {
    const std::string self = obrobka::own_path();
    if (self.empty()) {
        std::fprintf(stderr,
                     "obrobka: the window's program cannot be found: this program's own path is unknown (no "
                     "/proc/self/exe, and it was started by a relative name); start it by its full path\n");
        return 1;
    }
    const std::string folder = self.substr(0, self.rfind('/'));
    const std::string candidates[] = {folder + "/obrobka-window",
                                      folder + "/" OBROBKA_WINDOW_FROM_BIN "/obrobka-window"};
    std::string tried;
    for (const std::string& program : candidates) {
        ::execv(program.c_str(), argv);
        tried += (tried.empty() ? "" : "; ") + program + ": " + std::strerror(errno);
    }
    std::fprintf(stderr, "obrobka: the window's program cannot be started: %s\n", tried.c_str());
    return 1;
}

bool is(const char* argument, const char* short_name, const char* long_name) {
    return std::strcmp(argument, short_name) == 0 || std::strcmp(argument, long_name) == 0;
}

// A usage error: one line on standard error, status 2, and no window.
int usage_error(const char* what, const char* argument) {
    std::fprintf(stderr, "obrobka: %s %s. See obrobka --help\n", what, argument);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    open_closed_standard_descriptors();
    obrobka::catch_end_signals();
    // Help and version win wherever they stand before a "--".
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (is(argv[i], "-h", "--help")) {
            std::fputs(help_text, stdout);
            return close_standard_output();
        }
        if (is(argv[i], "-V", "--version")) {
            std::printf("obrobka %s\n", OBROBKA_VERSION);
            return close_standard_output();
        }
    }
    try {
        // --report and --plot take the rest, as the only command.
        if (argc > 1 && (std::strcmp(argv[1], "--report") == 0 || std::strcmp(argv[1], "--plot") == 0)) {
            const int status = data_files(argv[1], argc, argv, 2);
            return status == 0 ? close_standard_output() : status;
        }
        // The window: [--whole-pixels] [--] [FILE].
        int first = 1;
        if (argc > 1 && std::strcmp(argv[1], "--whole-pixels") == 0) {
            // Told to the window as the variable.
            ::setenv("OBROBKA_WHOLE_PIXELS", "1", 1);
            first = 2;
        }
        const char* file = nullptr;
        bool options = true;
        for (int i = first; i < argc; ++i) {
            if (options && std::strcmp(argv[i], "--") == 0) {
                options = false;
            } else if (options && argv[i][0] == '-' && argv[i][1] != '\0') {
                return usage_error(i == 1 ? "unknown option" : "unexpected argument", argv[i]);
            } else if (std::strcmp(argv[i], "-") == 0) {
                std::fprintf(stderr,
                             "obrobka: the window opens a data file by its name, not standard input "
                             "(obrobka --report - reads it). See obrobka --help\n");
                return 2;
            } else if (file != nullptr) {
                std::fprintf(stderr,
                             "obrobka: the window opens one data file, not also %s (obrobka --report takes "
                             "several). See obrobka --help\n",
                             argv[i]);
                return 2;
            } else {
                file = argv[i];
            }
        }
        std::fflush(nullptr);
        char* window_argv[] = {argv[0], const_cast<char*>(file), nullptr};
        return start_window(window_argv);
    } catch (const std::bad_alloc& error) {
        // What could not be had is told; nothing of the user's is open.
        std::fprintf(stderr, "obrobka: out of memory (%s)\n", error.what());
        return 1;
    }
}
