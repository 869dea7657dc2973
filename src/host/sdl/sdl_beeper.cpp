#include "host/sdl/sdl_beeper.h"

#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "host/beep_wave.h"
#include "host/trace.h"

namespace obrobka {

namespace {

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

}  // namespace

void Beeper::beep() {
    if (unavailable_) return;
    if (device_ == 0 && !open()) return;
    const std::vector<float> samples = beep_wave(spec_.freq, spec_.channels);
    SDL_ClearQueuedAudio(device_);
    SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(float)));
    SDL_PauseAudioDevice(device_, 0);
    ends_ns_ = monotonic_ns() + static_cast<std::int64_t>(beep_tone_ms + tail_ms) * 1'000'000;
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
