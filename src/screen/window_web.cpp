#include "screen/window_web.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <emscripten.h>

#include "screen/beep_wave.h"
#include "screen/canvas.h"
#include "screen/console.h"
#include "screen/host.h"
#include "screen/keyboard.h"
#include "screen/keymap.h"
#include "screen/palette.h"
#include "screen/paste.h"
#include "screen/picture.h"
#include "screen/scaler.h"

// The page's side, in window_web.js.
extern "C" {
// Installs the page's handlers; keys reach obrobka_web_key from then on.
void obrobka_web_start();
// Sleeps until a key or a paste wakes the program, or timeout_ms pass (for
// any time when negative).
void obrobka_web_sleep(int timeout_ms);
// Lets the page handle what it has waiting, and comes back at once.
void obrobka_web_yield();
// Puts canvas rows first_row to end_row - 1 of a 640x480 RGBA frame on the
// canvas.
void obrobka_web_draw(const std::uint8_t* rgba, int first_row, int end_row);
// The sample rate of the page's sound output, 0 when it has none.
int obrobka_web_sample_rate();
void obrobka_web_beep(const float* samples, int count, int rate);
// Shows that the program has ended; the next key reloads the page.
void obrobka_web_ended(int status);
// Sleeps for good.
void obrobka_web_sleep_forever();
}

