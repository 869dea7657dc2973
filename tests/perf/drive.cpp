// Drives one measured run of the program or of the floor under an X server
// (Xvfb) and prints its figures, one "name value" line each. The keys go in
// through XTEST as a user's would; the times come from the run's own trace
// (OBROBKA_TRACE: "key <ns> <codes>" and "present <ns>", CLOCK_MONOTONIC
// nanoseconds) and from this driver's clock, the same clock.
//
//   perf_drive [--floor] [--pass FILE] [--idle SECONDS] [--keys N]
//              [--fullscreen] [--shots PREFIX] RUN_DIR TRACE_FILE PROGRAM
//
// The run, in order (the floor skips what it has not got):
//   start: exec to the first picture presented (first_present_ms);
//   a key past the welcome picture; with --fullscreen, Alt+Enter and the
//   window made as large as the screen, as a window manager carries a
//   fullscreen out; then idle at the main menu (idle_menu_cpu_pct, CPU over
//   the idle time);
//   N keys, Right and Left in turn, each from its sending to the next
//   picture presented (key_ms, the median), then N keys that redraw the
//   whole picture, F1 and a blank in turn (help and back to the menu;
//   whole_key_ms, the median);
//   peak resident memory so far (peak_rss_kib);
//   p, then idle at the count prompt with its blinking cursor
//   (idle_prompt_cpu_pct; the floor blinks a cursor of its own);
//   with --pass: the file's text put on the clipboard and Ctrl+V sent; the
//   time from the last key received to the results presented (pass_ms), and
//   from the key c sent to the copy notice presented (copy_ms), with the
//   bytes the report added to Obrob.txt (report_bytes) and the peak memory
//   after it all (peak_rss_pass_kib).
// A figure that cannot be had is printed as "name -" with a reason on
// standard error.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "clipboard_owner.h"

namespace {

std::int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

constexpr std::int64_t ms = 1'000'000;
constexpr std::int64_t seconds = 1'000 * ms;

void note(const std::string& text) { std::fprintf(stderr, "perf_drive: %s\n", text.c_str()); }

void figure(const char* name, std::optional<double> value) {
    if (value) {
        std::printf("%s %.3f\n", name, *value);
    } else {
        std::printf("%s -\n", name);
    }
    std::fflush(stdout);
}

// The run's trace, read as it grows.
struct Event {
    bool present = false;
    std::int64_t ns = 0;
    std::size_t codes = 0;  // how many key codes the line carries
    std::vector<int> code;  // the first few of them
};

class Trace {
public:
    explicit Trace(std::string path) : path_(std::move(path)) {}

    void poll() {
        std::ifstream in(path_, std::ios::binary);
        if (!in) return;
        in.seekg(static_cast<std::streamoff>(offset_));
        std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t start = 0;
        for (std::size_t end; (end = chunk.find('\n', start)) != std::string::npos; start = end + 1) {
            parse(chunk.substr(start, end - start));
        }
        offset_ += start;
    }

    const std::vector<Event>& events() const { return events_; }

private:
    void parse(const std::string& line) {
        std::istringstream words(line);
        std::string kind;
        long long ns = 0;
        if (!(words >> kind >> ns)) return;
        Event event;
        event.present = kind == "present";
        event.ns = ns;
        for (int code; words >> code;) {
            if (event.code.size() < 8) event.code.push_back(code);
            ++event.codes;
        }
        events_.push_back(std::move(event));
    }

    std::string path_;
    std::size_t offset_ = 0;
    std::vector<Event> events_;
};

// The X side: keys through XTEST, the program's window found by its title,
// and a clipboard this driver owns and serves.
class X {
public:
    X() {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) return;
        int event_base = 0, error_base = 0, major = 0, minor = 0;
        if (XTestQueryExtension(display_, &event_base, &error_base, &major, &minor) == 0) {
            note("the X server has no XTEST");
            XCloseDisplay(display_);
            display_ = nullptr;
            return;
        }
        owner_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
    }
    ~X() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    X(const X&) = delete;
    X& operator=(const X&) = delete;

