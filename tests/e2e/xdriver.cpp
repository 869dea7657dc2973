/*
 * Runs a graphical program as a child process on a private Xvfb server, feeds it keys, clicks,
 * pastes and drops, and reads back what it did from the window's pixels and from a trace file the
 * program writes. A Session prepares its files when constructed; start() then launches the
 * program, connects, finds and focuses the window, and waits for the first picture, and input
 * comes after that. Methods that send keys raise keys_sent_, and settle() and wait_arrived()
 * compare it with the "key " lines of the trace. Waits are polling loops with a deadline that end
 * in a DriverError carrying the program's output. Shots become text by undoing the window's
 * vertical scaling and looking up each cell's pixels in the console font.
 */
#include "xdriver.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <unordered_map>

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "clipboard_owner.h"
#include "host/paste.h"
#include "host/png/png_image.h"
#include "host/scaler.h"
#include "screen/font.h"
#include "screen/palette.h"
#include "support/shortcuts.h"

namespace obrobka::e2e {

namespace fs = std::filesystem;

namespace {

// The text screen is 80 * 8 = 640 pixels wide but only 25 * 16 = 400 high, so the window stretches
// 400 rows over 480 and a text row cannot be found by multiplying by the cell height alone.
constexpr int screen_width = 640;
constexpr int screen_height = 480;
constexpr int text_columns = 80;
constexpr int text_rows = 25;
constexpr int cell_width = 8;
constexpr int cell_height = 16;

void pause_briefly(std::chrono::milliseconds how_long = 5ms) { std::this_thread::sleep_for(how_long); }

std::string errno_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// X errors are expected now and then (the window goes away while it is
// looked at); the default handler would end the test binary.
int note_x_error(Display*, XErrorEvent*) { return 0; }

// Ends a child started by the driver, politely first.
void end_child(pid_t pid, int first_signal) {
    // kill() takes 0 and -1 as a process group and as all reachable processes, so an unset pid
    // must stop here.
    if (pid <= 0) return;
    kill(pid, first_signal);
    // Polls for up to five seconds instead of blocking in waitpid, so a child that ignores the
    // first signal cannot hang the tests. Reaping it here also leaves no zombie behind.
    const auto deadline = Clock::now() + 5s;
    while (Clock::now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        pause_briefly();
    }
    // SIGKILL cannot be caught or ignored, so the blocking wait that follows comes to an end.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Turns a waitpid status into words for error messages, such as "exit status 3" or "signal 11"
// followed by the signal's description.
std::string describe_status(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("signal ") + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    return "status " + std::to_string(status);
}

// A linear search for an exact colour, so the lowest index wins if two entries are equal. No value
// means the pixel has a colour outside the palette, as smoothing would give.
std::optional<int> palette_index(std::uint32_t rgb) {
    for (std::size_t i = 0; i < palette_rgb.size(); ++i) {
        if (palette_rgb[i] == rgb) return static_cast<int>(i);
    }
    return std::nullopt;
}

// For each of the text screen's 400 rows, one row of the 480 shown that
// the window's scaler fills from it.
const std::array<int, 400>& text_row_sources() {
    // Built once, on the first call, by running the window's own scaler on a marked picture. The
    // rows found therefore follow the scaler's real rounding instead of a copy of its arithmetic.
    static const std::array<int, 400> rows = [] {
        // Each source row carries its number, in base 16, in its first three pixels.
        Picture marked;
        marked.width = screen_width;
        marked.height = text_rows * cell_height;
        marked.graphics = false;
        marked.pixels.assign(static_cast<std::size_t>(marked.width) * marked.height, 0);
        for (int row = 0; row < marked.height; ++row) {
            auto* line = &marked.pixels[static_cast<std::size_t>(row) * marked.width];
            // Row 300, for example, gets the digits 12, 2 and 1, read back below as 12 + 16 * 2 +
            // 256 * 1 = 300. This needs the palette colours used as digits to differ from each
            // other.
            line[0] = static_cast<std::uint8_t>(row % 16);
            line[1] = static_cast<std::uint8_t>(row / 16 % 16);
            line[2] = static_cast<std::uint8_t>(row / 256);
        }
        // The width is the same before and after scaling, so the three digits are looked for in
        // columns 0 to 2 of each shown row.
        std::vector<std::uint32_t> shown(static_cast<std::size_t>(screen_width) * screen_height);
        testing::scale_picture(marked, shown.data(), screen_width, screen_height, screen_width);
        std::array<int, 400> found{};
        found.fill(-1);
        for (int y = 0; y < screen_height; ++y) {
            const auto low = palette_index(shown[static_cast<std::size_t>(y) * screen_width]);
            const auto middle = palette_index(shown[static_cast<std::size_t>(y) * screen_width + 1]);
            const auto high = palette_index(shown[static_cast<std::size_t>(y) * screen_width + 2]);
            // A shown row with a colour outside the palette, such as a blend of two source rows,
            // names no single source row and is passed over.
            if (!low || !middle || !high) continue;
            const int source = *low + 16 * *middle + 256 * *high;
            // The first shown row that carries a source row is kept; with 480 rows for 400, some
            // source rows appear more than once. The bound guards the array, since three digits
            // can spell numbers up to 4095.
            if (source < 400 && found[static_cast<std::size_t>(source)] < 0)
                found[static_cast<std::size_t>(source)] = y;
        }
        for (const int y : found) {
            // read_text() indexes the shot with these rows without checking them, so a source row
            // that was not found has to stop the run here.
            if (y < 0) throw DriverError("the window's scaler hides a row of the text screen");
        }
        return found;
    }();
    return rows;
}

// Glyph patterns of the console font: a cell's pattern is the set of its
// pixels that differ from its top-left pixel, so a glyph may show as itself
// or as its complement. Printable ASCII is preferred where glyphs coincide.
class GlyphTable {
public:
    // Fills the table in order of preference. emplace() leaves an existing key alone, so the first
    // code with a given shape keeps it: plain glyphs come before complements, and printable ASCII
    // comes before the other codes within each pass.
    explicit GlyphTable(int lines) : lines_(lines) {
        std::vector<int> order;
        for (int code = 32; code < 127; ++code) order.push_back(code);
        for (int code = 128; code < 256; ++code) order.push_back(code);
        for (int code = 0; code < 32; ++code) order.push_back(code);
        order.push_back(127);
        // read_text() marks the pixels that differ from the cell's top-left one, so a glyph whose
        // top-left pixel is lit is seen inverted. A first line of 0xF0 is read as 0x0F, which only
        // the second pass puts in the table.
        for (const bool inverted : {false, true}) {
            for (const int code : order) {
                std::string key(static_cast<std::size_t>(lines), '\0');
                for (int line = 0; line < lines; ++line) {
                    const auto bits = font8x16[code][line];
                    // The complement is computed as an int and the cast keeps its low eight bits,
                    // so 0x18 becomes 0xE7.
                    key[static_cast<std::size_t>(line)] = static_cast<char>(inverted ? ~bits : bits);
                }
                codes_.emplace(key, static_cast<char>(code));
            }
        }
    }
    std::optional<char> find(const std::string& pattern) const {
        // The pattern is cut to the lines this table compares, so a caller can hand the same
        // 16-line pattern to a table of 16 lines or of 14.
        const auto it = codes_.find(pattern.substr(0, static_cast<std::size_t>(lines_)));
        if (it == codes_.end()) return std::nullopt;
        return it->second;
    }

private:
    // How many lines, counted from the top of the glyph, make up a key.
    int lines_;
    std::unordered_map<std::string, char> codes_;
};

}  // namespace

// ---- Shots ---------------------------------------------------------------

std::optional<Picture> Shot::picture() const {
    Picture out;
    out.width = width;
    out.height = height;
    out.graphics = true;
    out.pixels.resize(rgb.size());
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        const auto index = palette_index(rgb[i]);
        // One colour outside the palette means the shot as a whole has no indexed form. save_png()
        // relies on this to choose between its two ways of writing.
        if (!index) return std::nullopt;
        out.pixels[i] = static_cast<std::uint8_t>(*index);
    }
    return out;
}

// Shots in palette colours go through the host's write_png() as indexed pictures; others are
// written here with libpng. Only success or failure is reported, and the error text is dropped.
bool Shot::save_png(const fs::path& path) const {
    if (const auto shown = picture()) {
        std::string error;
        return write_png(path.string(), *shown, error);
    }
    // A picture of other colours (smoothed) as 8-bit RGB.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    // With no error handlers given, libpng reports a failure by jumping back to the setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    bool written = false;
    // setjmp returns 0 on the first pass. If a libpng call in the block fails, control comes back
    // here with another value, the block is skipped and written is still false.
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t pixel = at(x, y);
                const auto at_x = static_cast<std::size_t>(x) * 3;
                // A pixel is 0xRRGGBB and each cast keeps the low byte, so 0x12AB34 is stored as
                // 0x12, 0xAB, 0x34.
                row[at_x] = static_cast<png_byte>(pixel >> 16);
                row[at_x + 1] = static_cast<png_byte>(pixel >> 8);
                row[at_x + 2] = static_cast<png_byte>(pixel);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    // fclose() stands first so that the file is closed even when writing failed. Its result counts
    // too, because buffered data may reach the disk only now.
    return std::fclose(out) == 0 && written;
}

// Columns and rows count from 1. A start outside the screen gives an empty string, and a length
// past the end of the row is cut: five characters from column 79 of an 80-column row give two.
std::string TextScreen::at(int column, int row, std::size_t length) const {
    if (row < 1 || row > static_cast<int>(rows.size()) || column < 1) return {};
    const std::string& line = rows[static_cast<std::size_t>(row - 1)];
    if (static_cast<std::size_t>(column - 1) >= line.size()) return {};
    return line.substr(static_cast<std::size_t>(column - 1), length);
}

// Compares glyph shapes, not codes. read_text() returns one preferred code where several glyphs
// look alike, so the code it read may differ from the wanted one although the screen looks the
// same.
bool TextScreen::shows(int column, int row, std::string_view text) const {
    const std::string shown = at(column, row, text.size());
    // A text that runs over the end of its row comes back shortened and does not match. An empty
    // text matches at any position, even one off the screen.
    if (shown.size() != text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto& seen = font8x16[static_cast<unsigned char>(shown[i])];
        const auto& wanted = font8x16[static_cast<unsigned char>(text[i])];
        if (!std::equal(std::begin(seen), std::end(seen), std::begin(wanted))) return false;
    }
    return true;
}

// Returns 25 strings of 80 characters, or nothing if the shot has another size or a cell shows no
// known glyph. A caller can take the empty result to mean that the window is not showing the text
// screen.
std::optional<TextScreen> read_text(const Shot& shot) {
    if (shot.width != screen_width || shot.height != screen_height) return std::nullopt;
    // Both tables are built on first use and shared by later calls.
    static const GlyphTable whole(cell_height);
    // The text cursor fills a cell's two lowest lines.
    static const GlyphTable above_cursor(cell_height - 2);
    const auto& sources = text_row_sources();
    TextScreen screen;
    for (int row = 0; row < text_rows; ++row) {
        std::string line;
        for (int column = 0; column < text_columns; ++column) {
            std::string pattern(cell_height, '\0');
            const int left = column * cell_width;
            // The cell's top-left pixel is the reference colour, whether it is background or part
            // of the glyph; the complements in GlyphTable make up for not knowing which.
            const std::uint32_t first = shot.at(left, sources[static_cast<std::size_t>(row * cell_height)]);
            std::optional<std::uint32_t> second;
            bool two_colours = true;
            for (int y = 0; y < cell_height; ++y) {
                const int shown_y = sources[static_cast<std::size_t>(row * cell_height + y)];
                std::uint8_t bits = 0;
                for (int x = 0; x < cell_width; ++x) {
                    const std::uint32_t pixel = shot.at(left + x, shown_y);
                    if (pixel == first) continue;
                    // A third colour means the cell is more than a glyph on its background, for
                    // instance with a cursor in a colour of its own. The full 16-line pattern is
                    // then not looked up.
                    if (second && *second != pixel) two_colours = false;
                    second = pixel;
                    // The leftmost pixel is the highest bit, as in the font's bytes: a difference
                    // at x = 0 sets 0x80 and one at x = 7 sets 0x01.
                    bits = static_cast<std::uint8_t>(bits | (0x80 >> x));
                }
                pattern[static_cast<std::size_t>(y)] = static_cast<char>(bits);
            }
            std::optional<char> code;
            // The full height is tried first because it can tell apart glyphs that differ only in
            // their two lowest lines. The 14-line table is the fallback for a cell under the
            // cursor, where such glyphs read as the preferred one.
            if (two_colours) code = whole.find(pattern);
            if (!code) code = above_cursor.find(pattern);
            if (!code) return std::nullopt;
            line += *code;
        }
        screen.rows.push_back(std::move(line));
    }
    return screen;
}

// Looks for text drawn with the 8x8 font at a pixel position. The lit pixels must have exactly the
// given colour and the unlit ones must not, so the background may be anything but that colour.
bool shows_canvas_text(const Shot& shot, int left, int top, std::string_view text, std::uint32_t rgb) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        for (int row = 0; row < 8; ++row) {
            for (int bit = 0; bit < 8; ++bit) {
                const int px = left + static_cast<int>(i) * 8 + bit;
                const int py = top + row;
                // Text that reaches outside the shot does not match; this also keeps at() within
                // the picture.
                if (px < 0 || py < 0 || px >= shot.width || py >= shot.height) return false;
                const bool set = (font8x8[code][row] & (0x80 >> bit)) != 0;
                if ((shot.at(px, py) == rgb) != set) return false;
            }
        }
    }
    return true;
}

