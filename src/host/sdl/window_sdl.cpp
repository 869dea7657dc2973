#include "host/sdl/window_sdl.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <SDL.h>

#include "base/cp866.h"
#include "host/frames.h"
#include "host/key_wait.h"
#include "host/keymap.h"
#include "host/paste.h"
#include "host/picture.h"
#include "host/png/screenshot.h"
#include "host/scaler.h"
#include "host/sdl/quiet_stderr.h"
#include "host/sdl/sdl_beeper.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/window_icon.h"
#include "host/sdl/x11_window.h"
#include "host/text_screen.h"
#include "host/trace.h"
#include "screen/host.h"

// Under LeakSanitizer: the desktop's message bus library, loaded by SDL,
// keeps an allocation to the end of the process; it is not the program's.
#if defined(__SANITIZE_ADDRESS__)
#define OBROBKA_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OBROBKA_LEAK_CHECKED 1
#endif
#endif
#ifdef OBROBKA_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace obrobka {

namespace {

constexpr const char* window_title = "obrobka";
// A message in the title, and how long it stays: the reason a paste or a
// drop is refused, and the word of a beep that cannot sound (no sound
// device), so that a refused reply never just vanishes.
constexpr std::int64_t message_shown_ns = 6'000'000'000;
constexpr const char* silent_beep_message = "beep (no sound device)";
constexpr std::int64_t silent_beep_shown_ns = 1'500'000'000;
// While a paste is typed: how often the picture is brought up to date and
// how often the window's events are looked at (for an Esc).
constexpr KeyWait::PasteIntervals paste_intervals{.frame_ns = 16'000'000, .events_ns = 2'000'000};

class WindowHost final : public Host, KeyWait::Window {
public:
    WindowHost() : key_wait_(*this, paste_intervals) { key_wait_.trace().open(std::getenv("OBROBKA_TRACE")); }

    bool open_graphics(std::string& reason) override {
        if (window_ != nullptr) return true;
        if (!open_window()) {
            // The console shows code page 866.
            reason = utf8_to_cp866(SDL_GetError());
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
        key_wait_.wait_for_key();
    }

    [[noreturn]] void end_program(int status) override {
        key_wait_.trace().flush();
        // With a window open, the end of the process closes the display's
        // connections and with them the window. SDL_Quit would destroy the
        // window while a wake-up that SDL's event wait sent to it on a
        // connection of its own may still be unread by the server, which
        // then reports the window gone; Xlib's default handler for that ends
        // the program with status 1, not 0. Only the sound is closed first.
        if (window_ != nullptr) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else if (sdl_started_) {
            SDL_Quit();
        }
        std::fflush(stdout);
        std::exit(status);
    }

    void beep() override { key_wait_.beep(); }

    void busy() override {
        if (window_ != nullptr) key_wait_.busy();
    }

    void tell(const std::string& message) override { key_wait_.tell(message); }

    // A pass brought from outside, typed once the window is up.
    void open(const std::string& name, std::string table, std::string refusal) {
        key_wait_.open(name, std::move(table), std::move(refusal));
    }

private:
    // The key wait's calls.
    bool ready_surface(bool& same) override {
        surface_ = SDL_GetWindowSurface(window_);
        if (surface_ == nullptr) return false;
        // A window manager that carries out a fullscreen after SDL took it
        // as done changes no size SDL knows of, and only an expose of the
        // window (which a compositor need not send) would say so: the size
        // is asked for at every picture, one round trip to the server.
        measure(*surface_);
        same = surface_ == shown_surface_ && width_ == shown_width_ && height_ == shown_height_;
        return true;
    }

    bool show(const Frames::Frame& frame) override {
        const bool whole = frame.change == Frames::Change::whole;
        const RowBand band = whole
                                 ? RowBand{0, height_}
                                 : scaler_.window_rows(*frame.picture, width_, height_, frame.first_row, frame.end_row);
        draw(*surface_, band, *frame.picture);
        if (!send(band)) return false;
        if (frame.change != Frames::Change::blink) {
            shown_surface_ = surface_;
            shown_width_ = width_;
            shown_height_ = height_;
        }
        return true;
    }

    void wait_events(int timeout_ms) override {
        // The sound device is closed at the end of a beep, and the title is
        // given back at the end of a message.
        for (const std::int64_t end : {beeper_.ends_ns(), title_message_ends_ns_}) {
            if (end == 0) continue;
            const std::int64_t left = std::max<std::int64_t>(end - monotonic_ns(), 0);
            const int end_ms = static_cast<int>(left / 1'000'000) + 1;
            timeout_ms = timeout_ms < 0 ? end_ms : std::min(timeout_ms, end_ms);
        }
        SDL_Event event;
        const bool got = timeout_ms >= 0 ? SDL_WaitEventTimeout(&event, timeout_ms) != 0 : SDL_WaitEvent(&event) != 0;
        if (got) {
            handle(event);
            poll_events();
        }
        beeper_.close_when_done(monotonic_ns());
        end_title_message_when_done(monotonic_ns());
    }

    void show_message(const std::string& message) override { show_in_title(message, message_shown_ns); }

    void poll_events() override {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) handle(event);
    }