    bool ok() const { return display_ != nullptr; }

    // Serves clipboard requests; called while waiting.
    void pump() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == SelectionRequest) answer(event.xselectionrequest);
        }
    }

    Window find_window(const char* title) { return find_in(DefaultRootWindow(display_), title); }

    // The window as a window manager shows a fullscreen: at the top left,
    // as large as the screen; false when the server did not make it so.
    bool fill_screen(Window window) {
        const Screen* screen = DefaultScreenOfDisplay(display_);
        XMoveResizeWindow(display_, window, 0, 0, static_cast<unsigned>(WidthOfScreen(screen)),
                          static_cast<unsigned>(HeightOfScreen(screen)));
        XSync(display_, False);
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.width == WidthOfScreen(screen) &&
               attributes.height == HeightOfScreen(screen);
    }

    void focus(Window window) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, window, &attributes) != 0) {
            int x = 0, y = 0;
            Window child = 0;
            XTranslateCoordinates(display_, window, DefaultRootWindow(display_), attributes.width / 2,
                                  attributes.height / 2, &x, &y, &child);
            XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        }
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        XSync(display_, False);
    }

    // Presses and releases a key, with Control held when asked; returns the
    // time just before the press.
    std::int64_t key(KeySym symbol, bool control = false, KeySym held = XK_Control_L) {
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        const KeyCode ctrl = XKeysymToKeycode(display_, held);
        const std::int64_t sent = monotonic_ns();
        if (control) XTestFakeKeyEvent(display_, ctrl, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        if (control) XTestFakeKeyEvent(display_, ctrl, False, CurrentTime);
        XFlush(display_);
        return sent;
    }

    void own_clipboard(std::string text) {
        clip_ = std::move(text);
        XSetSelectionOwner(display_, clipboard_, owner_, CurrentTime);
        XSync(display_, False);
        if (XGetSelectionOwner(display_, clipboard_) != owner_) note("could not take the clipboard");
    }

    int requests_served() const { return served_; }

    // The window's picture as a PNG of 8-bit RGB.
    bool shot(Window window, const std::string& path) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, window, &attributes) == 0) return false;
        XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        std::FILE* out = std::fopen(path.c_str(), "wb");
        bool written = false;
        if (out != nullptr) {
            png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
            png_infop info = png_create_info_struct(png);
            if (setjmp(png_jmpbuf(png)) == 0) {
                png_init_io(png, out);
                png_set_IHDR(png, info, static_cast<png_uint_32>(image->width), static_cast<png_uint_32>(image->height),
                             8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                             PNG_FILTER_TYPE_DEFAULT);
                png_write_info(png, info);
                std::vector<png_byte> row(static_cast<std::size_t>(image->width) * 3);
                for (int y = 0; y < image->height; ++y) {
                    for (int x = 0; x < image->width; ++x) {
                        const unsigned long pixel = XGetPixel(image, x, y);
                        row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(pixel >> 16);
                        row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(pixel >> 8);
                        row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(pixel);
                    }
                    png_write_row(png, row.data());
                }
                png_write_end(png, nullptr);
                written = true;
            }
            png_destroy_write_struct(&png, &info);
            std::fclose(out);
        }
        XDestroyImage(image);
        return written;
    }

private:
    Window find_in(Window window, const char* title) {
        char* name = nullptr;
        if (XFetchName(display_, window, &name) != 0 && name != nullptr) {
            const bool found = std::strcmp(name, title) == 0;
            XFree(name);
            if (found) return window;
        }
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, window, &root, &parent, &children, &count) == 0) return 0;
        Window found = 0;
        for (unsigned i = 0; i < count && found == 0; ++i) found = find_in(children[i], title);
        if (children != nullptr) XFree(children);
        return found;
    }

    void answer(const XSelectionRequestEvent& request) {
        if (obrobka::e2e::answer_clipboard_request(display_, request, clip_)) ++served_;
    }

    Display* display_ = nullptr;
    Window owner_ = 0;
    Atom clipboard_ = 0;
    std::string clip_;
    int served_ = 0;
};

