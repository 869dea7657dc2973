#pragma once
// Drives the real program in a real X window: a private Xvfb server, the
// program started in a fresh working directory, keys sent through XTEST to
// the focused window, and screenshots taken with XGetImage.
//
// Waiting is always for a condition, with a deadline. The program writes a
// line to its trace file (OBROBKA_TRACE) for every key it receives, so the
// driver knows when the keys it sent have arrived; the picture has settled
// when, after that, the program's main thread sleeps in its event wait and
// the trace stays still around the screenshot.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "host/picture.h"

using Display = struct _XDisplay;

namespace obrobka::e2e {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Every wait of the driver: generous, since the machine may be loaded and
// the program may run under the sanitizers.
inline constexpr auto default_timeout = 30s;

// A driver failure: no server, no window, a wait that ran out.
struct DriverError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A screenshot of the window: 0xRRGGBB pixels.
struct Shot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;

    std::uint32_t at(int px, int py) const { return rgb[static_cast<std::size_t>(py) * width + px]; }
    bool operator==(const Shot&) const = default;
    // As colour numbers of the 16-colour palette; nothing when a pixel has
    // another colour.
    std::optional<Picture> picture() const;
    // Writes the shot as PNG: indexed when it is made of palette colours,
    // else 8-bit RGB.
    bool save_png(const std::filesystem::path& path) const;
};

// A text screen read back from a shot: the character of every cell, in code
// page 866, found by matching the cells against the console's font.
struct TextScreen {
    std::vector<std::string> rows;  // rows[0] is row 1; 80 characters each
    // The text at a 1-based column and row, as many characters as asked.
    std::string at(int column, int row, std::size_t length) const;
    // Whether the text stands at that place. Characters whose glyphs are
    // alike (Latin and Cyrillic "a", say) cannot be told apart on the
    // screen, so they count as the same.
    bool shows(int column, int row, std::string_view text) const;
};
// Reads a 640x480 shot of a text screen; nothing when a cell matches no glyph.
std::optional<TextScreen> read_text(const Shot& shot);
// Whether the shot shows a 640x480 canvas text (8x8 font, size 1) whose
// top-left corner is at (left, top), its glyph pixels in colour rgb.
bool shows_canvas_text(const Shot& shot, int left, int top, std::string_view text, std::uint32_t rgb);

// A scratch directory, removed at the end unless kept.
class TempDir {
public:
    explicit TempDir(std::string_view prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void keep() { keep_ = true; }

private:
    std::filesystem::path path_;
    bool keep_ = false;
};

// A private Xvfb on the first free display, found by the server itself,
// with no window manager.
class XServer {
public:
    explicit XServer(int width = 1024, int height = 768);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    const std::string& display_name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// How a run of the program is started.
struct Launch {
    std::filesystem::path program;      // the executable
    std::filesystem::path shipped_dir;  // theory.txt and Welcome.bmp, copied into the working directory (empty: none)
    int scale = 1;                      // OBROBKA_SCALE
    // A working directory to share with other sessions (the shipped files
    // copied in when missing); empty for a fresh one of the session's own.
    std::filesystem::path work_dir;
    // Variables set for the program besides the driver's own.
    std::vector<std::pair<std::string, std::string>> environment;
    // The program's command-line arguments.
    std::vector<std::string> arguments;
};

// The program's paths from the build, given to the test binary at compile time.
Launch default_launch();

// One run of the program in its own working directory under a server.
class Session {
public:
    Session(const XServer& server, const Launch& launch);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The working directory, seeded with the run directory's files.
    const std::filesystem::path& work_dir() const { return work_; }
    pid_t pid() const { return pid_; }

    // Starts the program and waits until its window is shown and focused.
    void start();