// ---- Files ---------------------------------------------------------------

std::string read_bytes(const fs::path& path) {
    // A file that is missing or cannot be opened reads as empty. The wait in start() depends on
    // this, since the program may not have created its trace yet.
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_bytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open ends up here as well, because a stream that did not open stays in the failed
    // state.
    if (!out) throw DriverError("cannot write " + path.string());
}

// Makes a new directory under TMPDIR, or under /tmp if that is unset or empty.
TempDir::TempDir(std::string_view prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = (base != nullptr && *base != '\0' ? std::string(base) : std::string("/tmp")) + "/" +
                          std::string(prefix) + "-XXXXXX";
    // mkdtemp() writes the chosen name over the six X characters, so it needs a writable string,
    // and the path can be taken from it only afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw DriverError(errno_text("mkdtemp"));
    path_ = pattern;
}

TempDir::~TempDir() {
    if (keep_) return;
    // The error_code form of remove_all() does not throw on a file it cannot remove, which matters
    // in a destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

// ---- The server ----------------------------------------------------------

XServer::XServer(int width, int height) {
    int fds[2];
    // Both ends are closed on exec. The child hands Xvfb a dup() of the write end, which does not
    // inherit that flag and so stays open in the server.
    if (pipe2(fds, O_CLOEXEC) != 0) throw DriverError(errno_text("pipe"));
    pid_ = fork();
    if (pid_ < 0) throw DriverError(errno_text("fork"));
    if (pid_ == 0) {
        // Asks the kernel to end the server if the test process dies without running destructors.
        // The setting survives the exec.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The server writes its display number to this descriptor once it
        // listens; it picks the first display that is free.
        const int report = dup(fds[1]);
        const int quiet = open("/dev/null", O_RDWR);
        dup2(quiet, STDIN_FILENO);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        const std::string report_fd = std::to_string(report);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        execlp("Xvfb", "Xvfb", "-displayfd", report_fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached only if exec failed. 127 is the code the parent looks for below, and _exit()
        // leaves alone the exit handlers and stdio buffers copied from the parent.
        _exit(127);
    }
    // While the parent held its own write end open, the read below would not see the end of the
    // pipe if the server died.
    close(fds[1]);
    std::string number;
    const auto deadline = Clock::now() + default_timeout;
    // The number may arrive in pieces, so reading goes on until the newline that ends it.
    while (number.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd waiting{fds[0], POLLIN, 0};
        char buffer[32];
        // A passed deadline, a poll without data and a closed pipe all lead to got <= 0 and share
        // the failure path below.
        const int ready = left > 0 ? poll(&waiting, 1, static_cast<int>(left)) : 0;
        const ssize_t got = ready > 0 ? ::read(fds[0], buffer, sizeof buffer) : 0;
        if (got <= 0) {
            if (got < 0 && errno == EINTR) continue;
            close(fds[0]);
            int status = 0;
            const bool ended = waitpid(pid_, &status, WNOHANG) == pid_;
            // A constructor that throws gets no destructor call, so the child has to be ended and
            // reaped here.
            if (!ended) end_child(pid_, SIGTERM);
            pid_ = -1;
            if (ended && WIFEXITED(status) && WEXITSTATUS(status) == 127) {
                throw DriverError("Xvfb cannot be started: is the Debian package xvfb installed?");
            }
            throw DriverError("Xvfb did not report a display");
        }
        number.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    name_ = ":" + number.substr(0, number.find('\n'));
}

XServer::~XServer() { end_child(pid_, SIGTERM); }

// ---- The program ---------------------------------------------------------

Launch default_launch() {
    // Environment variables take precedence over the paths built in at compile time. Without
    // built-in paths both variables must be set.
    Launch launch;
    const char* program = std::getenv("OBROBKA_E2E_PROGRAM");
    const char* shipped_dir = std::getenv("OBROBKA_E2E_SHIPPED_DIR");
#if defined(OBROBKA_PROGRAM) && defined(OBROBKA_SHIPPED_DIR)
    launch.program = program != nullptr ? program : OBROBKA_PROGRAM;
    launch.shipped_dir = shipped_dir != nullptr ? shipped_dir : OBROBKA_SHIPPED_DIR;
#else
    if (program == nullptr || shipped_dir == nullptr) {
        throw DriverError("set OBROBKA_E2E_PROGRAM and OBROBKA_E2E_SHIPPED_DIR");
    }
    launch.program = program;
    launch.shipped_dir = shipped_dir;
#endif
    return launch;
}

// Prepares the directories and input files only; start() launches the program. An empty work_dir
// in the launch puts the work directory inside the temporary root, so it is removed together with
// it.
Session::Session(const XServer& server, const Launch& launch) : server_(server), launch_(launch), root_("obrobka-e2e") {
    work_ = launch_.work_dir.empty() ? root_.path() / "work" : launch_.work_dir;
    trace_ = root_.path() / "trace.txt";
    fs::create_directories(work_);
    // The shipped files only, by name: whatever else lies beside them (a
    // report, a screenshot) is never a test's input. None for a program
    // that is to find its own.
    for (const char* name : {"theory.txt", "Welcome.bmp"}) {
        if (launch_.shipped_dir.empty()) break;
        // Files already there are left alone, so a session given the work directory of an earlier
        // one sees the files as that one left them.
        if (!fs::exists(work_ / name)) fs::copy_file(launch_.shipped_dir / name, work_ / name);
    }
}

Session::~Session() {
    // A reaped pid may already belong to another process, hence the check. The program gets no
    // chance to finish its work; a test that needs an orderly end asks for it with close_window()
    // or send_signal() first.
    if (pid_ > 0 && !reaped_) end_child(pid_, SIGKILL);
    if (display_ != nullptr) XCloseDisplay(display_);
}

// Launches the program and returns once it has traced its first picture. One deadline covers both
// finding the window and that picture.
void Session::start() {
    const fs::path out = root_.path() / "stdout.txt";
    const fs::path err = root_.path() / "stderr.txt";
    pid_ = fork();
    if (pid_ < 0) throw DriverError(errno_text("fork"));
    if (pid_ == 0) {
        // A test binary that dies takes its program along.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A failed chdir exits with 126 and a failed exec with 127, so the message from
        // check_running() tells the two apart.
        if (chdir(work_.c_str()) != 0) _exit(126);
        const int in = open("/dev/null", O_RDONLY);
        const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, STDIN_FILENO);
        dup2(out_fd, STDOUT_FILENO);
        dup2(err_fd, STDERR_FILENO);
        setenv("DISPLAY", server_.display_name().c_str(), 1);
        setenv("OBROBKA_SCALE", std::to_string(launch_.scale).c_str(), 1);
        setenv("OBROBKA_TRACE", trace_.c_str(), 1);
        // Clears variables inherited from the surrounding shell, so the result does not depend on
        // who runs the tests. SDL_VIDEODRIVER, for one, could make SDL choose a backend other than
        // X11.
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("OBROBKA_WHOLE_PIXELS");
#ifdef OBROBKA_LSAN_SUPPRESSIONS
        // Under the sanitizers the system libraries' own leaks at exit are
        // not the program's.
        std::string leaks = "suppressions=" OBROBKA_LSAN_SUPPRESSIONS;
        if (const char* given = std::getenv("LSAN_OPTIONS"); given != nullptr && *given != '\0') {
            leaks = std::string(given) + ":" + leaks;
        }
        setenv("LSAN_OPTIONS", leaks.c_str(), 1);
#endif
        unsetenv("XAUTHORITY");
        // The launch's own variables are set last, so a test can override any of the settings
        // above.
        for (const auto& [name, value] : launch_.environment) setenv(name.c_str(), value.c_str(), 1);
        // execv() wants pointers to non-const characters but does not change them. The strings
        // belong to launch_ and stay alive until the exec, and the array must end in a null
        // pointer.
        std::vector<char*> argv{const_cast<char*>(launch_.program.c_str())};
        for (const std::string& argument : launch_.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(launch_.program.c_str(), argv.data());
        _exit(127);
    }
    const auto deadline = Clock::now() + default_timeout;
    // The order matters: the search needs the display connection, focus() needs the window, and
    // both come before any key is sent.
    connect();
    find_window(deadline);
    focus();
    // The first picture is on the screen once the trace says so.
    while (read_bytes(trace_).find("present ") == std::string::npos) {
        if (Clock::now() >= deadline) throw DriverError("the window never showed a picture\n" + output());
        check_running();
        pause_briefly();
    }
}

void Session::connect() {
    // The handler is set for the whole process, not for one display. With errors swallowed, failed
    // requests show only in the return values that the callers check.
    XSetErrorHandler(note_x_error);
    display_ = XOpenDisplay(server_.display_name().c_str());
    if (display_ == nullptr) throw DriverError("cannot connect to the X server " + server_.display_name());
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // Keys, clicks and pointer moves are faked through XTEST, so nothing could be sent without it.
    if (XTestQueryExtension(display_, &event, &error, &major, &minor) == 0) {
        throw DriverError("the X server has no XTEST extension");
    }
}

// Searches only the direct children of the root, where a top-level window sits as long as no
// window manager has put it into a frame.
void Session::find_window(Clock::time_point deadline) {
    const ::Window root = DefaultRootWindow(display_);
    while (Clock::now() < deadline) {
        check_running();
        ::Window root_return = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, root, &root_return, &parent, &children, &count) != 0) {
            for (unsigned i = 0; i < count && window_ == 0; ++i) {
                char* name = nullptr;
                if (XFetchName(display_, children[i], &name) != 0 && name != nullptr) {
                    XWindowAttributes attributes{};
                    // The title alone is not enough: setting the input focus on a window that is
                    // not viewable is an error in X, so the search goes on until the window is
                    // mapped.
                    if (std::strcmp(name, "obrobka") == 0 &&
                        XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
                        attributes.map_state == IsViewable) {
                        window_ = children[i];
                    }
                    XFree(name);
                }
            }
            if (children != nullptr) XFree(children);
        }
        if (window_ != 0) return;
        pause_briefly(10ms);
    }
    throw DriverError("no window titled \"obrobka\" appeared\n" + output());
}

// Gives the window the keyboard directly and puts the pointer at its middle, so faked keys and
// button presses reach it. A 640x480 window at the origin gets the pointer at 320, 240.
void Session::focus() {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window_, &attributes);
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), attributes.x + attributes.width / 2,
                         attributes.y + attributes.height / 2, CurrentTime);
    // Sends the buffered requests and waits until the server has handled them, so that keys sent
    // later find the focus in place.
    XSync(display_, False);
}

