/*
 * Gives the program its screen and keyboard through an SDL window, or through the terminal while
 * there is no window. use_window installs the one WindowHost, and open_graphics creates its
 * window, which then stays and shows the console whenever the canvas is closed. From then on
 * wait_for_key is the event loop: it renders into next_, puts that on the window when it differs
 * from shown_, and turns SDL events into queued codes until one is pending. Events are handled
 * only inside such a wait.
 */
#include "screen/window_sdl.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <termios.h>
#include <unistd.h>

#include <SDL.h>

#include "screen/canvas.h"
#include "screen/console.h"
#include "screen/cp866.h"
#include "screen/host.h"
#include "screen/keyboard.h"
#include "screen/keymap.h"
#include "screen/picture.h"
#include "screen/scaler.h"

namespace obrobka {

namespace {

constexpr const char* window_title = "obrobka";
// Half the period of the text cursor's blink, near the PC's 16 frames.
constexpr std::int64_t blink_half_period_ns = 267'000'000;

// A monotonic clock does not jump when the system time is set, so blink phases and trace times
// never run backwards.
std::int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// OBROBKA_TRACE: one line per key received and per picture presented, each
// written through at once so that a run ended by a signal loses nothing.
class Trace {
public:
    void open(const char* path) {
        // An unset or empty path leaves file_ null, which turns the other methods into no-ops. A
        // file that cannot be opened does the same after a message, and the program runs on.
        if (path == nullptr || *path == '\0') return;
        file_ = std::fopen(path, "w");
        if (file_ == nullptr) std::fprintf(stderr, "obrobka: cannot write the trace %s\n", path);
    }
    void key(const std::uint8_t* codes, int count) {
        if (file_ == nullptr) return;
        std::fprintf(file_, "key %lld", static_cast<long long>(monotonic_ns()));
        for (int i = 0; i < count; ++i) std::fprintf(file_, " %d", codes[i]);
        std::fputc('\n', file_);
        std::fflush(file_);
    }
    void present() {
        if (file_ == nullptr) return;
        std::fprintf(file_, "present %lld\n", static_cast<long long>(monotonic_ns()));
        std::fflush(file_);
    }

private:
    std::FILE* file_ = nullptr;
};

// The window's names of the keys that have codes of their own.
struct SdlKey {
    SDL_Keycode sdl;
    Key key;
};
// Letters are missing because key_of computes them.
constexpr SdlKey sdl_keys[] = {
    {SDLK_RETURN, Key::enter},       {SDLK_KP_ENTER, Key::keypad_enter}, {SDLK_ESCAPE, Key::escape},
    {SDLK_BACKSPACE, Key::backspace}, {SDLK_TAB, Key::tab},              {SDLK_F1, Key::f1},
    {SDLK_F2, Key::f2},              {SDLK_F3, Key::f3},                 {SDLK_F4, Key::f4},
    {SDLK_F5, Key::f5},              {SDLK_F6, Key::f6},                 {SDLK_F7, Key::f7},
    {SDLK_F8, Key::f8},              {SDLK_F9, Key::f9},                 {SDLK_F10, Key::f10},
    {SDLK_F11, Key::f11},            {SDLK_F12, Key::f12},               {SDLK_HOME, Key::home},
    {SDLK_UP, Key::up},              {SDLK_PAGEUP, Key::page_up},        {SDLK_LEFT, Key::left},
    {SDLK_RIGHT, Key::right},        {SDLK_END, Key::end},               {SDLK_DOWN, Key::down},
    {SDLK_PAGEDOWN, Key::page_down}, {SDLK_INSERT, Key::insert},         {SDLK_DELETE, Key::del},
    {SDLK_KP_0, Key::keypad_0},      {SDLK_KP_1, Key::keypad_1},         {SDLK_KP_2, Key::keypad_2},
    {SDLK_KP_3, Key::keypad_3},      {SDLK_KP_4, Key::keypad_4},         {SDLK_KP_5, Key::keypad_5},
    {SDLK_KP_6, Key::keypad_6},      {SDLK_KP_7, Key::keypad_7},         {SDLK_KP_8, Key::keypad_8},
    {SDLK_KP_9, Key::keypad_9},      {SDLK_KP_PERIOD, Key::keypad_period},
};

Key key_of(SDL_Keycode sdl) {
    if (sdl >= SDLK_a && sdl <= SDLK_z) {
        // SDL numbers the letters consecutively, as Key does: SDLK_c is letter_a + 2. SDL's letter
        // keycodes do not change with Shift, so capitals need no case of their own.
        return static_cast<Key>(static_cast<int>(Key::letter_a) + static_cast<int>(sdl - SDLK_a));
    }
    for (const SdlKey& entry : sdl_keys) {
        if (entry.sdl == sdl) return entry.key;
    }
    return Key::other;
}

Modifiers modifiers_of(std::uint16_t mod) {
    // Each KMOD mask used for Shift, Ctrl and Alt covers the left and the right key, so either one
    // counts as held.
    return {.shift = (mod & KMOD_SHIFT) != 0,
            .ctrl = (mod & KMOD_CTRL) != 0,
            .alt = (mod & KMOD_ALT) != 0,
            .num_lock = (mod & KMOD_NUM) != 0};
}

bool is_enter(SDL_Keycode sdl) { return sdl == SDLK_RETURN || sdl == SDLK_KP_ENTER; }

// The console text written from one cursor position up to another, row ends
// as line ends with the blanks before them dropped.
std::string console_text(int from_x, int from_y, int to_x, int to_y) {
    const auto row_of = [](int y) { return std::clamp(y, 1, console_rows); };
    from_y = row_of(from_y);
    to_y = row_of(to_y);
    std::string text;
    // A cursor that has not moved, or has moved back, yields nothing: from (5, 3) to (1, 1) the
    // text is empty.
    if (to_y < from_y || (to_y == from_y && to_x <= from_x)) return text;
    for (int y = from_y; y <= to_y; ++y) {
        const int first = y == from_y ? std::max(from_x, 1) : 1;
        // The end position is exclusive, since the cursor stands on the cell to be written next:
        // from (1, 1) to (6, 1) gives columns 1 to 5.
        const int last = y == to_y ? std::min(to_x - 1, console_columns) : console_columns;
        std::string row;
        for (int x = first; x <= last; ++x) row += static_cast<char>(console().at(x, y).character);
        if (y != to_y) {
            // For a row of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the
            // whole row goes. The last row is not trimmed, which keeps a blank at the end of a
            // prompt.
            row.erase(row.find_last_not_of(' ') + 1);
            row += '\n';
        }
        text += row;
    }
    return cp866_to_utf8(text);
}

// One key from the terminal, unbuffered and without echo; false when
// standard input is no terminal or gives nothing.
bool read_terminal_key(std::uint8_t& code) {
    if (isatty(STDIN_FILENO) == 0) return false;
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return false;
    termios raw = saved;
    // Without ICANON a key arrives before Enter is pressed. ISIG is left as it was, so Ctrl+C
    // still interrupts where the terminal has it on.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    // One byte at least and no timer: the read blocks until a key comes.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    unsigned char byte = 0;
    ssize_t got = 0;
    do {
        // A signal handled during the read ends it with EINTR and no key, so it is started again.
        got = read(STDIN_FILENO, &byte, 1);
    } while (got < 0 && errno == EINTR);
    // A function key sends several bytes, all of them this one key.
    tcflush(STDIN_FILENO, TCIFLUSH);
    // Restored before the result is looked at, so a failed read also leaves the terminal as it was
    // found.
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // 0 is the end of input and a negative count an error; neither has a key to give.
    if (got != 1) return false;
    code = byte;
    return true;
}

class WindowHost final : public Host {
public:
    WindowHost() {
        trace_.open(std::getenv("OBROBKA_TRACE"));
        // The echo starts at the cursor's present place, so text already on the console at
        // construction is not printed.
        echo_x_ = console().cursor_x;
        echo_y_ = console().cursor_y;
    }

