#include "host/web/window_web.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <emscripten.h>

#include "host/beep_wave.h"
#include "screen/canvas.h"
#include "screen/console.h"
#include "host/frames.h"
#include "screen/host.h"
#include "screen/keyboard.h"
#include "host/keymap.h"
#include "screen/palette.h"
#include "host/paste.h"
#include "host/picture.h"
#include "host/scaler.h"
#include "host/trace.h"
#include "host/web/web_keys.h"

// The page's side, in window_web.js.
extern "C" {
// Installs the page's handlers; keys reach obrobka_web_key from then on.
void obrobka_web_start();
// Awaits the page's next key or paste, whose event handler resumes the
// program; or, when timeout_ms is not negative, the text cursor's next blink
// that many milliseconds on. Nothing else runs in the meantime.
void obrobka_web_await_key(int timeout_ms);
// Lets the page handle what it has waiting, and comes back at once.
void obrobka_web_yield();
// Puts canvas rows first_row to end_row - 1 of a 640x480 RGBA frame on the
// canvas.
void obrobka_web_draw(const std::uint8_t* rgba, int first_row, int end_row);
// The sample rate of the page's sound output, 0 when it has none.
int obrobka_web_sample_rate();
void obrobka_web_beep(const float* samples, int count, int rate);
// Shows a message in the page's status line.
void obrobka_web_say(const char* text);
// Shows that the program has ended; the next key reloads the page.
void obrobka_web_ended(int status);
// Leaves the program suspended for good: only a reload starts it again.
void obrobka_web_halt();
}

