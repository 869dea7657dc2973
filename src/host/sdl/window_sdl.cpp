#include "host/sdl/window_sdl.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <SDL.h>

#include "base/cp866.h"
#include "host/beep_wave.h"
#include "host/frames.h"
#include "host/keymap.h"
#include "host/paste.h"
#include "host/picture.h"
#include "host/png/screenshot.h"
#include "host/scaler.h"
#include "host/sdl/window_icon.h"
#include "host/text_screen.h"
#include "host/trace.h"
#include "screen/canvas.h"
#include "screen/console.h"
#include "screen/host.h"
#include "screen/keyboard.h"

// Last: on X it brings the X headers, whose macros (KeyPress, None...) would
// clash with the names above.
#include <SDL_syswm.h>
#if defined(OBROBKA_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#endif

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
// A beep that cannot sound (no sound device) is shown in the title instead,
// for a moment, so that a refused reply never just vanishes.
constexpr const char* silent_beep_title = "obrobka: beep (no sound device)";
constexpr std::int64_t silent_beep_shown_ns = 1'500'000'000;
// While a paste is typed: how often the window's events are looked at (for
// an Esc) and how often the picture is brought up to date.
constexpr std::int64_t paste_event_interval_ns = 2'000'000;
constexpr std::int64_t paste_frame_interval_ns = 16'000'000;

// The window's names of the keys that have codes of their own.
struct SdlKey {
    SDL_Keycode sdl;
    Key key;
};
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
    {SDLK_KP_9, Key::keypad_9},      {SDLK_KP_PERIOD, Key::keypad_period}, {SDLK_PRINTSCREEN, Key::print_screen},
    {SDLK_MINUS, Key::minus},        {SDLK_EQUALS, Key::equals},         {SDLK_LEFTBRACKET, Key::left_bracket},
    {SDLK_BACKSLASH, Key::backslash}, {SDLK_RIGHTBRACKET, Key::right_bracket},
};

// The typing keys at their places on a US keyboard.
struct SdlPlace {
    SDL_Scancode place;
    Key key;
};
constexpr SdlPlace sdl_places[] = {
    {SDL_SCANCODE_MINUS, Key::minus},
    {SDL_SCANCODE_EQUALS, Key::equals},
    {SDL_SCANCODE_LEFTBRACKET, Key::left_bracket},
    {SDL_SCANCODE_BACKSLASH, Key::backslash},
    {SDL_SCANCODE_RIGHTBRACKET, Key::right_bracket},
};

// The key a symbol names, or Key::other.
Key key_of_symbol(SDL_Keycode symbol) {
    if (symbol >= SDLK_a && symbol <= SDLK_z) return letter_key(static_cast<int>(symbol - SDLK_a));
    if (symbol >= SDLK_0 && symbol <= SDLK_9) return digit_key(static_cast<int>(symbol - SDLK_0));
    for (const SdlKey& entry : sdl_keys) {
        if (entry.sdl == symbol) return entry.key;
    }
    return Key::other;
}

// The typing key at a place on a US keyboard, or Key::other.
Key key_at_place(SDL_Scancode place) {
    if (place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z) return letter_key(static_cast<int>(place - SDL_SCANCODE_A));
    // The top row runs 1 to 9, then 0.
    if (place >= SDL_SCANCODE_1 && place <= SDL_SCANCODE_0) {
        return digit_key((static_cast<int>(place - SDL_SCANCODE_1) + 1) % 10);
    }
    for (const SdlPlace& entry : sdl_places) {
        if (entry.place == place) return entry.key;
    }
    return Key::other;
}

Modifiers modifiers_of(std::uint16_t mod) {
    return {.shift = (mod & KMOD_SHIFT) != 0,
            .ctrl = (mod & KMOD_CTRL) != 0,
            .alt = (mod & KMOD_ALT) != 0,
            .num_lock = (mod & KMOD_NUM) != 0,
            .alt_gr = (mod & KMOD_MODE) != 0};
}

// Standard error sent to /dev/null for the life of the object.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