    bool open_graphics(std::string& reason) override {
        // Opening graphics again reuses the window, with the size and place the user gave it.
        if (window_ != nullptr) return true;
        if (!open_window()) {
            // The console shows code page 866.
            reason = utf8_to_cp866(SDL_GetError());
            // The error text belongs to SDL, so it is converted before SDL is shut down.
            SDL_Quit();
            return false;
        }
        return true;
    }

    void wait_for_key() override {
        if (window_ == nullptr) {
            wait_without_window();
            return;
        }
        // Shows what the program has drawn since the last wait; an unchanged picture costs only
        // the rendering and the comparison.
        present(false);
        while (keys_pending() == 0) {
            SDL_Event event;
            // While the cursor blinks the wait is bounded by its next change. Otherwise it sleeps
            // until an event comes and uses no processor time.
            const bool got = blinking() ? SDL_WaitEventTimeout(&event, milliseconds_to_blink()) != 0
                                        : SDL_WaitEvent(&event) != 0;
            if (got) {
                handle(event);
                while (SDL_PollEvent(&event) != 0) handle(event);
            }
            // An exposed or resized window needs drawing even when the picture is the same, hence
            // the force. The console is rendered on every pass to catch a blink; an open canvas
            // does not change during the wait, so it is left alone unless redraw_ is set.
            if (redraw_ || !canvas().open) present(redraw_);
        }
    }