namespace obrobka {

namespace {

// While a paste is typed: how long the program may type it before the page
// sees its events (an Esc) and the picture is brought up to date.
constexpr double paste_slice_ms = 16.0;

// One character: the text a key types (KeyboardEvent.key), else a name.
bool is_one_character(std::string_view key) {
    if (key.empty()) return false;
    const auto lead = static_cast<unsigned char>(key[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return key.size() == length;
}

// 0x00RRGGBB as the canvas's bytes R, G, B, A in memory.
constexpr std::uint32_t canvas_pixel(std::uint32_t rgb) {
    return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

class PageHost final : public Host {
public:
    PageHost() : frame_(static_cast<std::size_t>(shown_width) * shown_height) { blink_.start(monotonic_ns()); }

    bool open_graphics(std::string&) override { return true; }

    void wait_for_key() override {
        if (!started_) {
            started_ = true;
            obrobka_web_start();
        }
        // Past the reading that took it, the rest of a paste types nothing.
        if (paste_.at_key_wait()) {
            beep();
            if (keys_pending() > 0) return;
        }
        if (paste_.active() && type_paste()) return;
        present();
        while (keys_pending() == 0) {
            obrobka_web_await_key(milliseconds_to_wake());
            if (paste_.active() && type_paste()) return;
            present();
        }
    }

    [[noreturn]] void end_program(int status) override {
        present();
        obrobka_web_ended(status);
        obrobka_web_halt();
        std::abort();
    }

    // A long paste beeps once, not once for every key it loses.
    void beep() override {
        if (!paste_.beep_allowed()) return;
        const int rate = obrobka_web_sample_rate();
        if (rate <= 0) return;
        const std::vector<float> samples = beep_wave(rate, 1);
        obrobka_web_beep(samples.data(), static_cast<int>(samples.size()), rate);
    }

    KeyAnswer key(std::string_view symbol, std::string_view code, int modifier_bits, bool repeat) {
        const KeyAction action = key_action(key_press(symbol, code, modifier_bits, repeat));
        switch (action.command) {
            case WindowCommand::paste: return KeyAnswer::paste;
            case WindowCommand::fullscreen: return KeyAnswer::fullscreen;
            case WindowCommand::screenshot: return KeyAnswer::picture;
            case WindowCommand::none: break;
        }
        std::string codes(reinterpret_cast<const char*>(action.codes.codes.data()),
                          static_cast<std::size_t>(action.codes.count));
        // The character the key types, whatever the layout, after the
        // press's own codes.
        if (action.text && is_one_character(symbol)) codes += text_codes(symbol);
        if (codes.empty()) return KeyAnswer::not_taken;
        paste_.key(reinterpret_cast<const std::uint8_t*>(codes.data()), static_cast<int>(codes.size()));
        return KeyAnswer::taken;
    }

    // Only line input takes a paste: anywhere else it types nothing and
    // beeps once, so that pasted letters never act as keys.
    void paste(std::string_view utf8) {
        if (!PasteFeed::takes_paste()) {
            beep();
            return;
        }
        std::string reason;
        if (paste_.paste(utf8, reason)) return;
        beep();
        obrobka_web_say(("The paste is refused: " + reason).c_str());
    }

    // The picture as the desktop's screenshot stores it, as RGBA.
    const std::uint8_t* picture_rgba(int& width, int& height) {
        const Picture picture = current_picture();
        width = picture.width;
        height = picture.height;
        shot_.resize(picture.pixels.size());
        for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
            shot_[i] = canvas_pixel(palette_rgb[picture.pixels[i] & 15]);
        }
        return reinterpret_cast<const std::uint8_t*>(shot_.data());
    }

private:
    // To the next blink of the text cursor while the console is up; else
    // for as long as no key comes.
    int milliseconds_to_wake() const {
        if (canvas().open) return -1;
        return static_cast<int>(blink_.ns_to_change(monotonic_ns()) / 1'000'000) + 1;
    }

    // Types the next line of a paste; every slice the picture is brought up
    // to date and the page handles its events. Returns false when the paste
    // is over and no key came meanwhile.
    bool type_paste() {
        if (emscripten_get_now() - slice_start_ms_ >= paste_slice_ms) {
            present();
            obrobka_web_yield();
            slice_start_ms_ = emscripten_get_now();
        }
        if (paste_.active()) paste_.feed();
        return keys_pending() > 0;
    }

    // Puts the current picture on the canvas, in the rows that changed.
    void present() {
        const Frames::Frame frame = frames_.next(true, blink_.cursor_on(monotonic_ns()));
        if (frame.change == Frames::Change::none) return;
        const RowBand band = frame.change == Frames::Change::whole
                                 ? RowBand{0, shown_height}
                                 : window_rows(*frame.picture, shown_width, shown_height, frame.first_row,
                                               frame.end_row);
        draw(band, *frame.picture);
        frames_.shown(frame);
    }

    void draw(RowBand band, const Picture& picture) {
        if (band.end <= band.first) return;
        scale_picture_band(picture, frame_.data(), shown_width, shown_height, shown_width, band);
        const auto begin = frame_.begin() + static_cast<std::ptrdiff_t>(band.first) * shown_width;
        const auto end = frame_.begin() + static_cast<std::ptrdiff_t>(band.end) * shown_width;
        std::transform(begin, end, begin, canvas_pixel);
        obrobka_web_draw(reinterpret_cast<const std::uint8_t*>(frame_.data()), band.first, band.end);
    }

    bool started_ = false;
    std::vector<std::uint32_t> frame_;
    std::vector<std::uint32_t> shot_;
    Blink blink_;
    Frames frames_;
    double slice_start_ms_ = 0;
    PasteFeed paste_;
};

PageHost* page = nullptr;

}  // namespace

void use_web_page() {
    static PageHost host;
    page = &host;
    set_host(&host);
}

}  // namespace obrobka

// The page's calls into the program, made from its event handlers while the
// program sleeps in a key wait.
extern "C" {

// Room the page writes its texts into (a key's names, a paste) before a
// call, and where obrobka_web_picture leaves the picture's size: the same
// for every release of the toolchain, whose helpers for the stack are not.
EMSCRIPTEN_KEEPALIVE char* obrobka_web_room(int bytes) {
    static std::vector<char> room;
    room.assign(static_cast<std::size_t>(bytes), '\0');
    return room.data();
}

EMSCRIPTEN_KEEPALIVE int obrobka_web_key(const char* key, const char* code, int modifiers, int repeat) {
    if (obrobka::page == nullptr) return 0;
    return static_cast<int>(obrobka::page->key(key, code, modifiers, repeat != 0));
}

EMSCRIPTEN_KEEPALIVE void obrobka_web_paste(const char* utf8) {
    if (obrobka::page != nullptr) obrobka::page->paste(utf8);
}

// The current picture as RGBA; its width and height go to size[0], size[1].
EMSCRIPTEN_KEEPALIVE const std::uint8_t* obrobka_web_picture(int* size) {
    if (obrobka::page == nullptr) return nullptr;
    return obrobka::page->picture_rgba(size[0], size[1]);
}

}  // extern "C"
