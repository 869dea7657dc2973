#include "host/web/window_web.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <emscripten.h>

#include "host/beep_wave.h"
#include "host/frames.h"
#include "host/key_wait.h"
#include "host/keymap.h"
#include "host/paste.h"
#include "host/picture.h"
#include "host/scaler.h"
#include "host/screen_words.h"
#include "host/web/web_keys.h"
#include "screen/console.h"
#include "screen/host.h"
#include "screen/palette.h"
#include "screen/shown_pass.h"

// The page's side, in window_web.js.
extern "C" {
// Waits until the files the program reads are in its working folder, which
// becomes the current directory.
void obrobka_web_ready();
// Installs the page's handlers; keys reach obrobka_web_key from then on.
void obrobka_web_start();
// Awaits the page's next key or paste, whose event handler resumes the
// program; or, when timeout_ms is not negative, the text cursor's next blink
// that many milliseconds on. Nothing else runs in the meantime.
void obrobka_web_await_key(int timeout_ms);
// Lets the page handle what it has waiting, and comes back at once.
void obrobka_web_yield();
// Puts rows first_row to end_row - 1, columns first_column to end_column - 1,
// of a 640x480 RGBA frame on the canvas.
void obrobka_web_draw(const std::uint8_t* rgba, int first_row, int end_row, int first_column, int end_column);
// Puts rows first_row to end_row - 1, columns first_column to end_column - 1,
// of the view of the picture that the user sees (as large as the page made
// it: obrobka_web_view), given as those rows of width RGBA pixels each.
void obrobka_web_draw_view(const std::uint8_t* rgba, int width, int first_row, int end_row, int first_column,
                           int end_column);
// The sample rate of the page's sound output, 0 when it has none.
int obrobka_web_sample_rate();
void obrobka_web_beep(const float* samples, int count, int rate);
// Shows a message in the page's status line.
void obrobka_web_say(const char* text);
// Shows that the program has ended; the next key reloads the page.
void obrobka_web_ended(int status);
// Leaves the program suspended for good: only a reload starts it again.
void obrobka_web_halt();
// Whether the page's address asks for the trace (?trace): 1 or 0.
int obrobka_web_trace_wanted();
// Before each sleep of a key wait: whether line input reads a line (1) or
// not (0), for the page's entry line, and what the screen says (its lines
// in UTF-8, each ended by a line feed), for its live region.
void obrobka_web_waiting(int line_input, const char* screen_text);
// Before each sleep of a key wait: whether a pass's results are shown (1),
// which the page's "Share this pass" and "Save data" give away, or not (0).
void obrobka_web_pass_shown(int shown);
// The pass the page's address carries in its fragment, put in the
// program's room: its text (the readable form, decoded), bytes long; with
// refused 1, the page's reason why it cannot be read instead. Null when
// the address carries none.
const char* obrobka_web_link(int* bytes, int* refused);
}

namespace obrobka {

namespace {

// While a paste is typed: how long the program may type it before the
// picture is brought up to date and the page sees its events (an Esc).
constexpr KeyWait::PasteIntervals paste_intervals{.frame_ns = 16'000'000, .events_ns = 16'000'000};

// The view is drawn and put on its canvas in stretches of rows of about
// this many bytes.
constexpr std::size_t view_stretch_bytes = 256 * 1024;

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

class PageHost final : public Host, KeyWait::Window {
public:
    PageHost() : frame_(static_cast<std::size_t>(shown_width) * shown_height), key_wait_(*this, paste_intervals) {
        // The same trace as the desktop's, on the browser's console.
        if (obrobka_web_trace_wanted() != 0) key_wait_.trace().open_standard_output();
        key_wait_.start();
    }

    bool open_graphics(std::string&) override { return true; }

    void wait_for_key() override {
        if (!started_) {
            started_ = true;
            obrobka_web_start();
        }
        key_wait_.wait_for_key();
    }

    [[noreturn]] void end_program(int status) override {
        key_wait_.present();
        key_wait_.trace().flush();
        obrobka_web_ended(status);
        obrobka_web_halt();
        std::abort();
    }

    void beep() override { key_wait_.beep(); }

    void tell(const std::string& message) override { key_wait_.tell(message); }

    KeyAnswer key(std::string_view symbol, std::string_view code, int modifier_bits, bool repeat) {
        const KeyPress press = key_press(symbol, code, modifier_bits, repeat);
        const KeyAction action = key_action(press);
        switch (action.command) {
            case WindowCommand::paste:
                return KeyAnswer::paste;
            case WindowCommand::fullscreen:
                return KeyAnswer::fullscreen;
            case WindowCommand::screenshot:
                return KeyAnswer::picture;
            case WindowCommand::none:
                break;
        }
        // The keys no loop reads stay the browser's.
        std::string codes;
        if (program_reads(action.codes, line_input_waiting())) {
            codes.assign(reinterpret_cast<const char*>(action.codes.codes.data()),
                         static_cast<std::size_t>(action.codes.count));
        }
        // The character the key types, whatever the layout, after the
        // press's own codes.
        if (action.text && is_one_character(symbol)) codes += typed_codes(press, symbol);
        if (codes.empty()) return KeyAnswer::not_taken;
        key_wait_.key(reinterpret_cast<const std::uint8_t*>(codes.data()), static_cast<int>(codes.size()));
        return KeyAnswer::taken;
    }