// Called inside the wait loops so that a program that has died fails the test at once, with its
// exit status and output, instead of running into the timeout.
void Session::check_running() {
    if (!running()) throw DriverError("the program ended with " + ended_ + "\n" + output());
}

bool Session::running() {
    if (pid_ <= 0) return false;
    if (reaped_) return false;
    int status = 0;
    // waitpid() can collect a child's status only once, so the outcome is stored and reaped_ keeps
    // later calls from waiting on that pid again. The exit status is set only for a normal exit;
    // after a signal only the text in ended_ tells.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        if (WIFEXITED(status)) exit_status_ = WEXITSTATUS(status);
        ended_ = describe_status(status);
        return false;
    }
    return true;
}

// No value is returned when the program is still running at the deadline. Because running() fills
// exit_status_ only after a normal exit, a death by signal does not set it either.
std::optional<int> Session::wait_exit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (running()) {
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(1ms);
    }
    return exit_status_;
}

// Presses and releases one key, with Shift around it if asked. It counts as one key sent, so it
// must be a key for which the program traces one "key " line; the waits would otherwise run out.
// Shift itself is not counted.
void Session::send_keycode(unsigned keycode, bool shift) {
    check_running();
    const unsigned shift_code = XKeysymToKeycode(display_, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(display_, shift_code, True, CurrentTime);
    XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
    XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(display_, shift_code, False, CurrentTime);
    XSync(display_, False);
    ++keys_sent_;
}

// Sends the key without modifiers. A keysym on the shifted level is therefore pressed as its
// unshifted neighbour; type() is the method that works out Shift.
void Session::key(unsigned long keysym) {
    const unsigned keycode = XKeysymToKeycode(display_, keysym);
    if (keycode == 0) throw DriverError("the keyboard has no key for keysym " + std::to_string(keysym));
    send_keycode(keycode, false);
}

// The coordinates are relative to the window. With the window at 100, 50, a click at 10, 20 goes
// to 110, 70 on the screen. No key is counted.
void Session::click(int x, int y) {
    const Place at = place();
    XTestFakeMotionEvent(display_, DefaultScreen(display_), at.x + x, at.y + y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
}

unsigned Session::keycode_of(unsigned long keysym) const {
    const unsigned keycode = XKeysymToKeycode(display_, keysym);
    // XKeysymToKeycode() answers 0 for a keysym that is on no key, and 0 is not a valid keycode.
    if (keycode == 0) throw DriverError("the keyboard has no key for keysym " + std::to_string(keysym));
    return keycode;
}

// Presses a key with others held. With gives_codes the key is counted like a typed one; without it
// the chord is meant for the window itself, and the method waits for a new picture and checks that
// the program traced no codes.
void Session::chord(const std::vector<unsigned long>& held, unsigned long keysym, bool gives_codes) {
    check_running();
    std::vector<unsigned> modifiers;
    for (const unsigned long symbol : held) modifiers.push_back(keycode_of(symbol));
    // Counted before the keys go out; a picture shown quickly would otherwise be part of the
    // starting count and the wait would miss it.
    const int presents = trace_presents();
    send_chord(modifiers, keycode_of(keysym));
    if (gives_codes) {
        ++keys_sent_;
        return;
    }
    // The program traces a key's codes before the picture that follows it.
    wait_for_present(presents);
    no_codes_came();
}

// NumLock is a toggle, so the key is pressed only when the server's locked state differs from the
// wanted one. The press is not added to keys_sent_.
void Session::set_num_lock(bool on) {
    check_running();
    const unsigned mask = XkbKeysymToModifiers(display_, XK_Num_Lock);
    if (mask == 0) throw DriverError("the keyboard has no NumLock modifier");
    XkbStateRec state{};
    if (XkbGetState(display_, XkbUseCoreKbd, &state) != Success) throw DriverError("no keyboard state");
    // The key itself, which the program's window sees (and gives no codes
    // for): the lock alone would not tell it.
    if (((state.locked_mods & mask) != 0) != on) send_chord({}, keycode_of(XK_Num_Lock));
}

void Session::chord_right_alt(unsigned long keysym) {
    check_running();
    // The right Alt key by its XKB name, whatever the layout puts on it.
    XkbDescPtr keyboard = XkbGetMap(display_, 0, XkbUseCoreKbd);
    unsigned right_alt = 0;
    if (keyboard != nullptr && XkbGetNames(display_, XkbKeyNamesMask, keyboard) == Success &&
        keyboard->names != nullptr && keyboard->names->keys != nullptr) {
        for (int code = keyboard->min_key_code; code <= keyboard->max_key_code; ++code) {
            // XKB key names are four characters without a terminating zero when all four are used,
            // so the comparison must be limited to that length.
            if (std::strncmp(keyboard->names->keys[code].name, "RALT", XkbKeyNameLength) == 0) {
                right_alt = static_cast<unsigned>(code);
            }
        }
    }
    if (keyboard != nullptr) XkbFreeKeyboard(keyboard, 0, True);
    if (right_alt == 0) throw DriverError("the keyboard has no key named RALT");
    // The key is always counted, so the chord has to be one that gives the program codes.
    send_chord({right_alt}, keycode_of(keysym));
    ++keys_sent_;
}

void Session::use_layout(const std::string& keycodes, const std::string& symbols) {
    // The component names are plain char pointers in Xlib, so writable copies are made that live
    // through the call.
    std::string types = "complete";
    std::string compat = "complete";
    std::string keycode_names = keycodes;
    std::string symbol_names = symbols;
    XkbComponentNamesRec names{};
    names.keycodes = keycode_names.data();
    names.types = types.data();
    names.compat = compat.data();
    names.symbols = symbol_names.data();
    // Every component except the geometry, which is not named here. The same set is passed as
    // wanted and as needed, so the request fails rather than loading a layout in part; the final
    // True makes the server use it.
    const unsigned parts = XkbGBN_AllComponentsMask & ~XkbGBN_GeometryMask;
    XkbDescPtr keyboard = XkbGetKeyboardByName(display_, XkbUseCoreKbd, &names, parts, parts, True);
    if (keyboard == nullptr) throw DriverError("the server did not take the layout " + symbols);
    XkbFreeKeyboard(keyboard, 0, True);
    XSync(display_, False);
}

// Presses the held keys in the order given and releases them in reverse, as a hand would. An empty
// list gives a plain key press. Counting the key is left to the caller.
void Session::send_chord(const std::vector<unsigned>& held, unsigned keycode) {
    for (const unsigned modifier : held) XTestFakeKeyEvent(display_, modifier, True, CurrentTime);
    XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
    XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
    for (auto it = held.rbegin(); it != held.rend(); ++it) XTestFakeKeyEvent(display_, *it, False, CurrentTime);
    XSync(display_, False);
}

// More "key " lines than keys sent means that a key meant for the window reached the program as
// input. The comparison relies on earlier keys having arrived, since one still under way would
// make room for the extra line.
void Session::no_codes_came() const {
    if (trace_keys() > keys_sent_) throw DriverError("a window key gave the program codes: " + last_key_codes());
}

// Presses the chord and returns the first PNG in the work directory, named like a screenshot, that
// was not there before.
fs::path Session::screenshot_by(const std::vector<unsigned long>& held, unsigned long keysym) {
    check_running();
    const auto screenshots = [&] {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(work_)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("obrobka-") && name.ends_with(".png")) found.push_back(entry.path());
        }
        return found;
    };
    // Listed before the chord is sent, so that screenshots from earlier calls are not taken for
    // the new one.
    const std::vector<fs::path> before = screenshots();
    std::vector<unsigned> modifiers;
    for (const unsigned long symbol : held) modifiers.push_back(keycode_of(symbol));
    send_chord(modifiers, keycode_of(keysym));
    const auto deadline = Clock::now() + default_timeout;
    while (true) {
        for (const fs::path& file : screenshots()) {
            if (std::find(before.begin(), before.end(), file) != before.end()) continue;
            // The program traces a key's codes before it saves the picture.
            no_codes_came();
            return file;
        }
        if (Clock::now() >= deadline) throw DriverError("no screenshot appeared\n" + output());
        check_running();
        pause_briefly();
    }
}