// Code 7: a short tone through the sound device, when there is one. The
// device is opened for the tone and closed after it, so that no sound
// thread runs while the program waits for keys.
class Beeper {
public:
    // Whether the tone sounds: false without a sound device.
    bool beep() {
        if (unavailable_) return false;
        if (device_ == 0 && !open()) return false;
        const std::vector<float> samples = beep_wave(spec_.freq, spec_.channels);
        SDL_ClearQueuedAudio(device_);
        SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(float)));
        SDL_PauseAudioDevice(device_, 0);
        ends_ns_ = monotonic_ns() + static_cast<std::int64_t>(beep_tone_ms + tail_ms) * 1'000'000;
        return true;
    }

    // The time the device is to be closed, or 0 while none is open.
    std::int64_t ends_ns() const { return device_ != 0 ? ends_ns_ : 0; }

    void close_when_done(std::int64_t now_ns) {
        if (device_ == 0 || now_ns < ends_ns_) return;
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device_ = 0;
    }

private:
    // The sound device's own buffer still plays after the queue is empty.
    static constexpr int tail_ms = 100;

    bool open() {
        // The sound libraries tell standard error of every card they do not
        // find; a missing beep is no news for the user.
        const QuietStandardError quiet;
        // Where there is no sound device the beep stays silent, for good.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            unavailable_ = true;
            return false;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = 44100;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 1;
        wanted.samples = 512;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &spec_, 0);
        if (device_ == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            unavailable_ = true;
            return false;
        }
        spec_ = wanted;
        return true;
    }

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    std::int64_t ends_ns_ = 0;
    bool unavailable_ = false;
};

