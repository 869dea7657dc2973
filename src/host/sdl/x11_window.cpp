/*
 * Asks the X server directly for what the window host needs beyond SDL's answers: the window's
 * real size, whether right Alt acts as AltGr, and the text of a selection. Each function first
 * gets the X display from SDL; on another window system, or in a build without X, it leaves the
 * size alone, answers false or answers none, so the caller carries on with SDL's own means.
 * Reading a selection runs over a separate connection, in a fixed order: ask the owner, wait for
 * its notice, take the property, then take further pieces if the owner sends them.
 */
#include "host/sdl/x11_window.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>

// On X it brings the X headers, whose macros (KeyPress, None...) would clash
// with names elsewhere: they stay in this file.
#include <SDL_syswm.h>
#if defined(OBROBKA_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <poll.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>
#endif

namespace obrobka {

void shown_size(SDL_Window* window, int& width, int& height) {
#if defined(OBROBKA_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL reads this version to know the layout of the struct, so it is set before the call.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        ::Window root = 0;
        int x = 0;
        int y = 0;
        unsigned shown_width = 0;
        unsigned shown_height = 0;
        unsigned border = 0;
        unsigned depth = 0;
        if (XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &shown_width, &shown_height,
                         &border, &depth) != 0) {
            // The smaller value wins, so drawing never passes the surface's edge: a surface 1920
            // wide in a window 1280 wide gives 1280, and in one 2560 wide stays 1920. When the
            // query fails, the caller's size stands.
            width = std::min(width, static_cast<int>(shown_width));
            height = std::min(height, static_cast<int>(shown_height));
        }
    }
#else
    (void)window;
    (void)width;
    (void)height;
#endif
}

bool right_alt_is_alt_gr(SDL_Window* window) {
    bool alt_gr = false;
#if defined(OBROBKA_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    ::Display* display = info.info.x11.display;
    // This loads only the key symbols; the key names come from the separate XkbGetNames call
    // below.
    XkbDescPtr keyboard = XkbGetMap(display, XkbKeySymsMask, XkbUseCoreKbd);
    if (keyboard == nullptr) return false;
    XkbStateRec state{};
    if (XkbGetNames(display, XkbKeyNamesMask, keyboard) == Success && keyboard->names != nullptr &&
        keyboard->names->keys != nullptr && XkbGetState(display, XkbUseCoreKbd, &state) == Success) {
        for (int code = keyboard->min_key_code; code <= keyboard->max_key_code; ++code) {
            // A key name is four bytes with no terminator when all are used, as in RALT, hence the
            // bounded comparison.
            if (std::strncmp(keyboard->names->keys[code].name, "RALT", XkbKeyNameLength) != 0) continue;
            const int groups = XkbKeyNumGroups(keyboard, code);
            // Leaves before the remainder below would divide by zero.
            if (groups == 0) break;
            // The layout in use may be beyond the groups this key has, so it wraps: group 1 on a
            // key with one group reads group 0.
            const KeySym symbol = XkbKeySymEntry(keyboard, code, 0, state.group % groups);
            alt_gr = symbol == XK_ISO_Level3_Shift || symbol == XK_Mode_switch;
            break;
        }
    }
    XkbFreeKeyboard(keyboard, 0, True);
#else
    (void)window;
#endif
    return alt_gr;
}