Session::Place Session::place() {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window_, &attributes) == 0) throw DriverError("the window is gone");
    int x = 0;
    int y = 0;
    ::Window child = 0;
    // The attributes give a position relative to the parent window, so the corner is translated to
    // root coordinates, which faked pointer events use.
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

// Moves and resizes the window, then waits for a picture newer than the request. If the program
// draws nothing in response, this ends in a DriverError.
void Session::reshape(const Place& place) {
    const int presents = trace_presents();
    XMoveResizeWindow(display_, window_, place.x, place.y, static_cast<unsigned>(place.width),
                      static_cast<unsigned>(place.height));
    XSync(display_, False);
    wait_for_present(presents);
}

// The argument is the number of pictures traced before the action, so the caller has to read it
// before acting.
void Session::wait_for_present(int before) {
    const auto deadline = Clock::now() + default_timeout;
    while (trace_presents() <= before) {
        if (Clock::now() >= deadline) throw DriverError("the window showed no new picture\n" + output());
        check_running();
        pause_briefly();
    }
}

void Session::enter() { key(XK_Return); }
void Session::escape() { key(XK_Escape); }

// Types a text key by key, with a newline as Enter. The characters before an unsupported one have
// already been sent when the error is thrown.
void Session::type(std::string_view text) {
    for (const char c : text) {
        if (c == '\n') {
            enter();
            continue;
        }
        // Through unsigned char a byte of 0x80 or more does not turn negative and is refused by
        // the range check.
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x20 || code > 0x7e) throw DriverError("only printable ASCII can be typed");
        // Keysyms of printable ASCII are the characters' own codes.
        const KeySym keysym = code;
        const unsigned keycode = XKeysymToKeycode(display_, keysym);
        if (keycode == 0) throw DriverError(std::string("the keyboard has no key for '") + c + "'");
        // Reads the keysym at one shift level of the key's first layout group. On a US layout 'a'
        // is at level 0 and 'A' at level 1 of the same key; a character on neither level cannot be
        // typed here.
        const auto level = [&](int shift_level) {
            return XkbKeycodeToKeysym(display_, static_cast<KeyCode>(keycode), 0, shift_level);
        };
        if (level(0) == keysym) {
            send_keycode(keycode, false);
        } else if (level(1) == keysym) {
            send_keycode(keycode, true);
        } else {
            throw DriverError(std::string("cannot type '") + c + "'");
        }
    }
}

