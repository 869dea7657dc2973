#pragma once
// The beep of code 7 as samples: a short square-wave tone, faded in and out
// so that it does not click. The window plays it through the sound device.

#include <vector>

namespace obrobka {

inline constexpr int beep_tone_hz = 880;
inline constexpr int beep_tone_ms = 120;
inline constexpr int beep_fade_ms = 4;
inline constexpr float beep_amplitude = 0.2f;

// The tone at `rate` frames a second, each frame `channels` equal samples.
std::vector<float> beep_wave(int rate, int channels);

}  // namespace obrobka
