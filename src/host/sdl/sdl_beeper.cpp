#include "host/sdl/sdl_beeper.h"

#include <vector>

#include "host/beep_wave.h"
#include "host/sdl/quiet_stderr.h"
#include "host/trace.h"

namespace obrobka {

bool Beeper::beep() {
    if (unavailable_) return false;
    if (device_ == 0 && !open()) return false;
    const std::vector<float> samples = beep_wave(spec_.freq, spec_.channels);
    SDL_ClearQueuedAudio(device_);
    SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(float)));
    SDL_PauseAudioDevice(device_, 0);
    ends_ns_ = monotonic_ns() + static_cast<std::int64_t>(beep_tone_ms + tail_ms) * 1'000'000;
    return true;
}

void Beeper::close_when_done(std::int64_t now_ns) {
    if (device_ == 0 || now_ns < ends_ns_) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
}

bool Beeper::open() {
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

}  // namespace obrobka