// A selection must be owned by a window, so a 1x1 one is created on first use and never mapped. It
// also serves as the source of a drop.
unsigned long Session::own_window() {
    if (clipboard_owner_ == 0) {
        clipboard_owner_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    }
    return clipboard_owner_;
}

// Puts the text on the clipboard, presses Ctrl+V and answers the program's requests until the
// expected number of codes is traced. codes replaces the count from paste_codes() when a test
// expects a different number.
void Session::paste(std::string_view text, std::chrono::milliseconds timeout, std::optional<std::size_t> codes) {
    settle();
    own_window();
    clipboard_.assign(text);
    const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
    XSetSelectionOwner(display_, clipboard, clipboard_owner_, CurrentTime);
    XSync(display_, False);
    // Setting an owner returns no result of its own, so the server is asked who holds the
    // selection now.
    if (XGetSelectionOwner(display_, clipboard) != clipboard_owner_) throw DriverError("cannot own the clipboard");
    // Every key wait before the paste has been met, so the codes traced so
    // far are those of the keys sent; the paste adds its own.
    const std::size_t expected = trace_codes() + codes.value_or(paste_codes(text).size());
    press_with(XK_Control_L, XK_v);
    XSync(display_, False);
    const auto deadline = Clock::now() + timeout;
    while (trace_codes() < expected) {
        if (Clock::now() >= deadline) {
            throw DriverError("the paste did not arrive: " + std::to_string(trace_codes()) + " of " +
                              std::to_string(expected) + " codes traced\n" + output());
        }
        check_running();
        // The text stays in this process and the program must ask for it. Without answering here
        // the paste could not be delivered and the loop would run to its deadline.
        serve_clipboard();
        pause_briefly();
    }
    // A paste may be traced as any number of "key " lines, so the count of keys sent is set to
    // what the trace holds; later waits start level.
    keys_sent_ = trace_keys();
}