    [[noreturn]] void end_program(int status) override {
        if (window_ != nullptr || sdl_started_) SDL_Quit();
        std::fflush(stdout);
        // std::exit does not unwind the stack, so destructors of the callers' local objects do not
        // run. Whatever must be settled first belongs above this line.
        std::exit(status);
    }

private:
    bool open_window() {
        // The lightest way SDL has: a window surface in the client's memory,
        // put on screen by the window system, with no GPU context at all.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Waiting for a key at the menu is no reason to keep the desktop awake.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        // Set before the window is created, since from here on SDL needs shutting down even if no
        // window comes of it.
        sdl_started_ = true;
        const int scale = starting_scale();
        window_ = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   shown_width * scale, shown_height * scale, SDL_WINDOW_RESIZABLE);
        if (window_ == nullptr) return false;
        SDL_SetWindowMinimumSize(window_, shown_width, shown_height);
        // Events the program has no use for would only wake the wait.
        SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
        SDL_EventState(SDL_KEYUP, SDL_IGNORE);
        // SDL sends SDL_TEXTINPUT events only while text input is on, and printing characters come
        // from those.
        SDL_StartTextInput();
        blink_epoch_ns_ = monotonic_ns();
        redraw_ = true;
        return true;
    }

    static int starting_scale() {
        if (const char* text = std::getenv("OBROBKA_SCALE"); text != nullptr) {
            // A scale that cannot be read, the empty string included, is reported and then ignored
            // in favour of the fitted one.
            if (const auto scale = parse_scale(text)) return *scale;
            std::fprintf(stderr, "obrobka: OBROBKA_SCALE must be a whole number from 1 to 16\n");
        }
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
        // The usable bounds leave out desktop panels: 1920x1040 gives scale 2, a window of
        // 1280x960.
        return fitting_scale(usable.w, usable.h);
    }

    // The text cursor blinks while the console is up and can be seen.
    bool blinking() const { return !canvas().open && visible_; }

    // Even half periods show the cursor: on from 0 to 267 ms after the epoch, off until 534 ms,
    // then on again.
    bool cursor_on() const { return (monotonic_ns() - blink_epoch_ns_) / blink_half_period_ns % 2 == 0; }

    int milliseconds_to_blink() const {
        const std::int64_t into = (monotonic_ns() - blink_epoch_ns_) % blink_half_period_ns;
        // The division rounds down, so 1 is added to wake just after the change and not just
        // before it: 100 ms into a half period leaves 167, and the wait is 168.
        return static_cast<int>((blink_half_period_ns - into) / 1'000'000) + 1;
    }

    // Puts the current picture on screen unless it is the one already there.
    void present(bool force) {
        if (canvas().open) {
            render_canvas(next_);
        } else {
            render_console(next_, cursor_on());
        }
        if (!force && next_ == shown_) return;
        // Fetched anew each time, because SDL invalidates the surface when the window changes
        // size.
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface == nullptr) return;
        draw(*surface);
        // On failure shown_ and redraw_ keep their values, so the picture still counts as not
        // shown and a later pass tries again.
        if (SDL_UpdateWindowSurface(window_) != 0) return;
        // Swapping keeps both pixel buffers allocated. What lands in next_ is stale, but the
        // renderers overwrite all of it.
        std::swap(shown_, next_);
        redraw_ = false;
        trace_.present();
    }