class WindowHost final : public Host {
public:
    WindowHost() {
        trace_.open(std::getenv("OBROBKA_TRACE"));
    }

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
        // Past the reading that took it, the rest of a paste types nothing.
        if (paste_.at_key_wait()) {
            trace_.note("paste", "refused");
            beep();
            if (keys_pending() > 0) return;
        }
        if (paste_.active() && type_paste()) return;
        present(false);
        while (keys_pending() == 0) {
            SDL_Event event;
            const int timeout_ms = milliseconds_to_wake();
            const bool got = timeout_ms >= 0 ? SDL_WaitEventTimeout(&event, timeout_ms) != 0
                                             : SDL_WaitEvent(&event) != 0;
            if (got) {
                handle(event);
                while (SDL_PollEvent(&event) != 0) handle(event);
            }
            beeper_.close_when_done(monotonic_ns());
            end_silent_beep_when_done(monotonic_ns());
            if (paste_.active() && type_paste()) return;
            if (redraw_ || !canvas().open) present(redraw_);
        }
    }

    [[noreturn]] void end_program(int status) override {
        trace_.flush();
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

    // A long paste beeps once, not once for every key it loses.
    void beep() override {
        if (paste_.beep_allowed()) sound_beep();
    }

private:
    // Each beep sounded is told in the trace, sound device or none.
    void sound_beep() {
        trace_.note("beep", "");
        if (beeper_.beep() || window_ == nullptr) return;
        set_title(silent_beep_title);
        silent_beep_ends_ns_ = monotonic_ns() + silent_beep_shown_ns;
    }

    void end_silent_beep_when_done(std::int64_t now_ns) {
        if (silent_beep_ends_ns_ == 0 || now_ns < silent_beep_ends_ns_) return;
        set_title(window_title);
        silent_beep_ends_ns_ = 0;
    }

    // Each change of the title is told in the trace.
    void set_title(const char* title) {
        SDL_SetWindowTitle(window_, title);
        trace_.note("title", title);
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
        window_ = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   shown_width * scale, shown_height * scale, SDL_WINDOW_RESIZABLE);
        if (window_ == nullptr) return false;
        set_window_icon(window_);
        SDL_SetWindowMinimumSize(window_, shown_width, shown_height);
        // Events the program has no use for would only wake the wait.
        for (const Uint32 unused : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_KEYUP, SDL_TEXTEDITING,
                                    SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION}) {
            SDL_EventState(unused, SDL_IGNORE);
        }
        SDL_StartTextInput();
        blink_.start(monotonic_ns());
        redraw_ = true;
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

    static int starting_scale() {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
        const StartingScale start = obrobka::starting_scale(std::getenv("OBROBKA_SCALE"), usable.w, usable.h);
        if (!start.message.empty()) std::fprintf(stderr, "%s\n", start.message.c_str());
        return start.scale;
    }

    // The text cursor blinks while the console is up and can be seen.
    bool blinking() const { return !canvas().open && visible_; }

    // How long the event wait may sleep: to the next blink of the text
    // cursor or the end of a beep (heard or shown), or -1 for as long as no
    // event comes.
    int milliseconds_to_wake() const {
        const std::int64_t now = monotonic_ns();
        std::int64_t wake = -1;
        if (blinking()) {
            wake = blink_.ns_to_change(now);
        }
        for (const std::int64_t beep_end : {beeper_.ends_ns(), silent_beep_ends_ns_}) {
            if (beep_end == 0) continue;
            const std::int64_t left = std::max<std::int64_t>(beep_end - now, 0);
            wake = wake < 0 ? left : std::min(wake, left);
        }
        return wake < 0 ? -1 : static_cast<int>(wake / 1'000'000) + 1;
    }

    // Types the next line of a paste, after a look at the window's events so
    // that an Esc can stop it. Returns false when the paste is over and no
    // key came meanwhile.
    bool type_paste() {
        const std::int64_t now = monotonic_ns();
        if (now - paste_events_ns_ >= paste_event_interval_ns) {
            paste_events_ns_ = now;
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) handle(event);
        }
        if (paste_.active()) {
            if (now - paste_frame_ns_ >= paste_frame_interval_ns) {
                paste_frame_ns_ = now;
                present(redraw_);
            }
            const std::string& step = paste_.feed();
            trace_.key(reinterpret_cast<const std::uint8_t*>(step.data()), step.size(), !paste_.active());
        }
        return keys_pending() > 0;
    }

    // Puts the current picture on screen unless it is the one already there.
    void present(bool force) {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface == nullptr) return;
        // A window manager that carries out a fullscreen after SDL took it
        // as done changes no size SDL knows of, and only an expose of the
        // window (which a compositor need not send) would say so: the size
        // is asked for at every picture, one round trip to the server.
        measure(*surface);
        const bool same_surface =
            !force && surface == shown_surface_ && width_ == shown_width_ && height_ == shown_height_;
        const Frames::Frame frame = frames_.next(same_surface, blink_.cursor_on(monotonic_ns()));
        if (frame.change == Frames::Change::none) return;
        const bool whole = frame.change == Frames::Change::whole;
        const RowBand band = whole ? RowBand{0, height_}
                                   : window_rows(*frame.picture, width_, height_, frame.first_row, frame.end_row);
        draw(*surface, band, *frame.picture);
        if (!send(band)) return;
        frames_.shown(frame);
        if (frame.change != Frames::Change::blink) {
            shown_surface_ = surface;
            shown_width_ = width_;
            shown_height_ = height_;
            redraw_ = false;
        }
        trace_.present();
    }

    // The part of the window surface that the window shows. SDL takes a
    // fullscreen request as carried out at once and sizes the surface for
    // the whole desktop; with no window manager to carry it out the window
    // keeps its size, which only the window system knows.
    void measure(const SDL_Surface& surface) {
        int width = surface.w;
        int height = surface.h;
#if defined(OBROBKA_X11) && defined(SDL_VIDEO_DRIVER_X11)
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
            ::Window root = 0;
            int x = 0;
            int y = 0;
            unsigned shown_width = 0;
            unsigned shown_height = 0;
            unsigned border = 0;
            unsigned depth = 0;
            if (XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &shown_width, &shown_height,
                             &border, &depth) != 0) {
                width = std::min(width, static_cast<int>(shown_width));
                height = std::min(height, static_cast<int>(shown_height));
            }
        }
