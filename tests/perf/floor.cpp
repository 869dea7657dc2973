// The floor the program is measured against: the least an SDL2 program can
// do with the same window. It opens 640x480 at scale 1 titled "obrobka" on
// SDL2's lightest path (a software window surface, no GPU context), presents
// one picture, and then only waits for keys and presents again after each.
// Esc or closing the window ends it.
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
    SDL_FillRect(surface, nullptr, light ? SDL_MapRGB(surface->format, 0, 0, 170) : SDL_MapRGB(surface->format, 0, 0, 0));
    if (SDL_UpdateWindowSurface(window) != 0) return;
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
        SDL_CreateWindow("obrobka", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, 0);
    if (window == nullptr) {
        std::fprintf(stderr, "perf_floor: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    bool light = false;
    present(window, light);
    SDL_Event event;
    bool running = true;
    while (running && SDL_WaitEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT: running = false; break;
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
                light = !light;
                present(window, light);
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED) present(window, light);
                break;
            default: break;
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