    // A beep that cannot sound is shown in the title for a moment.
    void sound_beep() override {
        if (!beeper_.beep()) show_in_title(silent_beep_message, silent_beep_shown_ns);
    }

    // The title says "obrobka: " and the message for shown_ns, then names
    // the program again. A message is never cut short by one that would go
    // sooner: the reason of a refusal outlasts the word of its silent beep.
    void show_in_title(const std::string& message, std::int64_t shown_ns) {
        if (window_ == nullptr) return;
        const std::int64_t ends_ns = monotonic_ns() + shown_ns;
        if (ends_ns < title_message_ends_ns_) return;
        set_title((std::string(window_title) + ": " + message).c_str());
        title_message_ends_ns_ = ends_ns;
    }

    void end_title_message_when_done(std::int64_t now_ns) {
        if (title_message_ends_ns_ == 0 || now_ns < title_message_ends_ns_) return;
        set_title(window_title);
        title_message_ends_ns_ = 0;
    }

    // Each change of the title is told in the trace.
    void set_title(const char* title) {
        SDL_SetWindowTitle(window_, title);
        key_wait_.trace().note("title", title);
    }

    bool open_window() {
        // The lightest way SDL has: a window surface in the client's memory,
        // put on screen by the window system, with no GPU context at all.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Waiting for a key at the menu is no reason to keep the desktop awake.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        // The ending signals are the program's own (catch_end_signals).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        {
            // The display libraries tell standard error of each display they
            // do not find (Wayland's "XDG_RUNTIME_DIR" line without one); the
            // program says what failed, from SDL's error, in its own words.
            const QuietStandardError quiet;
            if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        }
        sdl_started_ = true;
        if (!on_a_display()) {
            SDL_SetError("No available video device");
            return false;
        }
        const int scale = starting_scale();
        const AskedFit fit = asked_fit(std::getenv("OBROBKA_WHOLE_PIXELS"));
        if (!fit.message.empty()) std::fprintf(stderr, "%s\n", fit.message.c_str());
        scaler_.set_fit(fit.fit);
        window_ = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, shown_width * scale,
                                   shown_height * scale, SDL_WINDOW_RESIZABLE);
        if (window_ == nullptr) return false;
        set_window_icon(window_);
        SDL_SetWindowMinimumSize(window_, shown_width, shown_height);
        // Events the program has no use for would only wake the wait.
        for (const Uint32 unused : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_KEYUP, SDL_TEXTEDITING,
                                    SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION}) {
            SDL_EventState(unused, SDL_IGNORE);
        }
        SDL_StartTextInput();
        key_wait_.start();
        return true;
    }

    // SDL falls back to drivers that show nothing (offscreen, dummy) when
    // no display can be reached; a window there would wait unseen for keys
    // nobody can press. They count only when asked for by name.
    static bool on_a_display() {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver == nullptr) return false;
        if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return true;
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        return asked != nullptr && std::strstr(asked, driver) != nullptr;
    }

    // The scale asked for by OBROBKA_SCALE, or the largest that fits the
    // desktop when none is asked for or it would not fit (host/scaler.h).
    static int starting_scale() {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
        const StartingScale start = obrobka::starting_scale(std::getenv("OBROBKA_SCALE"), usable.w, usable.h);
        if (!start.message.empty()) std::fprintf(stderr, "%s\n", start.message.c_str());
        return start.scale;
    }

    // The part of the window surface that the window shows (x11_window.h).
    void measure(const SDL_Surface& surface) {
        int width = surface.w;
        int height = surface.h;
        shown_size(window_, width, height);
        width_ = std::max(width, 1);
        height_ = std::max(height, 1);
    }

    // Sends the rows of the band to the screen, within the part shown.
    bool send(RowBand band) {
        if (band.end <= band.first) return true;
        const SDL_Rect rect{0, band.first, width_, band.end - band.first};
        return SDL_UpdateWindowSurfaceRects(window_, &rect, 1) == 0;
    }

    void draw(SDL_Surface& surface, RowBand band, const Picture& picture) {
        if (band.end <= band.first) return;
        const bool direct =
            surface.format->format == SDL_PIXELFORMAT_RGB888 || surface.format->format == SDL_PIXELFORMAT_ARGB8888;
        if (SDL_MUSTLOCK(&surface)) SDL_LockSurface(&surface);
        if (direct) {
            scaler_.draw(picture, static_cast<std::uint32_t*>(surface.pixels), width_, height_,
                         static_cast<std::size_t>(surface.pitch) / sizeof(std::uint32_t), band);
        } else {
            const auto width = static_cast<std::size_t>(width_);
            staging_.resize(width * static_cast<std::size_t>(height_));
            scaler_.draw(picture, staging_.data(), width_, height_, width, band);
            SDL_ConvertPixels(
                width_, band.end - band.first, SDL_PIXELFORMAT_RGB888,
                staging_.data() + width * static_cast<std::size_t>(band.first),
                width_ * static_cast<int>(sizeof(std::uint32_t)), surface.format->format,
                static_cast<std::uint8_t*>(surface.pixels) + static_cast<std::ptrdiff_t>(band.first) * surface.pitch,
                surface.pitch);
        }
        if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                end_program(0);
            case SDL_WINDOWEVENT:
                handle_window(event.window);
                break;
            case SDL_KEYDOWN:
                handle_key(event.key);
                break;
            case SDL_TEXTINPUT: {
                // The text of a key pressed with Ctrl or Alt has its codes
                // from the key table.
                if (!text_passes_) break;
                // One code for each character, whatever the layout.
                const std::string codes = typed_codes(last_press_, event.text.text);
                last_press_ = {};
                key_wait_.key(reinterpret_cast<const std::uint8_t*>(codes.data()), static_cast<int>(codes.size()));
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_MIDDLE) paste(true);
                if (event.button.button == SDL_BUTTON_LEFT) click(event.button.x, event.button.y);
                break;
            case SDL_DROPFILE: {
                std::string reason;
                key_wait_.drop(event.drop.file, reason);
                SDL_free(event.drop.file);
                break;
            }
            case SDL_DROPTEXT:
                SDL_free(event.drop.file);
                break;
            default:
                break;
        }
    }

    void handle_window(const SDL_WindowEvent& event) {
        switch (event.event) {
            case SDL_WINDOWEVENT_CLOSE:
                end_program(0);
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                key_wait_.set_visible(true);
                key_wait_.picture_lost();
                break;
            case SDL_WINDOWEVENT_HIDDEN:
            case SDL_WINDOWEVENT_MINIMIZED:
                key_wait_.set_visible(false);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Modifiers released elsewhere must not stay held here.
                SDL_SetModState(static_cast<SDL_Keymod>(SDL_GetModState() & (KMOD_NUM | KMOD_CAPS)));
                break;
            default:
                break;
        }
    }

    void handle_key(const SDL_KeyboardEvent& event) {
        Modifiers modifiers = modifiers_of(event.keysym.mod);
        // AltGr of a layout that has one is right Alt to SDL: its characters
        // are text, and only a held left Alt is Alt then.
        if ((event.keysym.mod & KMOD_RALT) != 0 && right_alt_is_alt_gr(window_)) {
            modifiers.alt = (event.keysym.mod & KMOD_LALT) != 0;
            modifiers.alt_gr = true;
        }
        last_press_ = {.key = key_of_symbol(event.keysym.sym),
                       .place = key_at_place(event.keysym.scancode),
                       .modifiers = modifiers,
                       .repeat = event.repeat != 0};
        const KeyAction action = key_action(last_press_);
        // The window types a key's text after the press itself.
        text_passes_ = action.text;
        key_wait_.key(action.codes.codes.data(), action.codes.count);
        switch (action.command) {
            case WindowCommand::fullscreen:
                toggle_fullscreen();
                break;
            case WindowCommand::paste:
                paste(false);
                break;
            case WindowCommand::screenshot:
                screenshot();
                break;
            case WindowCommand::none:
                break;
        }
    }

    // A left click on the picture: as a tap, the keys that the wait under
    // way reads for it (the push button under it chosen, or any key).
    void click(int x, int y) {
        int canvas_x = 0;
        int canvas_y = 0;
        if (canvas_point(scaler_.placement(width_, height_), x, y, canvas_x, canvas_y)) {
            key_wait_.tap(canvas_x, canvas_y);
        }
    }

    // The clipboard's text, or for the middle button the selection (the
    // X desktop's habit), falling back to the clipboard when there is none,
    // where the program takes a paste (KeyWait::paste_refused). A clipboard
    // whose text does not come (empty, or a transfer the window cannot take)
    // beeps too, with the reason on standard error and in the trace.
    void paste(bool selection) {
        if (key_wait_.paste_refused()) return;
        // Through the X server, every byte of the text (SDL's own way cuts
        // it at a NUL byte); elsewhere, SDL's.
        std::string whole;
        std::string reason;
        for (const bool primary : {selection, false}) {
            const SelectionRead read = read_selection(window_, primary, whole, reason);
            if (read == SelectionRead::too_large) return key_wait_.paste_undelivered(reason);
            if (read == SelectionRead::text) return key_wait_.paste(whole);
            if (!selection) break;
        }
        SDL_ClearError();
        char* text = nullptr;
        if (selection) text = SDL_GetPrimarySelectionText();
        if (text == nullptr || *text == '\0') {
            SDL_free(text);
            text = SDL_GetClipboardText();
        }
        // SDL tells an empty clipboard from one whose text did not come
        // through only by its error, when it sets one.
        if (text == nullptr || *text == '\0') {
            const std::string reason =
                *SDL_GetError() != '\0' ? std::string(SDL_GetError()) : std::string("no text came from the clipboard");
            SDL_free(text);
            key_wait_.paste_undelivered(reason);
            return;
        }
        key_wait_.paste(text);
        SDL_free(text);
    }

    // The picture as drawn, in the current directory; the screen does not
    // change, and a failure is told on standard error only.
    void screenshot() {
        // The save holds the ending signals until the file is whole or gone.
        std::string error;
        const std::string name = save_screenshot(current_picture(), std::time(nullptr), error);
        if (name.empty()) std::fprintf(stderr, "obrobka: no screenshot: %s\n", error.c_str());
    }

    // Fullscreen and back to the window as it was, at its old size and
    // place: SDL keeps the desktop's size for a window whose fullscreen no
    // window manager carried out, so the window's own is put back.
    void toggle_fullscreen() {
        if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0) {
            SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
            SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            SDL_SetWindowFullscreen(window_, 0);
            SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
            SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        }
        key_wait_.picture_lost();
    }

    void wait_without_window() {
        if (!text_screen_.wait_for_key(stdout, STDIN_FILENO)) end_program(1);
    }

    SDL_Window* window_ = nullptr;
    bool sdl_started_ = false;
    // Whether the text of the last key pressed is passed on.
    bool text_passes_ = true;
    // The last key pressed, whose text comes after it.
    KeyPress last_press_;
    // The window surface readied for the next picture, and the one the
    // shown picture was drawn on, and its size.
    SDL_Surface* surface_ = nullptr;
    SDL_Surface* shown_surface_ = nullptr;
    int shown_width_ = 0;
    int shown_height_ = 0;
    // The part of the surface the window shows (measure).
    int width_ = 0;
    int height_ = 0;
    // The window's place and size before fullscreen.
    SDL_Rect windowed_{};
    std::vector<std::uint32_t> staging_;
    // The picture's place and pixels in the window: sharp, or in whole
    // pixels (OBROBKA_WHOLE_PIXELS).
    Scaler scaler_;
    Beeper beeper_;
    // When the title's message is to go, or 0.
    std::int64_t title_message_ends_ns_ = 0;
    TextScreen text_screen_;
    KeyWait key_wait_;
};

WindowHost* window = nullptr;

}  // namespace

void use_window() {
    static WindowHost host;
    window = &host;
    set_host(&host);
}

void open_in_window(const std::string& name, std::string table, std::string refusal) {
    if (window != nullptr) window->open(name, std::move(table), std::move(refusal));
}

}  // namespace obrobka