#endif
        width_ = std::max(width, 1);
        height_ = std::max(height, 1);
    }

    // Whether the right Alt key is the layout's third-level shift (AltGr)
    // in the keyboard's current group, rather than a second Alt. SDL names
    // both right Alt; only the X server's keyboard map tells them apart.
    // Asked at each key pressed with it, so that a change of layout counts
    // at once.
    bool right_alt_is_alt_gr() {
        bool alt_gr = false;
#if defined(OBROBKA_X11) && defined(SDL_VIDEO_DRIVER_X11)
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
        ::Display* display = info.info.x11.display;
        XkbDescPtr keyboard = XkbGetMap(display, XkbKeySymsMask, XkbUseCoreKbd);
        if (keyboard == nullptr) return false;
        XkbStateRec state{};
        if (XkbGetNames(display, XkbKeyNamesMask, keyboard) == Success && keyboard->names != nullptr &&
            keyboard->names->keys != nullptr && XkbGetState(display, XkbUseCoreKbd, &state) == Success) {
            for (int code = keyboard->min_key_code; code <= keyboard->max_key_code; ++code) {
                if (std::strncmp(keyboard->names->keys[code].name, "RALT", XkbKeyNameLength) != 0) continue;
                const int groups = XkbKeyNumGroups(keyboard, code);
                if (groups == 0) break;
                const KeySym symbol = XkbKeySymEntry(keyboard, code, 0, state.group % groups);
                alt_gr = symbol == XK_ISO_Level3_Shift || symbol == XK_Mode_switch;
                break;
            }
        }
        XkbFreeKeyboard(keyboard, 0, True);
#endif
        return alt_gr;
    }

    // Sends the rows of the band to the screen, within the part shown.
    bool send(RowBand band) {
        if (band.end <= band.first) return true;
        const SDL_Rect rect{0, band.first, width_, band.end - band.first};
        return SDL_UpdateWindowSurfaceRects(window_, &rect, 1) == 0;
    }

    void draw(SDL_Surface& surface, RowBand band, const Picture& picture) {
        if (band.end <= band.first) return;
        const bool direct = surface.format->format == SDL_PIXELFORMAT_RGB888 ||
                            surface.format->format == SDL_PIXELFORMAT_ARGB8888;
        if (SDL_MUSTLOCK(&surface)) SDL_LockSurface(&surface);
        if (direct) {
            scale_picture_band(picture, static_cast<std::uint32_t*>(surface.pixels), width_, height_,
                               static_cast<std::size_t>(surface.pitch) / sizeof(std::uint32_t), band);
        } else {
            const auto width = static_cast<std::size_t>(width_);
            staging_.resize(width * static_cast<std::size_t>(height_));
            scale_picture_band(picture, staging_.data(), width_, height_, width, band);
            SDL_ConvertPixels(width_, band.end - band.first, SDL_PIXELFORMAT_RGB888,
                              staging_.data() + width * static_cast<std::size_t>(band.first),
                              width_ * static_cast<int>(sizeof(std::uint32_t)), surface.format->format,
                              static_cast<std::uint8_t*>(surface.pixels) +
                                  static_cast<std::ptrdiff_t>(band.first) * surface.pitch,
                              surface.pitch);
        }
        if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT: end_program(0);
            case SDL_WINDOWEVENT: handle_window(event.window); break;
            case SDL_KEYDOWN: handle_key(event.key); break;
            case SDL_TEXTINPUT: {
                // The text of a key pressed with Ctrl or Alt has its codes
                // from the key table.
                if (!text_passes_) break;
                // One code for each character, whatever the layout.
                const std::string codes = text_codes(event.text.text);
                deliver(reinterpret_cast<const std::uint8_t*>(codes.data()), static_cast<int>(codes.size()));
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_MIDDLE) paste(true);
                break;
            case SDL_DROPFILE:
                drop(event.drop.file);
                SDL_free(event.drop.file);
                break;
            case SDL_DROPTEXT: SDL_free(event.drop.file); break;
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
                visible_ = true;
                redraw_ = true;
                break;
            case SDL_WINDOWEVENT_HIDDEN:
            case SDL_WINDOWEVENT_MINIMIZED: visible_ = false; break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Modifiers released elsewhere must not stay held here.
                SDL_SetModState(static_cast<SDL_Keymod>(SDL_GetModState() & (KMOD_NUM | KMOD_CAPS)));
                break;
            default: break;
        }
    }

    void handle_key(const SDL_KeyboardEvent& event) {
        Modifiers modifiers = modifiers_of(event.keysym.mod);
        // AltGr of a layout that has one is right Alt to SDL: its characters
        // are text, and only a held left Alt is Alt then.
        if ((event.keysym.mod & KMOD_RALT) != 0 && right_alt_is_alt_gr()) {
            modifiers.alt = (event.keysym.mod & KMOD_LALT) != 0;
            modifiers.alt_gr = true;
        }
        const KeyAction action = key_action({.key = key_of_symbol(event.keysym.sym),
                                             .place = key_at_place(event.keysym.scancode),
                                             .modifiers = modifiers,
                                             .repeat = event.repeat != 0});
        // The window types a key's text after the press itself.
        text_passes_ = action.text;
        deliver(action.codes.codes.data(), action.codes.count);
        switch (action.command) {
            case WindowCommand::fullscreen: toggle_fullscreen(); break;
            case WindowCommand::paste: paste(false); break;
            case WindowCommand::screenshot: screenshot(); break;
            case WindowCommand::none: break;
        }
    }

    // The clipboard's text, or for the middle button the selection (the
    // X desktop's habit), falling back to the clipboard when there is none.
    //
    // Only line input takes a paste: anywhere else (the menu, the results
    // screen, a notice, the viewer, help, the welcome picture) it types
    // nothing and beeps once, so that pasted letters never act as keys. A
    // clipboard whose text does not come (empty, or a transfer the window
    // cannot take) beeps too, with the reason on standard error and in the
    // trace.
    void paste(bool selection) {
        if (!PasteFeed::takes_paste()) {
            trace_.note("paste", "refused");
            beep();
            return;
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
            const std::string reason = *SDL_GetError() != '\0' ? std::string(SDL_GetError())
                                                               : std::string("no text came from the clipboard");
            SDL_free(text);
            std::fprintf(stderr, "obrobka: the clipboard cannot be pasted: %s\n", reason.c_str());
            trace_.note("paste", "undelivered: " + reason);
            beep();
            return;
        }
        paste_.paste(text);
        SDL_free(text);
    }

    // A data file dropped on the window types its table at the count prompt.
    // Anywhere else, or refused, it changes nothing: a beep, and the reason
    // on standard error and in the trace.
    void drop(const char* path) {
        if (path == nullptr) return;
        std::string reason;
        const bool taken = paste_.drop(path, reason);
        // A name is told with its control characters as '?'.
        std::string shown = path;
        for (char& c : shown) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
        }
        if (taken) {
            trace_.note("drop", shown);
            return;
        }
        sound_beep();
        std::fprintf(stderr, "obrobka: dropped %s: %s\n", shown.c_str(), reason.c_str());
        trace_.note("drop", "refused " + shown + ": " + reason);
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
        redraw_ = true;
    }

    void deliver(const std::uint8_t* codes, int count) {
        if (count <= 0) return;
        const bool pasting = paste_.active();
        paste_.key(codes, count);
        // A key queued behind a paste is traced when the paste types it.
        if (!pasting || !paste_.active()) trace_.key(codes, static_cast<std::size_t>(count));
    }

    void wait_without_window() {
        if (!text_screen_.wait_for_key(stdout, STDIN_FILENO)) end_program(1);
    }

    SDL_Window* window_ = nullptr;
    bool sdl_started_ = false;
    bool visible_ = true;
    bool redraw_ = true;
    // Whether the text of the last key pressed is passed on.
    bool text_passes_ = true;
    Blink blink_;
    Frames frames_;
    // The window surface the shown picture was drawn on, and its size.
    SDL_Surface* shown_surface_ = nullptr;
    int shown_width_ = 0;
    int shown_height_ = 0;
    // The part of the surface the window shows (measure).
    int width_ = 0;
    int height_ = 0;
    // The window's place and size before fullscreen.
    SDL_Rect windowed_{};
    std::vector<std::uint32_t> staging_;
    Trace trace_;
    Beeper beeper_;
    // When the title's word of a silent beep is to go, or 0.
    std::int64_t silent_beep_ends_ns_ = 0;
    PasteFeed paste_;
    std::int64_t paste_events_ns_ = 0;
    std::int64_t paste_frame_ns_ = 0;
    TextScreen text_screen_;
};

}  // namespace

void use_window() {
    static WindowHost window;
    set_host(&window);
}

}  // namespace obrobka