    void draw(SDL_Surface& surface) {
        // Both formats keep red, green and blue in the low 24 bits, the layout scale_picture
        // writes, so the surface can be filled without a copy.
        const bool direct = surface.format->format == SDL_PIXELFORMAT_RGB888 ||
                            surface.format->format == SDL_PIXELFORMAT_ARGB8888;
        if (SDL_MUSTLOCK(&surface)) SDL_LockSurface(&surface);
        if (direct) {
            // SDL gives the pitch in bytes, while scale_picture counts it in 32-bit pixels.
            scale_picture(next_, static_cast<std::uint32_t*>(surface.pixels), surface.w, surface.h,
                          static_cast<std::size_t>(surface.pitch) / sizeof(std::uint32_t));
        } else {
            // Other formats go through a tightly packed buffer, whose pitch is simply the width,
            // and are converted from there row by row.
            staging_.resize(static_cast<std::size_t>(surface.w) * static_cast<std::size_t>(surface.h));
            scale_picture(next_, staging_.data(), surface.w, surface.h, static_cast<std::size_t>(surface.w));
            SDL_ConvertPixels(surface.w, surface.h, SDL_PIXELFORMAT_RGB888, staging_.data(),
                              surface.w * static_cast<int>(sizeof(std::uint32_t)), surface.format->format,
                              surface.pixels, surface.pitch);
        }
        if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            // No break is needed: end_program does not return.
            case SDL_QUIT: end_program(0);
            case SDL_WINDOWEVENT: handle_window(event.window); break;
            case SDL_KEYDOWN: handle_key(event.key); break;
            case SDL_TEXTINPUT: {
                const std::string codes = utf8_to_cp866(event.text.text);
                deliver(reinterpret_cast<const std::uint8_t*>(codes.data()), static_cast<int>(codes.size()));
                break;
            }
            default: break;
        }
    }

    void handle_window(const SDL_WindowEvent& event) {
        switch (event.event) {
            case SDL_WINDOWEVENT_CLOSE: end_program(0);
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // These events mean the window can be seen again or its contents may be lost, so
                // the next present is forced.
                visible_ = true;
                redraw_ = true;
                break;
            case SDL_WINDOWEVENT_HIDDEN:
            // With visible_ false the blink stops, and the wait sleeps until an event instead of
            // waking for a cursor nobody sees.
            case SDL_WINDOWEVENT_MINIMIZED: visible_ = false; break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Modifiers released elsewhere must not stay held here.
                SDL_SetModState(static_cast<SDL_Keymod>(SDL_GetModState() & (KMOD_NUM | KMOD_CAPS)));
                break;
            default: break;
        }
    }

    void handle_key(const SDL_KeyboardEvent& event) {
        // Asked first, so that Alt+Enter does not also reach the program as code 13.
        if (window_command(event)) return;
        const KeyCodes codes = key_codes(key_of(event.keysym.sym), modifiers_of(event.keysym.mod));
        deliver(codes.codes.data(), codes.count);
    }

    // Keys that work the window rather than the program.
    bool window_command(const SDL_KeyboardEvent& event) {
        if (is_enter(event.keysym.sym) && (event.keysym.mod & KMOD_ALT) != 0) {
            // A repeat is swallowed without acting; otherwise holding the keys would flip the
            // window back and forth.
            if (event.repeat == 0) toggle_fullscreen();
            return true;
        }
        return false;
    }

    void toggle_fullscreen() {
        const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
        // The desktop variant keeps the display's resolution and enlarges the window, so the
        // picture is scaled by the usual fitting.
        SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        redraw_ = true;
    }

    void deliver(const std::uint8_t* codes, int count) {
        // Key presses without codes, such as a plain letter whose text comes as its own event,
        // leave no line in the trace.
        if (count == 0) return;
        for (int i = 0; i < count; ++i) push_key(codes[i]);
        trace_.key(codes, count);
    }

    void wait_without_window() {
        const std::string text = console_text(echo_x_, echo_y_, console().cursor_x, console().cursor_y);
        // Moved up before the key is read, so the next wait prints only what was written after
        // this one.
        echo_x_ = console().cursor_x;
        echo_y_ = console().cursor_y;
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        std::uint8_t code = 0;
        // getch asks again for as long as the queue is empty, so returning without a key would
        // loop forever; the run ends with status 1 instead.
        if (!read_terminal_key(code)) end_program(1);
        push_key(code);
    }

    // Null until the window exists; wait_for_key chooses between window and terminal by it.
    // SDL_Quit in end_program disposes of the window.
    SDL_Window* window_ = nullptr;
    bool sdl_started_ = false;
    bool visible_ = true;
    bool redraw_ = true;
    std::int64_t blink_epoch_ns_ = 0;
    // The picture last put on the window, against which present compares next_.
    Picture shown_;
    Picture next_;
    std::vector<std::uint32_t> staging_;
    Trace trace_;
    int echo_x_ = 1;
    int echo_y_ = 1;
};

}  // namespace

void use_window() {
    // Built on the first call and alive until the process exits, so the pointer handed to set_host
    // stays valid. Later calls install the same object again.
    static WindowHost window;
    set_host(&window);
}

}  // namespace obrobka