// A key pressed and released with a modifier held.
void Session::press_with(unsigned long modifier, unsigned long key) {
    // Only sends the events: no key is counted, and the callers follow with XSync.
    const unsigned held = XKeysymToKeycode(display_, modifier);
    const unsigned pressed = XKeysymToKeycode(display_, key);
    XTestFakeKeyEvent(display_, held, True, CurrentTime);
    XTestFakeKeyEvent(display_, pressed, True, CurrentTime);
    XTestFakeKeyEvent(display_, pressed, False, CurrentTime);
    XTestFakeKeyEvent(display_, held, False, CurrentTime);
}

// For a clipboard owned by another client, whose text and length are not known here. It ends when
// the program traces an outcome, when no new code has come for the quiet time, or at the timeout,
// and does not throw for the last.
Session::ForeignPaste Session::foreign_paste(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
    settle();
    const std::size_t pastes_before = trace_pastes().size();
    const std::size_t codes_before = trace_codes();
    press_with(XK_Control_L, XK_v);
    XSync(display_, False);
    // Until the paste's outcome is told, or no code has come for a while.
    const auto deadline = Clock::now() + timeout;
    // The quiet time starts at the key press and again with each new code, so it has to be longer
    // than the longest gap expected, including the one before the first code.
    auto still_since = Clock::now();
    std::size_t codes = codes_before;
    while (Clock::now() < deadline && Clock::now() - still_since < quiet && trace_pastes().size() == pastes_before) {
        check_running();
        pause_briefly(20ms);
        if (trace_codes() != codes) {
            codes = trace_codes();
            still_since = Clock::now();
        }
    }
    ForeignPaste result;
    result.codes = trace_codes() - codes_before;
    const std::vector<std::string> pastes = trace_pastes();
    // An outcome is filled in only if a new "paste " line came; otherwise the number of codes
    // alone tells what happened.
    if (pastes.size() > pastes_before) result.outcome = pastes.back();
    keys_sent_ = trace_keys();
    return result;
}

std::string Session::refused_paste(std::string_view text, PasteWay way, std::chrono::milliseconds timeout) {
    settle();
    if (clipboard_owner_ == 0) {
        clipboard_owner_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    }
    clipboard_.assign(text);
    // By X convention the middle button pastes PRIMARY and the keys paste CLIPBOARD, so both are
    // owned and the same text is offered whichever way is used.
    for (const char* name : {"CLIPBOARD", "PRIMARY"}) {
        XSetSelectionOwner(display_, XInternAtom(display_, name, False), clipboard_owner_, CurrentTime);
    }
    XSync(display_, False);
    const std::size_t before = trace_pastes().size();
    const std::size_t codes_before = trace_codes();
    switch (way) {
        case PasteWay::ctrl_v:
            press_with(XK_Control_L, XK_v);
            break;
        case PasteWay::shift_insert:
            press_with(XK_Shift_L, XK_Insert);
            break;
        case PasteWay::middle_button:
            XTestFakeButtonEvent(display_, 2, True, CurrentTime);
            XTestFakeButtonEvent(display_, 2, False, CurrentTime);
            break;
    }
    XSync(display_, False);
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const std::vector<std::string> pastes = trace_pastes();
        if (pastes.size() > before) {
            // The outcome line must come without a single new code, since a refused paste has to
            // leave the input untouched.
            if (trace_codes() != codes_before) throw DriverError("a refused paste typed keys");
            return pastes.back();
        }
        if (Clock::now() >= deadline) throw DriverError("the program told of no refused paste\n" + output());
        check_running();
        serve_clipboard();
        pause_briefly();
    }
}

// The text after the time of every trace line of one kind ("kind <ns>
// <text>"), in order.
std::vector<std::string> Session::trace_texts(std::string_view kind) const {
    // kind must include its trailing blank. For "title 123 My file" and kind "title " the blank
    // after the time is at 9 and the text is "My file"; a line with nothing after its time gives
    // an empty string, so the number of entries equals the number of lines.
    std::ifstream in(trace_);
    std::vector<std::string> texts;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with(kind)) continue;
        const std::size_t time_end = line.find(' ', kind.size());
        texts.push_back(time_end == std::string::npos ? std::string() : line.substr(time_end + 1));
    }
    return texts;
}

std::vector<Session::TraceLine> Session::trace_lines_of(std::string_view kind) const {
    std::ifstream in(trace_);
    std::vector<TraceLine> lines;
    std::string line;
    const std::string lead = std::string(kind) + " ";
    while (std::getline(in, line)) {
        if (!line.starts_with(lead)) continue;
        // A line without text has no second blank, and the minimum turns "not found" into the end
        // of the line. For "present 500" the time is 500 and the text is empty. std::stoll throws
        // if the time is not a number.
        const std::size_t time_end = std::min(line.find(' ', lead.size()), line.size());
        lines.push_back({std::stoll(line.substr(lead.size(), time_end - lead.size())),
                         time_end < line.size() ? line.substr(time_end + 1) : std::string()});
    }
    return lines;
}

