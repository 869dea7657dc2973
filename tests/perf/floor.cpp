// The floor the program is measured against: the least an SDL2 program can
// do with the same window. It opens 640x480 at scale 1 titled "obrobka" on
// SDL2's lightest path (a software window surface, no GPU context), presents
// one picture, and then only waits for keys and presents again after each,
// the whole window each time; a window made larger (a fullscreen carried
// out) is presented whole at its new size. Esc or closing the window ends it.
//
// The key p makes it blink a text cursor from then on, the way the program
// does at a data-entry prompt: two scan lines of one cell, drawn and sent
// alone every 267 ms. That is the floor of a prompt's idle.
//
// It writes the program's trace (OBROBKA_TRACE=FILE): "key <ns> <code>" for
// each key and "present <ns>" for each picture, CLOCK_MONOTONIC nanoseconds.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <SDL.h>

namespace {

std::int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::FILE* trace = nullptr;

void present(SDL_Window* window, bool light) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    SDL_FillRect(surface, nullptr,
                 light ? SDL_MapRGB(surface->format, 0, 0, 170) : SDL_MapRGB(surface->format, 0, 0, 0));
    if (SDL_UpdateWindowSurface(window) != 0) return;
    if (trace != nullptr) {
        std::fprintf(trace, "present %lld\n", static_cast<long long>(monotonic_ns()));
        std::fflush(trace);
    }
}

constexpr Uint32 blink_half_period_ms = 267;

// The cursor's two scan lines in the cell of column 40, row 3.
void blink(SDL_Window* window, bool on) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    const SDL_Rect cursor{39 * 8, 3 * 19 - 2, 8, 2};
    SDL_FillRect(surface, &cursor,
                 on ? SDL_MapRGB(surface->format, 255, 255, 255) : SDL_MapRGB(surface->format, 0, 0, 0));
    if (SDL_UpdateWindowSurfaceRects(window, &cursor, 1) != 0) return;
    if (trace != nullptr) {
        std::fprintf(trace, "present %lld\n", static_cast<long long>(monotonic_ns()));
        std::fflush(trace);
    }
}

}  // namespace

int main(int, char**) {
    if (const char* path = std::getenv("OBROBKA_TRACE"); path != nullptr && *path != '\0') {
        trace = std::fopen(path, "w");
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "perf_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("obrobka", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        std::fprintf(stderr, "perf_floor: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    bool light = false;
    present(window, light);
    SDL_Event event;
    bool running = true;
    bool blinking = false;
    bool cursor_on = false;
    Uint32 next_blink = 0;
    while (running) {
        if (blinking) {
            const Uint32 now = SDL_GetTicks();
            if (static_cast<Sint32>(next_blink - now) <= 0) {
                cursor_on = !cursor_on;
                blink(window, cursor_on);
                next_blink += blink_half_period_ms;
                continue;
            }
            if (SDL_WaitEventTimeout(&event, static_cast<int>(next_blink - now)) == 0) continue;
        } else if (SDL_WaitEvent(&event) == 0) {
            break;
        }
        switch (event.type) {
            case SDL_QUIT:
                running = false;
                break;
            case SDL_KEYDOWN:
                if (trace != nullptr) {
                    std::fprintf(trace, "key %lld %d\n", static_cast<long long>(monotonic_ns()),
                                 static_cast<int>(event.key.keysym.scancode));
                    std::fflush(trace);
                }
                if (event.key.keysym.sym == SDLK_ESCAPE) {
                    running = false;
                    break;
                }
                if (event.key.keysym.sym == SDLK_p && !blinking) {
                    blinking = true;
                    next_blink = SDL_GetTicks();
                }
                light = !light;
                present(window, light);
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    present(window, light);
                }
                break;
            default:
                break;
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
