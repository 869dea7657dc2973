/*
 * Builds the tone frame by frame as interleaved samples; a rate or channel count of zero or less
 * gives none.
 */
#include "host/beep_wave.h"

#include <algorithm>
#include <cstddef>

namespace obrobka {

std::vector<float> beep_wave(int rate, int channels) {
    if (rate <= 0 || channels <= 0) return {};
    const int frames = rate * beep_tone_ms / 1000;
    // Below 250 frames a second the fade comes to 0, and level would divide by it.
    const int fade = std::max(rate * beep_fade_ms / 1000, 1);
    const auto width = static_cast<std::size_t>(channels);
    std::vector<float> samples(static_cast<std::size_t>(frames) * width);
    for (int i = 0; i < frames; ++i) {
        const float level = static_cast<float>(std::min({i, frames - 1 - i, fade})) / static_cast<float>(fade);
        // Half-waves count from 0, the even ones high: at rate 48000, frame 28 gives 49280 / 48000
        // = 1, the first low.
        const bool high = (static_cast<long long>(i) * beep_tone_hz * 2 / rate) % 2 == 0;
        const float sample = (high ? beep_amplitude : -beep_amplitude) * level;
        std::fill_n(samples.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(i) * width), channels,
                    sample);
    }
    return samples;
}

}  // namespace obrobka