// The outcome of every paste that typed nothing.
std::vector<std::string> Session::trace_pastes() const { return trace_texts("paste "); }

// Answers the program's requests for the clipboard: its list of targets,
// or the text itself as UTF-8 or as a plain string; and the requests of a
// drop for its list of files.
void Session::serve_clipboard() {
    const Atom xdnd_selection = XInternAtom(display_, "XdndSelection", False);
    const Atom xdnd_finished = XInternAtom(display_, "XdndFinished", False);
    const Atom uri_list = XInternAtom(display_, "text/uri-list", False);
    // Takes only events that are already there and so does not block. It must be called from each
    // loop that waits for a paste or a drop; events of other kinds are read and dropped.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == ClientMessage && event.xclient.message_type == xdnd_finished) drop_finished_ = true;
        if (event.type != SelectionRequest) continue;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        if (request.selection != xdnd_selection) {
            answer_clipboard_request(display_, request, clipboard_);
            continue;
        }
        XSelectionEvent reply = selection_reply(request);
        // A reply whose property is None tells the requester that the conversion was refused. It
        // is sent all the same, as the requester would otherwise go on waiting.
        if (request.target != uri_list) reply.property = None;
        if (reply.property != None) {
            XChangeProperty(display_, request.requestor, reply.property, uri_list, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(dropped_uri_.data()),
                            static_cast<int>(dropped_uri_.size()));
        }
        XSendEvent(display_, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XFlush(display_);
    }
}

namespace {

// A path as a file URI, every byte but the unreserved ones escaped.
std::string file_uri(const fs::path& path) {
    std::string uri = "file://";
    for (const char c : fs::absolute(path).string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += c;
        } else {
            // Room for the percent sign, two hex digits and the terminating zero.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            uri += escaped;
        }
    }
    return uri;
}

}  // namespace

// Plays the source side of an XDND drop: owns the drag selection, sends the three messages and
// then serves the file list on request. codes is how many key codes the drop should give the
// program.
void Session::drop_file(const fs::path& file, std::size_t codes, std::chrono::milliseconds timeout) {
    settle();
    const ::Window source = own_window();
    // Lines of a text/uri-list end in CR LF, even when there is only one.
    dropped_uri_ = file_uri(file) + "\r\n";
    drop_finished_ = false;
    const Atom xdnd_selection = XInternAtom(display_, "XdndSelection", False);
    XSetSelectionOwner(display_, xdnd_selection, source, CurrentTime);
    const std::size_t drops_before = trace_drops().size();
    const std::size_t expected = trace_codes() + codes;

    const auto send = [&](const char* message, long l1, long l2, long l3, long l4) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = display_;
        event.xclient.window = window_;
        event.xclient.message_type = XInternAtom(display_, message, False);
        event.xclient.format = 32;
        // The first value of these messages names the source window, which is where the program
        // sends XdndFinished.
        event.xclient.data.l[0] = static_cast<long>(source);
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3;
        event.xclient.data.l[4] = l4;
        XSendEvent(display_, window_, False, NoEventMask, &event);
        XSync(display_, False);
    };
    // Enter with protocol version 5 and the one type offered, a position
    // over the middle of the window asking for a copy, then the drop.
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window_, &attributes);
    // XDND packs the root position as x in the high and y in the low 16 bits: 320, 240 becomes 320
    // * 65536 + 240 = 20971760.
    const long middle =
        (static_cast<long>(attributes.x + attributes.width / 2) << 16) | (attributes.y + attributes.height / 2);
    // The protocol version sits in the top byte. The lowest bit stays 0, which says that there are
    // no more than the three types the message itself has room for.
    send("XdndEnter", 5L << 24, static_cast<long>(XInternAtom(display_, "text/uri-list", False)), 0, 0);
    send("XdndPosition", 0, middle, CurrentTime, static_cast<long>(XInternAtom(display_, "XdndActionCopy", False)));
    send("XdndDrop", 0, CurrentTime, 0, 0);

    const auto deadline = Clock::now() + timeout;
    // All three signs are awaited: the protocol's finish message, a new "drop " line and the
    // codes. They arrive by separate routes, so one does not prove the others.
    while (!drop_finished_ || trace_drops().size() == drops_before || trace_codes() < expected) {
        if (Clock::now() >= deadline) {
            throw DriverError(
                std::string("the drop did not arrive: ") + (drop_finished_ ? "finished" : "not finished") + ", " +
                std::to_string(trace_drops().size() - drops_before) + " drops traced, " +
                std::to_string(trace_codes()) + " of " + std::to_string(expected) + " codes\n" + output());
        }
        check_running();
        serve_clipboard();
        pause_briefly();
    }
    keys_sent_ = trace_keys();
}

std::vector<std::string> Session::trace_drops() const {
    std::vector<std::string> drops = trace_texts("drop ");
    // trace_texts() cuts off the kind along with the time; the kind is put back, so an entry reads
    // "drop " and its text without the time.
    for (std::string& drop : drops) drop.insert(0, "drop ");
    return drops;
}

std::size_t Session::trace_codes() const {
    std::ifstream in(trace_);
    std::size_t codes = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("key ", 0) != 0) continue;
        // "key <ns> <code> <code>...": every blank after the time starts a code.
        codes += static_cast<std::size_t>(std::count(line.begin() + 4, line.end(), ' '));
    }
    return codes;
}

// Reads the file from the start on each call, so it needs no state and sees what has been written
// so far. A missing trace gives 0.
int Session::trace_lines(std::string_view kind) const {
    std::ifstream in(trace_);
    int lines = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(kind)) ++lines;
    }
    return lines;
}

int Session::trace_keys() const { return trace_lines("key "); }

int Session::trace_beeps() const { return trace_lines("beep "); }

std::vector<std::string> Session::trace_titles() const { return trace_texts("title "); }

std::string Session::last_key_codes() const {
    const std::vector<std::string> codes = trace_texts("key ");
    return codes.empty() ? std::string() : codes.back();
}
int Session::trace_presents() const { return trace_lines("present "); }

// A trace that cannot be measured counts as size 0. settle() uses the size as a cheap sign that
// nothing new was traced.
std::uintmax_t Session::trace_size() const {
    std::error_code error;
    const auto size = fs::file_size(trace_, error);
    return error ? 0 : size;
}

// Whether the program's main thread sleeps in a system call; a thread that
// sleeps with every key received and the trace still is waiting for a key.
bool Session::sleeping() const {
    const std::string stat = read_bytes("/proc/" + std::to_string(pid_) + "/stat");
    // The name in the stat line stands in parentheses and may itself contain blanks or
    // parentheses, so the last closing one marks its end. The state letter is two characters
    // further on.
    const auto end_of_name = stat.rfind(')');
    if (end_of_name == std::string::npos || end_of_name + 2 >= stat.size()) return false;
    if (stat[end_of_name + 2] != 'S') return false;
    const std::string call = read_bytes("/proc/" + std::to_string(pid_) + "/syscall");
    // The kernel writes "running" here for a thread that is not blocked. If the file cannot be
    // read the text is empty and the state letter S alone decides.
    return call.rfind("running", 0) != 0;
}

