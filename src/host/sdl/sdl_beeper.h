#pragma once
// Code 7 on the desktop: a short tone through the sound device, when there
// is one (the wave is beep_wave.h's). The device is opened for the tone and
// closed after it, so that no sound thread runs while the program waits for
// keys.

#include <cstdint>

#include <SDL.h>

namespace obrobka {

class Beeper {
public:
    void beep();

    // The time the device is to be closed, or 0 while none is open.
    std::int64_t ends_ns() const { return device_ != 0 ? ends_ns_ : 0; }

    // Closes the device once its tone has played.
    void close_when_done(std::int64_t now_ns);

private:
    // The sound device's own buffer still plays after the queue is empty.
    static constexpr int tail_ms = 100;

    bool open();

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    std::int64_t ends_ns_ = 0;
    bool unavailable_ = false;
};

}  // namespace obrobka