namespace obrobka {

namespace {

// Half the period of the text cursor's blink, as on the desktop.
constexpr double blink_half_period_ms = 267.0;
// While a paste is typed: how long the program may type it before the page
// sees its events (an Esc) and the picture is brought up to date.
constexpr double paste_slice_ms = 16.0;

// What the page does with a key (obrobka_web_key's answer).
enum class KeyAnswer {
    not_taken = 0,   // the browser acts on it
    taken = 1,       // codes for the program; the browser must not act on it
    paste = 2,       // the browser's paste event brings the text
    fullscreen = 3,  // taken: the page goes full screen or back
    picture = 4,     // taken: the page saves the picture
};

// The keys that have codes of their own, as the browser names them
// (KeyboardEvent.key); the keypad by its place (KeyboardEvent.code).
struct WebKey {
    std::string_view name;
    Key key;
};
constexpr WebKey named_keys[] = {
    {"Enter", Key::enter},      {"Escape", Key::escape},     {"Backspace", Key::backspace},
    {"Tab", Key::tab},          {"F1", Key::f1},             {"F2", Key::f2},
    {"F3", Key::f3},            {"F4", Key::f4},             {"F5", Key::f5},
    {"F6", Key::f6},            {"F7", Key::f7},             {"F8", Key::f8},
    {"F9", Key::f9},            {"F10", Key::f10},           {"F11", Key::f11},
    {"F12", Key::f12},          {"Home", Key::home},         {"ArrowUp", Key::up},
    {"PageUp", Key::page_up},   {"ArrowLeft", Key::left},    {"ArrowRight", Key::right},
    {"End", Key::end},          {"ArrowDown", Key::down},    {"PageDown", Key::page_down},
    {"Insert", Key::insert},    {"Delete", Key::del},        {"PrintScreen", Key::print_screen},
};
constexpr WebKey keypad_places[] = {
    {"NumpadEnter", Key::keypad_enter}, {"Numpad0", Key::keypad_0}, {"Numpad1", Key::keypad_1},
    {"Numpad2", Key::keypad_2},         {"Numpad3", Key::keypad_3}, {"Numpad4", Key::keypad_4},
    {"Numpad5", Key::keypad_5},         {"Numpad6", Key::keypad_6}, {"Numpad7", Key::keypad_7},
    {"Numpad8", Key::keypad_8},         {"Numpad9", Key::keypad_9}, {"NumpadDecimal", Key::keypad_period},
};

Key find(std::string_view name, const auto& table) {
    for (const WebKey& entry : table) {
        if (entry.name == name) return entry.key;
    }
    return Key::other;
}

// A Latin letter's key, from its symbol ("a", "A") or its place ("KeyA").
Key latin_letter(std::string_view name) {
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return letter_key(name[0] - 'a');
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return letter_key(name[0] - 'A');
    return Key::other;
}

Key place_of(std::string_view code) {
    if (code.size() == 4 && code.starts_with("Key")) return latin_letter(code.substr(3));
    return Key::other;
}

// One character: the text a key types (KeyboardEvent.key), else a name.
bool is_one_character(std::string_view key) {
    if (key.empty()) return false;
    const auto lead = static_cast<unsigned char>(key[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return key.size() == length;
}

// The modifier bits the page sends with a key.
constexpr int shift_bit = 1;
constexpr int ctrl_bit = 2;
constexpr int alt_bit = 4;
constexpr int num_lock_bit = 8;
constexpr int alt_graph_bit = 16;

// 0x00RRGGBB as the canvas's bytes R, G, B, A in memory.
constexpr std::uint32_t canvas_pixel(std::uint32_t rgb) {
    return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

class PageHost final : public Host {
public:
    PageHost() : frame_(static_cast<std::size_t>(shown_width) * shown_height), blink_epoch_ms_(emscripten_get_now()) {}

    bool open_graphics(std::string&) override { return true; }

    void wait_for_key() override {
        if (!started_) {
            started_ = true;
            obrobka_web_start();
        }
        if (paste_.active() && type_paste()) return;
        present();
        while (keys_pending() == 0) {
            obrobka_web_sleep(milliseconds_to_wake());
            if (paste_.active() && type_paste()) return;
            present();
        }
    }

    [[noreturn]] void end_program(int status) override {
        present();
        obrobka_web_ended(status);
        obrobka_web_sleep_forever();
        std::abort();
    }

    void beep() override {
        const int rate = obrobka_web_sample_rate();
        if (rate <= 0) return;
        const std::vector<float> samples = beep_wave(rate, 1);
        obrobka_web_beep(samples.data(), static_cast<int>(samples.size()), rate);
    }

    KeyAnswer key(std::string_view name, std::string_view code, int modifier_bits, bool repeat) {
        KeyPress press;
        press.modifiers = {.shift = (modifier_bits & shift_bit) != 0,
                           .ctrl = (modifier_bits & ctrl_bit) != 0,
                           .alt = (modifier_bits & alt_bit) != 0,
                           .num_lock = (modifier_bits & num_lock_bit) != 0};
        press.key = find(code, keypad_places);
        if (press.key == Key::other) press.key = find(name, named_keys);
        if (press.key == Key::other) press.key = latin_letter(name);
        press.place = place_of(code);
        press.repeat = repeat;
        const KeyAction action = key_action(press);
        switch (action.command) {
            case WindowCommand::paste: return KeyAnswer::paste;
            case WindowCommand::fullscreen: return KeyAnswer::fullscreen;
            case WindowCommand::screenshot: return KeyAnswer::picture;
            case WindowCommand::none: break;
        }
        if (action.codes.count > 0) {
            paste_.key(action.codes.codes.data(), action.codes.count);
            return KeyAnswer::taken;
        }
        // A character typed, whatever the layout; AltGr is no Ctrl or Alt.
        const bool alt_graph = (modifier_bits & alt_graph_bit) != 0;
        if (is_one_character(name) && (alt_graph || (!press.modifiers.ctrl && !press.modifiers.alt))) {
            const std::string codes = text_codes(name);
            if (codes.empty()) return KeyAnswer::not_taken;
            paste_.key(reinterpret_cast<const std::uint8_t*>(codes.data()), static_cast<int>(codes.size()));
            return KeyAnswer::taken;
        }
        return KeyAnswer::not_taken;
    }

    void paste(std::string_view utf8) { paste_.add(paste_codes(utf8)); }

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
    bool cursor_on() const {
        return static_cast<long long>((emscripten_get_now() - blink_epoch_ms_) / blink_half_period_ms) % 2 == 0;
    }

    // To the next blink of the text cursor while the console is up; else
    // for as long as no key comes.
    int milliseconds_to_wake() const {
        if (canvas().open) return -1;
        const double into = std::fmod(emscripten_get_now() - blink_epoch_ms_, blink_half_period_ms);
        return static_cast<int>(blink_half_period_ms - into) + 1;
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
        const bool on = cursor_on();
        if (shown_console_.only_the_cursor_blinks(shown_)) {
            present_blink(on);
            return;
        }
        if (canvas().open) {
            render_canvas(next_);
        } else {
            render_console(next_, on);
        }
        RowBand band{0, shown_height};
        if (next_.height == shown_.height && next_.pixels.size() == shown_.pixels.size()) {
            const auto [first, end] = changed_rows(next_, shown_);
            if (first == end) {
                shown_console_.remember(on);
                return;
            }
            band = window_rows(next_, shown_width, shown_height, first, end);
        }
        draw(band, next_);
        std::swap(shown_, next_);
        shown_console_.remember(on);
    }

    void present_blink(bool on) {
        if (on == shown_console_.cursor_on()) return;
        if (!render_console_cursor(shown_, on)) return;
        shown_console_.set_cursor_on(on);
        const int row = console().cursor_y;
        draw(window_rows(shown_, shown_width, shown_height, (row - 1) * 16, row * 16), shown_);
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
    double blink_epoch_ms_ = 0;
    double slice_start_ms_ = 0;
    Picture shown_;
    Picture next_;
    ShownConsole shown_console_;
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