#if defined(OBROBKA_X11) && defined(SDL_VIDEO_DRIVER_X11)
namespace {

using Clock = std::chrono::steady_clock;

// How long an owner may take to answer, and between two pieces.
constexpr auto answer_time = std::chrono::milliseconds(1500);

// A connection of the program's own to the window's X server, and a hidden
// window on it to receive the text; gone with the object.
class Requestor {
public:
    // wait_for throws away events it is not waiting for; on the window's own connection those
    // would be lost to SDL.
    explicit Requestor(::Display* window_display) : display_(XOpenDisplay(XDisplayString(window_display))) {
        if (display_ == nullptr) return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        // The pieces of a long text are announced by property changes, which arrive only when
        // selected; SelectionNotify needs no mask.
        XSelectInput(display_, window_, PropertyChangeMask);
    }
    ~Requestor() {
        if (display_ == nullptr) return;
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    Requestor(const Requestor&) = delete;
    Requestor& operator=(const Requestor&) = delete;

    ::Display* display() const { return display_; }
    ::Window window() const { return window_; }

    // The next event of the type for the window, or false when none came in
    // time.
    bool wait_for(int type, XEvent& event, Clock::time_point deadline) {
        // Events already queued are looked at before the deadline, so an answer that has arrived
        // counts even when time is up. The poll gets one millisecond more than the truncated
        // remainder, so it does not wake just short of the deadline.
        for (;;) {
            while (XPending(display_) > 0) {
                XNextEvent(display_, &event);
                if (event.type == type && event.xany.window == window_) return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            pollfd ready{ConnectionNumber(display_), POLLIN, 0};
            ::poll(&ready, 1, static_cast<int>(left.count()) + 1);
        }
    }

private:
    ::Display* display_ = nullptr;
    ::Window window_ = 0;
};

// Takes the property's bytes off the window (it is deleted, which tells an
// owner sending pieces to send the next); its type through type.
bool take_property(Requestor& requestor, Atom property, std::string& bytes, Atom& type) {
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(requestor.display(), requestor.window(), property, 0, LONG_MAX / 4, True, AnyPropertyType,
                           &type, &format, &items, &after, &data) != Success) {
        return false;
    }
    if (data != nullptr) {
        const std::size_t size = items * static_cast<std::size_t>(format / 8);
        // Only 8-bit data is text. Any other format gives an empty string, and the caller then
        // goes by the type alone.
        bytes.assign(reinterpret_cast<const char*>(data), format == 8 ? size : 0);
        XFree(data);
    }
    return true;
}

}  // namespace
#endif

SelectionRead read_selection(SDL_Window* window, bool primary, std::string& text, std::string& reason) {
    text.clear();
#if defined(OBROBKA_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return SelectionRead::none;
    Requestor requestor(info.info.x11.display);
    ::Display* display = requestor.display();
    if (display == nullptr) return SelectionRead::none;
    const Atom selection = primary ? XA_PRIMARY : XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom incremental = XInternAtom(display, "INCR", False);
    const Atom property = XInternAtom(display, "OBROBKA_PASTE", False);
    // Without an owner nobody would answer, and the wait would run its full time.
    if (XGetSelectionOwner(display, selection) == None) return SelectionRead::none;
    XConvertSelection(display, selection, utf8, property, requestor.window(), CurrentTime);
    XFlush(display);
    XEvent event;
    // A notice with no property means the owner refused the conversion to UTF-8.
    if (!requestor.wait_for(SelectionNotify, event, Clock::now() + answer_time) || event.xselection.property == None) {
        return SelectionRead::none;
    }
    std::string piece;
    Atom type = None;
    // Taking the property also deletes it, which for an incremental transfer tells the owner to
    // begin.
    if (!take_property(requestor, property, piece, type)) return SelectionRead::none;
    if (type != incremental) {
        if (type != utf8 || piece.empty()) return SelectionRead::none;
        if (piece.size() > largest_selection) {
            reason = "the clipboard's text is larger than " + std::to_string(largest_selection >> 20) + " MiB";
            return SelectionRead::too_large;
        }
        text = std::move(piece);
        return SelectionRead::text;
    }
    // Piece after piece, each put in the property once the last is taken,
    // until an empty one.
    XFlush(display);
    for (;;) {
        // The time starts anew for each piece, so a long transfer may last well beyond 1.5 seconds
        // in all; unrelated property changes within one wait do not extend it.
        const auto deadline = Clock::now() + answer_time;
        do {
            if (!requestor.wait_for(PropertyNotify, event, deadline)) {
                // A transfer that stalls yields nothing rather than the first part of the text.
                text.clear();
                return SelectionRead::none;
            }
        } while (event.xproperty.atom != property || event.xproperty.state != PropertyNewValue);
        if (!take_property(requestor, property, piece, type)) {
            text.clear();
            return SelectionRead::none;
        }
        XFlush(display);
        if (piece.empty()) break;
        // Checked before appending, so the collected text never grows past the limit.
        if (text.size() + piece.size() > largest_selection) {
            text.clear();
            reason = "the clipboard's text is larger than " + std::to_string(largest_selection >> 20) + " MiB";
            return SelectionRead::too_large;
        }
        text += piece;
    }
    return text.empty() ? SelectionRead::none : SelectionRead::text;
#else
    (void)window;
    (void)primary;
    (void)reason;
    return SelectionRead::none;
#endif
}

}  // namespace obrobka