    // A tap or a click on the picture, at (x, y) of the 640x480 canvas.
    bool tap(int x, int y) { return key_wait_.tap(x, y); }

    // Text committed in the page's entry line, typed as its characters
    // while line input reads a line.
    void type(std::string_view utf8) {
        if (!line_input_waiting()) return;
        const std::string codes = text_codes(utf8);
        key_wait_.key(reinterpret_cast<const std::uint8_t*>(codes.data()), static_cast<int>(codes.size()));
    }

    // The page's clipboard text, where the program takes a paste
    // (KeyWait::paste_refused).
    void paste(std::string_view utf8) {
        if (!key_wait_.paste_refused()) key_wait_.paste(utf8);
    }

    // A pass brought from outside (the page's link), typed from the welcome
    // picture on (host/key_wait.h).
    void open(std::string table, std::string refusal) {
        key_wait_.open("the link", std::move(table), std::move(refusal));
    }

    // A data file opened or dropped on the page, its bytes at path: typed
    // as the desktop types a dropped one. The reason when it is not.
    bool drop(const char* path, std::string& reason) { return key_wait_.drop(path, reason); }

    // The view of the picture the user sees: from now on the box that
    // place_picture gave (width x height, whole pixels at scale, or sharp
    // when scale is 0), drawn whole now from the picture on the screen.
    void view(int width, int height, int scale) {
        const Placement box{std::max(scale, 0), 0, 0, std::max(width, 0), std::max(height, 0)};
        view_scaler_.keep_box(box);
        view_width_ = box.width;
        view_height_ = box.height;
        const Picture& shown = key_wait_.shown_picture();
        if (shown.pixels.empty()) return;
        draw_view(shown, {0, view_height_}, {0, view_width_});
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
    // The key wait's calls. The canvas is always the one the shown picture
    // went to, at its size.
    bool ready_surface(bool& same) override {
        same = true;
        return true;
    }

    // Puts the frame on the canvas, in the rows that changed; the canvas is
    // as wide as the picture, so a blink puts the cursor cell alone on it.
    bool show(const Frames::Frame& frame) override {
        const bool whole = frame.change == Frames::Change::whole;
        const Picture& picture = *frame.picture;
        const RowBand band =
            whole ? RowBand{0, shown_height}
                  : canvas_scaler_.window_rows(picture, shown_width, shown_height, frame.first_row, frame.end_row);
        draw(band, frame.first_column, frame.end_column, picture);
        if (view_width_ > 0 && view_height_ > 0) {
            const RowBand rows =
                whole ? RowBand{0, view_height_}
                      : view_scaler_.window_rows(picture, view_width_, view_height_, frame.first_row, frame.end_row);
            const RowBand columns =
                view_scaler_.window_columns(picture, view_width_, view_height_, frame.first_column, frame.end_column);
            draw_view(picture, rows, columns);
        }
        return true;
    }

    void wait_events(int timeout_ms) override {
        obrobka_web_pass_shown(shown_pass() != nullptr ? 1 : 0);
        std::string said;
        for (const std::string& line : screen_lines()) said += line + '\n';
        obrobka_web_waiting(line_input_waiting() ? 1 : 0, said.c_str());
        obrobka_web_await_key(timeout_ms);
    }

    void poll_events() override { obrobka_web_yield(); }

    // A refusal's reason, in the status line below the picture as a
    // sentence of the page's.
    void show_message(const std::string& message) override {
        std::string sentence = message;
        if (!sentence.empty() && sentence[0] >= 'a' && sentence[0] <= 'z')
            sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
        obrobka_web_say(sentence.c_str());
    }

    void sound_beep() override {
        const int rate = obrobka_web_sample_rate();
        if (rate <= 0) return;
        const std::vector<float> samples = beep_wave(rate, 1);
        obrobka_web_beep(samples.data(), static_cast<int>(samples.size()), rate);
    }

    void draw(RowBand band, int first_column, int end_column, const Picture& picture) {
        if (band.end <= band.first || end_column <= first_column) return;
        canvas_scaler_.draw(picture, frame_.data(), shown_width, shown_height, shown_width, band);
        const auto begin = frame_.begin() + static_cast<std::ptrdiff_t>(band.first) * shown_width;
        const auto end = frame_.begin() + static_cast<std::ptrdiff_t>(band.end) * shown_width;
        std::transform(begin, end, begin, canvas_pixel);
        obrobka_web_draw(reinterpret_cast<const std::uint8_t*>(frame_.data()), band.first, band.end, first_column,
                         end_column);
    }

    // The view's rows and columns of the band, as the canvas's bytes, a
    // stretch of rows at a time: the page's memory holds no copy of the
    // whole view beside the canvas's own.
    void draw_view(const Picture& picture, RowBand rows, RowBand columns) {
        if (rows.end <= rows.first || columns.end <= columns.first) return;
        const auto width = static_cast<std::size_t>(view_width_);
        const int stretch = std::max(1, static_cast<int>(view_stretch_bytes / sizeof(std::uint32_t) / width));
        view_.resize(width * static_cast<std::size_t>(std::min(stretch, rows.end - rows.first)));
        for (int first = rows.first; first < rows.end; first += stretch) {
            const int end = std::min(rows.end, first + stretch);
            view_scaler_.draw(picture, view_.data(), view_width_, view_height_, width, {first, end}, first);
            for (int y = 0; y < end - first; ++y) {
                const auto row = view_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * width);
                std::transform(row + columns.first, row + columns.end, row + columns.first, canvas_pixel);
            }
            obrobka_web_draw_view(reinterpret_cast<const std::uint8_t*>(view_.data()), view_width_, first, end,
                                  columns.first, columns.end);
        }
    }