// The run under measure.
struct Child {
    pid_t pid = -1;
    std::int64_t exec_ns = 0;
};

Child start(const std::string& program, const std::string& dir, const std::string& trace) {
    int timing[2];
    if (pipe(timing) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(timing[0]);
        if (chdir(dir.c_str()) != 0) _exit(127);
        setenv("OBROBKA_TRACE", trace.c_str(), 1);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            close(quiet);
        }
        fcntl(timing[1], F_SETFD, FD_CLOEXEC);
        const std::int64_t now = monotonic_ns();
        if (write(timing[1], &now, sizeof now) != sizeof now) _exit(127);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(timing[1]);
    Child child;
    child.pid = pid;
    if (read(timing[0], &child.exec_ns, sizeof child.exec_ns) != sizeof child.exec_ns) child.pid = -1;
    close(timing[0]);
    return child;
}

bool alive(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

void finish(Child& child) {
    if (child.pid <= 0) return;
    for (int signal_number : {SIGTERM, SIGKILL}) {
        if (!alive(child.pid)) return;
        kill(child.pid, signal_number);
        for (int i = 0; i < 100 && alive(child.pid); ++i) usleep(10'000);
    }
}

// CPU time of every thread of the process, in nanoseconds.
std::int64_t cpu_ns(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr) return -1;
    std::int64_t total = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        long long on_cpu = 0;
        if (stat >> on_cpu) total += on_cpu;
    }
    closedir(dir);
    return total;
}

std::optional<double> peak_rss_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6));
    }
    return std::nullopt;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

class Run {
public:
    Run(X& x, Trace& trace, Child& child) : x_(x), trace_(trace), child_(child) {}

    // Waits until the trace has a present after the given time; its time.
    std::optional<std::int64_t> present_after(std::int64_t after, std::int64_t timeout) {
        const std::int64_t deadline = monotonic_ns() + timeout;
        for (;;) {
            trace_.poll();
            for (const Event& event : trace_.events()) {
                if (event.present && event.ns >= after) return event.ns;
            }
            if (monotonic_ns() > deadline || !alive(child_.pid)) return std::nullopt;
            idle(ms);
        }
    }

    // Sleeps while serving the clipboard.
    void idle(std::int64_t duration) {
        const std::int64_t end = monotonic_ns() + duration;
        for (std::int64_t now = monotonic_ns(); now < end; now = monotonic_ns()) {
            x_.pump();
            const int wait_ms = static_cast<int>(std::min<std::int64_t>((end - now) / ms + 1, 5));
            poll(nullptr, 0, wait_ms);
        }
        x_.pump();
    }

    // Waits until the trace has been quiet for a while; false on timeout.
    bool settle(std::int64_t quiet, std::int64_t timeout) {
        const std::int64_t deadline = monotonic_ns() + timeout;
        while (monotonic_ns() < deadline && alive(child_.pid)) {
            trace_.poll();
            const std::int64_t last = trace_.events().empty() ? 0 : trace_.events().back().ns;
            if (monotonic_ns() - last >= quiet) return true;
            idle(10 * ms);
        }
        return false;
    }

    // Waits until the run is at rest: nothing in the trace for 1.5 s and
    // next to no CPU spent; false on timeout.
    bool rest(std::int64_t timeout) {
        const std::int64_t deadline = monotonic_ns() + timeout;
        while (monotonic_ns() < deadline && alive(child_.pid)) {
            const auto busy = cpu_pct(500 * ms);
            trace_.poll();
            const std::int64_t last = trace_.events().empty() ? 0 : trace_.events().back().ns;
            if (busy && *busy < 2 && monotonic_ns() - last >= 1500 * ms) return true;
        }
        return false;
    }

    std::optional<double> cpu_pct(std::int64_t duration) {
        const std::int64_t before = cpu_ns(child_.pid);
        const std::int64_t from = monotonic_ns();
        idle(duration);
        const std::int64_t after = cpu_ns(child_.pid);
        const std::int64_t to = monotonic_ns();
        if (before < 0 || after < 0) return std::nullopt;
        return 100.0 * static_cast<double>(after - before) / static_cast<double>(to - from);
    }

