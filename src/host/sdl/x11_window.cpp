#include "host/sdl/x11_window.h"

#include <algorithm>
#include <cstring>

// On X it brings the X headers, whose macros (KeyPress, None...) would clash
// with names elsewhere: they stay in this file.
#include <SDL_syswm.h>
#if defined(OBROBKA_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#endif

namespace obrobka {

void shown_size(SDL_Window* window, int& width, int& height) {
#if defined(OBROBKA_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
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
#else
    (void)window;
#endif
    return alt_gr;
}

}  // namespace obrobka