    bool started_ = false;
    // The canvas: the picture, one canvas pixel a picture pixel.
    Scaler canvas_scaler_;
    std::vector<std::uint32_t> frame_;
    // The view of it that the user sees, the size of its box on the page.
    Scaler view_scaler_;
    int view_width_ = 0;
    int view_height_ = 0;
    std::vector<std::uint32_t> view_;
    std::vector<std::uint32_t> shot_;
    KeyWait key_wait_;
};

PageHost* page = nullptr;

}  // namespace

void use_web_page() {
    obrobka_web_ready();
    static PageHost host;
    page = &host;
    set_host(&host);
}

bool page_link(std::string& text, std::string& refusal) {
    int bytes = 0;
    int refused = 0;
    const char* at = obrobka_web_link(&bytes, &refused);
    if (at == nullptr || bytes < 0) return false;
    (refused != 0 ? refusal : text).assign(at, static_cast<std::size_t>(bytes));
    return true;
}

void open_on_page(std::string table, std::string refusal) {
    if (page != nullptr) page->open(std::move(table), std::move(refusal));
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

// A tap at (x, y) of the canvas: 1 when it typed keys.
EMSCRIPTEN_KEEPALIVE int obrobka_web_tap(int x, int y) {
    return obrobka::page != nullptr && obrobka::page->tap(x, y) ? 1 : 0;
}

// Text typed or committed in the entry line.
EMSCRIPTEN_KEEPALIVE void obrobka_web_type(const char* utf8) {
    if (obrobka::page != nullptr) obrobka::page->type(utf8);
}

// The clipboard's text, bytes long: a NUL byte in it is the text's own.
EMSCRIPTEN_KEEPALIVE void obrobka_web_paste(const char* utf8, int bytes) {
    if (obrobka::page != nullptr && bytes >= 0)
        obrobka::page->paste(std::string_view(utf8, static_cast<std::size_t>(bytes)));
}

// A data file opened or dropped on the page, written at path: "" when its
// table is typed, else why not (the table reader's words).
EMSCRIPTEN_KEEPALIVE const char* obrobka_web_drop(const char* path) {
    static std::string reason;
    reason = "the program has not started yet";
    if (obrobka::page != nullptr && obrobka::page->drop(path, reason)) reason.clear();
    return reason.c_str();
}

// The picture's box in a room of the page of width x height device pixels,
// whole pixels only when whole is 1: its scale (0 when smoothed), width and
// height go to box[0], box[1], box[2].
EMSCRIPTEN_KEEPALIVE void obrobka_web_place(int width, int height, int whole, int* box) {
    const obrobka::Placement placement =
        obrobka::place_picture(width, height, whole != 0 ? obrobka::Fit::whole_pixels : obrobka::Fit::sharp);
    box[0] = placement.scale;
    box[1] = placement.width;
    box[2] = placement.height;
}

// The view of the picture is a box that obrobka_web_place gave: drawn at
// that size from now on, and at once.
EMSCRIPTEN_KEEPALIVE void obrobka_web_view(int width, int height, int scale) {
    if (obrobka::page != nullptr) obrobka::page->view(width, height, scale);
}

// The pass whose results are shown, as a link's readable form (form 0) or
// as a CSV file (form 1), for "Share this pass" and "Save data"; null when
// no pass's results are shown.
EMSCRIPTEN_KEEPALIVE const char* obrobka_web_shown_pass(int form) {
    static std::string text;
    const obrobka::ShownPass* shown = obrobka::shown_pass();
    if (shown == nullptr) return nullptr;
    text = form == 0 ? shown->link() : shown->csv();
    return text.c_str();
}

// The current picture as RGBA; its width and height go to size[0], size[1].
EMSCRIPTEN_KEEPALIVE const std::uint8_t* obrobka_web_picture(int* size) {
    if (obrobka::page == nullptr) return nullptr;
    return obrobka::page->picture_rgba(size[0], size[1]);
}

}  // extern "C"