    // Keys, each pressed and released through XTEST; each gives the
    // program one trace line. Characters are typed with Shift where the
    // keyboard needs it; "\n" is Enter.
    void type(std::string_view text);
    void key(unsigned long keysym);  // an X keysym: XK_Escape, XK_F1, XK_Right...
    // A click of the left mouse button at (x, y) of the window.
    void click(int x, int y);
    void enter();
    void escape();
    // A key pressed while modifier keys (XK_Alt_L, XK_Control_L,
    // XK_Shift_L...) are held. A key that works the window must give the
    // program no codes: then the driver waits for the picture that follows
    // and throws when a code came.
    void chord(const std::vector<unsigned long>& held, unsigned long keysym, bool gives_codes = true);
    // A window key that saves the picture (Ctrl+F5, PrtScr): the file that
    // appeared in the working directory for it. It must give no codes
    // either, and it shows no new picture.
    std::filesystem::path screenshot_by(const std::vector<unsigned long>& held, unsigned long keysym);
    // NumLock on or off, as the keyboard's lock, without a key the program
    // would see; it counts from the next key.
    void set_num_lock(bool on);
    // A key pressed while the right Alt key is held: the key a layout with
    // a third level makes its AltGr, and others a second Alt.
    void chord_right_alt(unsigned long keysym);
    // The keyboard's layout, compiled by the server from its XKB files:
    // the keycodes and symbols as XKB names them ("evdev+aliases(qwertz)",
    // "pc+de+inet(evdev)"). The program hears of it before the next key.
    void use_layout(const std::string& keycodes, const std::string& symbols);
    // The codes of the last key the program received, as its trace writes
    // them ("0 32").
    std::string last_key_codes() const;
    // The text put on the clipboard, which the driver owns and serves, and
    // Ctrl+V sent; returns once every code the paste types has arrived.
    // codes: how many codes the paste types, when they are not the text's
    // own (a table at the count prompt types its count, x and y).
    void paste(std::string_view text, std::chrono::milliseconds timeout = default_timeout,
               std::optional<std::size_t> codes = std::nullopt);
    // The file dropped on the window as a desktop drops it (the XDND
    // protocol, the driver the drag's source); returns once the program
    // has told the drop in its trace and, when it takes the file, typed
    // the codes it types for it.
    void drop_file(const std::filesystem::path& file, std::size_t codes = 0,
                   std::chrono::milliseconds timeout = default_timeout);
    // The drops the trace tells: "drop <path>" or "drop refused <path>: why".
    std::vector<std::string> trace_drops() const;
    // How many beeps the program has sounded ("beep <ns>" in its trace).
    int trace_beeps() const;
    // The titles the program gave its window after the first, in order.
    std::vector<std::string> trace_titles() const;
    // The trace's lines of a kind ("key", "title"...), each with its time
    // (nanoseconds of the program's monotonic clock) and its text.
    struct TraceLine {
        std::int64_t ns = 0;
        std::string text;
    };
    std::vector<TraceLine> trace_lines_of(std::string_view kind) const;
    // The text on the clipboard and as the selection, and a paste asked for
    // the way given, where the program is to refuse it: returns once the
    // trace tells of one more paste that typed nothing (its outcome line).
    enum class PasteWay { ctrl_v, shift_insert, middle_button };
    std::string refused_paste(std::string_view text, PasteWay way, std::chrono::milliseconds timeout = default_timeout);
    // Ctrl+V with the clipboard owned by another client (xclip, say): the
    // codes typed until the trace tells the paste's outcome ("undelivered:
    // ...", "refused") or no code has come for the quiet time.
    struct ForeignPaste {
        std::size_t codes = 0;
        std::string outcome;
    };
    ForeignPaste foreign_paste(std::chrono::milliseconds quiet = std::chrono::milliseconds(3000),
                               std::chrono::milliseconds timeout = default_timeout);

    // Waits until every key sent has arrived, the picture aside.
    void wait_arrived(std::chrono::milliseconds timeout = default_timeout);
    // Waits until every key sent has arrived and the picture has settled.
    Shot settle(std::chrono::milliseconds timeout = default_timeout);
    // Waits until a settled shot meets the condition; on running out, saves
    // the last shot beside the working directory and throws.
    Shot wait_for(std::string_view what, const std::function<bool(const Shot&)>& condition,
                  std::chrono::milliseconds timeout = default_timeout);

    // Where the window stands on the screen, and its size.
    struct Place {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Place&) const = default;
    };
    Place place();
    // Moves and resizes the window as a window manager would, and waits for
    // the picture that follows.
    void reshape(const Place& place);

    // The window's title (WM_NAME), and its icon as the window system has
    // it (_NET_WM_ICON: the width, the height, then 0xAARRGGBB pixels).
    std::string title();
    std::vector<unsigned long> icon();

    // Endings from outside: the window's close button, or a signal.
    void close_window();
    void send_signal(int signal);

    // Waits for the program to end; its exit status, or nothing when it was
    // killed by a signal or is still running at the deadline. A run still
    // going is killed at the end of the session.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout);
    bool running();
    // How the program ended, for messages ("exit status 0", "signal 11").
    const std::string& end_description() const { return ended_; }

    // The program's CPU time so far, user and system, in seconds.
    double cpu_seconds() const;

    // Keeps the scratch files and says where they are, for a failed test.
    std::string keep_files();
    // The program's standard output and error so far.
    std::string output() const;
    // Waits until the window's title is the one given; the title it has at
    // the deadline.
    std::string wait_title(std::string_view title, std::chrono::milliseconds timeout = default_timeout);

private:
    void connect();
    void find_window(Clock::time_point deadline);
    void focus();
    void send_keycode(unsigned keycode, bool shift);
    int trace_lines(std::string_view kind) const;
    int trace_keys() const;
    int trace_presents() const;
    void wait_for_present(int before);
    void press_with(unsigned long modifier_keysym, unsigned long keysym);
    unsigned keycode_of(unsigned long keysym) const;
    void send_chord(const std::vector<unsigned>& held, unsigned keycode);
    void no_codes_came() const;
    std::vector<std::string> trace_texts(std::string_view kind) const;
    std::vector<std::string> trace_pastes() const;
    std::size_t trace_codes() const;
    void serve_clipboard();
    unsigned long own_window();
    std::uintmax_t trace_size() const;
    bool sleeping() const;
    Shot grab();
    void check_running();

    const XServer& server_;
    Launch launch_;
    TempDir root_;
    std::filesystem::path work_;
    std::filesystem::path trace_;
    pid_t pid_ = -1;
    bool reaped_ = false;
    std::optional<int> exit_status_;
    std::string ended_;
    Display* display_ = nullptr;
    unsigned long window_ = 0;
    int keys_sent_ = 0;
    unsigned long clipboard_owner_ = 0;
    std::string clipboard_;
    std::string dropped_uri_;
    bool drop_finished_ = false;
    int shots_saved_ = 0;
};

inline std::ostream& operator<<(std::ostream& out, const Session::Place& place) {
    return out << place.width << "x" << place.height << " at " << place.x << "," << place.y;
}

// Reads a whole file as bytes; empty when it does not exist.
std::string read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace obrobka::e2e