    // A key and the time to the picture it brings.
    std::optional<double> key_to_picture(KeySym symbol, bool control = false) {
        const std::int64_t sent = x_.key(symbol, control);
        const auto shown = present_after(sent, 2 * seconds);
        if (!shown) return std::nullopt;
        return static_cast<double>(*shown - sent) / ms;
    }

private:
    X& x_;
    Trace& trace_;
    Child& child_;
};

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

long long file_size(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool floor = false;
    bool fullscreen = false;
    std::string pass_file, shots;
    double idle_seconds = 10;
    int key_count = 50;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--floor") {
            floor = true;
        } else if (arg == "--pass" && i + 1 < argc) {
            pass_file = argv[++i];
        } else if (arg == "--idle" && i + 1 < argc) {
            idle_seconds = std::atof(argv[++i]);
        } else if (arg == "--keys" && i + 1 < argc) {
            key_count = std::atoi(argv[++i]);
        } else if (arg == "--fullscreen") {
            fullscreen = true;
        } else if (arg == "--shots" && i + 1 < argc) {
            shots = argv[++i];
        } else {
            rest.push_back(arg);
        }
    }
    if (rest.size() != 3) {
        std::fprintf(stderr,
                     "usage: perf_drive [--floor] [--pass FILE] [--idle SECONDS] [--keys N] [--fullscreen] "
                     "[--shots PREFIX] RUN_DIR TRACE_FILE PROGRAM\n");
        return 2;
    }
    const std::string& dir = rest[0];
    const std::string& trace_path = rest[1];
    const std::string& program = rest[2];
    const auto idle_time = static_cast<std::int64_t>(idle_seconds * seconds);

    X x;
    if (!x.ok()) {
        note("no X display with XTEST");
        return 1;
    }
    std::remove(trace_path.c_str());
    Trace trace(trace_path);
    Child child = start(program, dir, trace_path);
    if (child.pid <= 0) {
        note("cannot start " + program);
        return 1;
    }
    Run run(x, trace, child);
    const auto snap = [&](const char* name) {
        if (shots.empty()) return;
        if (const Window window = x.find_window("obrobka"); window != 0) x.shot(window, shots + name + ".png");
    };

    const auto first = run.present_after(0, 20 * seconds);
    if (!first) {
        note("no picture was presented");
        finish(child);
        return 1;
    }
    figure("first_present_ms", static_cast<double>(*first - child.exec_ns) / ms);
    run.settle(300 * ms, 5 * seconds);
    Window window = x.find_window("obrobka");
    if (window == 0) {
        note("the window titled obrobka was not found");
        finish(child);
        return 1;
    }
    x.focus(window);
    snap("welcome");

    if (!floor) {
        // Past the welcome picture to the main menu.
        if (!run.key_to_picture(XK_space)) note("no picture after the welcome key");
        run.settle(300 * ms, 5 * seconds);
        snap("menu");
    }
    if (fullscreen) {
        x.key(XK_Return, true, XK_Alt_L);
        run.settle(300 * ms, 5 * seconds);
        const std::int64_t asked = monotonic_ns();
        if (!x.fill_screen(window)) note("the window did not take the whole screen");
        if (!run.present_after(asked, 5 * seconds)) note("no picture after the window took the whole screen");
        run.settle(300 * ms, 5 * seconds);
        x.focus(window);
        snap("fullscreen");
    }
    run.idle(seconds);
    figure("idle_menu_cpu_pct", run.cpu_pct(idle_time));

    std::vector<double> latencies;
    for (int i = 0; i < key_count; ++i) {
        if (const auto latency = run.key_to_picture(i % 2 == 0 ? XK_Right : XK_Left)) latencies.push_back(*latency);
        run.idle(40 * ms);
    }
    if (latencies.size() != static_cast<std::size_t>(key_count)) {
        note(std::to_string(key_count - static_cast<int>(latencies.size())) + " keys brought no picture");
    }
    figure("key_ms", latencies.empty() ? std::nullopt : std::optional<double>(median(latencies)));

    // Help and back: each key redraws the whole picture.
    std::vector<double> whole;
    for (int i = 0; i < key_count; ++i) {
        if (const auto latency = run.key_to_picture(i % 2 == 0 ? XK_F1 : XK_space)) whole.push_back(*latency);
        run.idle(40 * ms);
        if (i == 0) snap("help");
    }
    if (whole.size() != static_cast<std::size_t>(key_count)) {
        note(std::to_string(key_count - static_cast<int>(whole.size())) + " whole-picture keys brought no picture");
    }
    figure("whole_key_ms", whole.empty() ? std::nullopt : std::optional<double>(median(whole)));
    // An odd count leaves help up: a blank brings the menu back.
    if (key_count % 2 == 1) {
        run.key_to_picture(XK_space);
        run.settle(300 * ms, 5 * seconds);
    }
    figure("peak_rss_kib", peak_rss_kib(child.pid));

    // The count prompt of a pass, with its blinking cursor; the floor blinks
    // a cursor of its own from the key p on.
    if (!run.key_to_picture(XK_p)) note("no picture after the key p");
    run.idle(seconds);
    snap("prompt");
    figure("idle_prompt_cpu_pct", run.cpu_pct(idle_time));

    if (floor) {
        finish(child);
        return 0;
    }

    bool at_results = false;
    if (!pass_file.empty()) {
        std::optional<double> pass_ms, copy_ms, report_bytes;
        const std::string text = read_file(pass_file);
        x.own_clipboard(text);
        const std::size_t keys_before = trace.events().size();
        const std::int64_t pasted = x.key(XK_v, true);
        // A paste types thousands of codes; the cursor's blinking alone is a
        // present now and then without a key.
        run.idle(3 * seconds);
        trace.poll();
        std::size_t codes = 0;
        for (std::size_t i = keys_before; i < trace.events().size(); ++i) codes += trace.events()[i].codes;
        if (x.requests_served() == 0) {
            note("the program did not ask for the clipboard (no paste)");
        } else if (codes < 2) {
            note("the clipboard was read but typed nothing");
        } else if (!run.rest(180 * seconds)) {
            note("the pass did not come to rest within 180 s");
        } else {
            // The results: the last picture; the last key received before it
            // carried the pass's last Enter.
            const std::vector<Event>& events = trace.events();
            std::int64_t results = 0, last_key = 0;
            for (auto it = events.rbegin(); it != events.rend(); ++it) {
                if (it->present && results == 0) results = it->ns;
                if (!it->present && it->ns <= results && results != 0) {
                    last_key = it->ns;
                    break;
                }
            }
            snap("results");
            at_results = true;
            if (last_key > pasted) pass_ms = static_cast<double>(results - last_key) / ms;
            figure("paste_total_ms", static_cast<double>(results - pasted) / ms);
            const long long before = file_size(dir + "/Obrob.txt");
            copy_ms = run.key_to_picture(XK_c);
            run.settle(300 * ms, 5 * seconds);
            snap("copied");
            report_bytes = static_cast<double>(file_size(dir + "/Obrob.txt") - before);
        }
        figure("pass_ms", pass_ms);
        figure("copy_ms", copy_ms);
        figure("report_bytes", report_bytes);
        figure("peak_rss_pass_kib", peak_rss_kib(child.pid));
    }

    // To the end: a count of 0 leaves the prompt; Esc the copy notice, the
    // results and then the menu. A run that does not end so is ended.
    std::vector<KeySym> ending = {XK_0, XK_Return, XK_Escape};
    if (at_results) ending = {XK_Escape, XK_Escape, XK_Escape};
    for (const KeySym key : ending) {
        if (!alive(child.pid)) break;
        x.key(key);
        run.idle(300 * ms);
    }
    if (alive(child.pid)) note("the program did not end by its keys");
    finish(child);
    return 0;
}
