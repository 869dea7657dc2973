/*
 * Checks the samples beep_wave returns as plain numbers: their count, fade, level, pitch, channel
 * layout, and the empty result when the rate or channel count is zero.
 */
#include "host/beep_wave.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

namespace obrobka {
namespace {

TEST(BeepWave, ASquareToneFadedInAndOut) {
    constexpr int rate = 44100;
    const std::vector<float> wave = beep_wave(rate, 1);
    ASSERT_EQ(wave.size(), static_cast<std::size_t>(rate * beep_tone_ms / 1000));
    // No click: silent at both ends, full level in between.
    EXPECT_EQ(wave.front(), 0.0f);
    EXPECT_EQ(wave.back(), 0.0f);
    float loudest = 0;
    for (const float sample : wave) loudest = std::max(loudest, std::fabs(sample));
    EXPECT_FLOAT_EQ(loudest, beep_amplitude);
    // The sign changes twice a period of the tone.
    int changes = 0;
    for (std::size_t i = 1; i < wave.size(); ++i) {
        // Zero samples are skipped because zero counts as not positive: the silent first sample
        // followed by a positive one would pass for a sign change.
        if ((wave[i] > 0) != (wave[i - 1] > 0) && wave[i] != 0 && wave[i - 1] != 0) ++changes;
    }
    EXPECT_NEAR(changes, 2 * beep_tone_hz * beep_tone_ms / 1000, 2);
}

TEST(BeepWave, EveryChannelOfAFrameIsTheSame) {
    const std::vector<float> mono = beep_wave(48000, 1);
    const std::vector<float> stereo = beep_wave(48000, 2);
    ASSERT_EQ(stereo.size(), 2 * mono.size());
    for (std::size_t i = 0; i < mono.size(); ++i) {
        // Samples are interleaved by frame: mono sample 3 must appear at stereo indexes 6 and 7.
        ASSERT_EQ(stereo[2 * i], mono[i]) << i;
        ASSERT_EQ(stereo[2 * i + 1], mono[i]) << i;
    }
}

TEST(BeepWave, NoDeviceFormatNoSamples) {
    EXPECT_TRUE(beep_wave(0, 1).empty());
    EXPECT_TRUE(beep_wave(44100, 0).empty());
}

}  // namespace
}  // namespace obrobka