// Returns an empty shot when the window is gone, hidden or cannot be read. settle() takes that as
// a reason to look again.
Shot Session::grab() {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window_, &attributes) == 0 || attributes.map_state != IsViewable) return {};
    XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    Shot shot;
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.rgb.resize(static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height));
    // Scales a colour channel of any width to 0 to 255. A mask of 0xF800 gives a shift of 11 and a
    // top of 31, so 31 becomes 255 and 16 becomes 131. An empty mask is handled first because
    // counting its trailing zeros is undefined.
    const auto channel = [](unsigned long pixel, unsigned long mask) -> std::uint32_t {
        if (mask == 0) return 0;
        const int shift = __builtin_ctzl(mask);
        const unsigned long value = (pixel & mask) >> shift;
        const unsigned long top = mask >> shift;
        return static_cast<std::uint32_t>(value * 255 / top);
    };
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Stored row by row as 0xRRGGBB, the form in which palette_index() compares colours.
            shot.rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.width) + static_cast<std::size_t>(x)] =
                channel(pixel, image->red_mask) << 16 | channel(pixel, image->green_mask) << 8 |
                channel(pixel, image->blue_mask);
        }
    }
    XDestroyImage(image);
    return shot;
}

// Waits only until the keys sent have been traced; the picture may still be changing. settle() is
// the stronger wait.
void Session::wait_arrived(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (trace_keys() < keys_sent_) {
        if (Clock::now() >= deadline) {
            throw DriverError(std::to_string(trace_keys()) + " of " + std::to_string(keys_sent_) + " keys arrived\n" +
                              output());
        }
        check_running();
        pause_briefly();
    }
}

// Returns a picture taken while the program was idle: all keys traced, the main thread asleep and
// the trace unchanged both before and after the grab. A sign of activity starts the check over, so
// a program that keeps tracing ends in the error below.
Shot Session::settle(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        check_running();
        if (trace_keys() < keys_sent_ || !sleeping()) {
            pause_briefly();
            continue;
        }
        const auto before = trace_size();
        pause_briefly(15ms);
        if (!sleeping() || trace_size() != before) continue;
        Shot shot = grab();
        // A picture put just before the grab shows in the trace soon after.
        pause_briefly(15ms);
        // The size is compared with the one taken before the first pause, so a change at any point
        // around the grab discards the shot.
        if (shot.rgb.empty() || !sleeping() || trace_size() != before) continue;
        return shot;
    }
    throw DriverError("the picture did not settle: " + std::to_string(trace_keys()) + " of " +
                      std::to_string(keys_sent_) + " keys arrived\n" + output());
}

Shot Session::wait_for(std::string_view what, const std::function<bool(const Shot&)>& condition,
                       std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    Shot last;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // settle() throws without looking if its time is used up, so it gets at least a second
        // even when the deadline is near or past. The condition is thus tested on a settled shot
        // before giving up, and the whole wait can outlast the timeout.
        last = settle(std::max(left, std::chrono::milliseconds(1000)));
        if (condition(last)) return last;
        if (Clock::now() >= deadline) break;
        pause_briefly(10ms);
    }
    // The running number keeps the pictures of several timeouts in one session apart.
    const fs::path saved = root_.path() / ("timeout-" + std::to_string(++shots_saved_) + ".png");
    const bool written = last.save_png(saved);
    throw DriverError("timed out waiting for " + std::string(what) + "; last screenshot " +
                      (written ? saved.string() : std::string("(not in palette colours)")) + " in kept " +
                      keep_files() + "\n" + output());
}

std::string Session::title() {
    char* name = nullptr;
    std::string title;
    if (XFetchName(display_, window_, &name) != 0 && name != nullptr) title = name;
    if (name != nullptr) XFree(name);
    return title;
}

// Returns the raw values of the _NET_WM_ICON property, or an empty list if the window has none.
// The length limit counts 32-bit units, so up to 4 MiB are read.
std::vector<unsigned long> Session::icon() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> icon;
    if (XGetWindowProperty(display_, window_, XInternAtom(display_, "_NET_WM_ICON", False), 0, 1 << 20, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        // Format 32 comes as longs, whatever their size, sign-extended.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        // With 64-bit longs a value of 0xFF000000 arrives as 0xFFFFFFFFFF000000; the mask brings
        // back the 32 bits that were stored.
        for (unsigned long i = 0; i < count; ++i) icon.push_back(values[i] & 0xFFFFFFFFul);
    }
    if (data != nullptr) XFree(data);
    return icon;
}

// Sends the message a window manager sends when the close button is used. It is a request that the
// program handles itself, so the caller follows with wait_exit() to see whether it ended.
void Session::close_window() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window_, False, NoEventMask, &event);
    XSync(display_, False);
}

void Session::send_signal(int signal) {
    // Once the child has been reaped its pid may be given to another process, which must not get
    // the signal.
    if (pid_ > 0 && !reaped_) kill(pid_, signal);
}

// CPU time used so far in user and system mode. With 100 ticks a second, 150 user and 50 system
// ticks give 2.0 seconds. After the program has been reaped its stat file is gone and this throws.
double Session::cpu_seconds() const {
    const std::string stat = read_bytes("/proc/" + std::to_string(pid_) + "/stat");
    const auto end_of_name = stat.rfind(')');
    if (end_of_name == std::string::npos) throw DriverError("cannot read the program's CPU time");
    std::istringstream fields(stat.substr(end_of_name + 2));
    // After the name: state (3), then fields 4 to 13, then utime (14) and stime (15).
    std::string field;
    // Eleven fields, 3 to 13, are read and dropped so that the next two reads give utime and
    // stime.
    for (int i = 3; i <= 13; ++i) fields >> field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    fields >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Keeps the temporary root after the session ends and returns its path. A work directory given by
// the launch lies outside this and is not removed in any case.
std::string Session::keep_files() {
    root_.keep();
    return root_.path().string();
}

// Returns the last title seen instead of throwing at the deadline, so a test can compare it and
// show the difference. The title is checked before the program's state, so a match counts even if
// the program ends right after.
std::string Session::wait_title(std::string_view title, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::string shown;
    for (;;) {
        char* name = nullptr;
        if (XFetchName(display_, window_, &name) != 0 && name != nullptr) {
            shown = name;
            XFree(name);
        }
        if (shown == title || Clock::now() >= deadline) return shown;
        check_running();
        pause_briefly();
    }
}

// Gathers what the program has written to its two output files so far, for use in error messages.
// An empty stream is left out, and the result is empty if both are.
std::string Session::output() const {
    std::string text;
    const std::string out = read_bytes(root_.path() / "stdout.txt");
    const std::string err = read_bytes(root_.path() / "stderr.txt");
    if (!out.empty()) text += "program output: " + out + "\n";
    if (!err.empty()) text += "program errors: " + err + "\n";
    return text;
}

}  // namespace obrobka::e2e
