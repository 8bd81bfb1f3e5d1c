#include "sound/Loudness.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace brontal {
namespace {

using Bytes = std::vector<Uint8>;

double decibels(double gain) { return 20 * std::log10(gain); }

// One sample per format at full scale, its lowest value, a small one and
// the centre, each as the bytes the device plays, with what 50% makes of it.
struct FormatCase {
    const char* name;
    SDL_AudioFormat format;
    Bytes samples;
    Bytes halved;
};

Bytes floats(std::initializer_list<float> values, bool bigEndian) {
    Bytes out;
    for (const float v : values) {
        const auto raw = std::bit_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<Uint8>(raw >> (8 * (bigEndian ? 3 - i : i))));
        }
    }
    return out;
}

TEST(Loudness, HalfTheVolumeHalvesTheAmplitudeInEveryDeviceFormat) {
    const FormatCase cases[] = {
        {"U8", AUDIO_U8, {0xFF, 0x00, 0x84, 0x80}, {0xC0, 0x40, 0x82, 0x80}},
        {"S8", AUDIO_S8, {0x7F, 0x80, 0x04, 0x00}, {0x40, 0xC0, 0x02, 0x00}},
        {"S16LSB",
         AUDIO_S16LSB,
         {0xFF, 0x7F, 0x00, 0x80, 0x10, 0x00, 0, 0},
         {0x00, 0x40, 0x00, 0xC0, 0x08, 0x00, 0, 0}},
        {"S16MSB",
         AUDIO_S16MSB,
         {0x7F, 0xFF, 0x80, 0x00, 0x00, 0x10, 0, 0},
         {0x40, 0x00, 0xC0, 0x00, 0x00, 0x08, 0, 0}},
        {"U16LSB",
         AUDIO_U16LSB,
         {0xFF, 0xFF, 0x00, 0x00, 0x10, 0x80, 0x00, 0x80},
         {0x00, 0xC0, 0x00, 0x40, 0x08, 0x80, 0x00, 0x80}},
        {"S32LSB",
         AUDIO_S32LSB,
         {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0x80, 0x10, 0, 0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0x40, 0, 0, 0, 0xC0, 0x08, 0, 0, 0, 0, 0, 0, 0}},
        {"S32MSB",
         AUDIO_S32MSB,
         {0x7F, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 0},
         {0x40, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x08, 0, 0, 0, 0}},
        {"F32LSB", AUDIO_F32LSB, floats({1.0F, -1.0F, 0.25F, 0.0F}, false), floats({0.5F, -0.5F, 0.125F, 0.0F}, false)},
        {"F32MSB", AUDIO_F32MSB, floats({1.0F, -1.0F, 0.25F, 0.0F}, true), floats({0.5F, -0.5F, 0.125F, 0.0F}, true)},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // As two frames of two channels.
        Bytes samples = c.samples;
        Loudness half(50, 0, 44100);
        half.apply(samples.data(), static_cast<int>(samples.size()), c.format, 2);
        EXPECT_EQ(samples, c.halved);

        Bytes unchanged = c.samples;
        Loudness full(100, 0, 44100);
        EXPECT_TRUE(full.unity());
        full.apply(unchanged.data(), static_cast<int>(unchanged.size()), c.format, 2);
        EXPECT_EQ(unchanged, c.samples);
    }
}

// A full-scale sound at any volume stays in range: the gain never exceeds 1.
TEST(Loudness, VolumesOutOfRangeAreKeptWithinItAndNeverAmplify) {
    struct Case {
        int percent;
        double gain;
    };
    const Case cases[] = {{1, 0.01}, {100, 1.0}, {250, 1.0}, {0, 0.01}, {-5, 0.01}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        const Loudness loudness(c.percent, 0, 48000);
        EXPECT_DOUBLE_EQ(loudness.gainAt(0), c.gain);
        EXPECT_DOUBLE_EQ(loudness.gainAt(1'000'000), c.gain);
    }
}

// The fade rises from 40 dB under the volume to the volume, linear in dB,
// and holds there; applied buffer by buffer, the samples follow the same
// curve whatever the buffers' length.
TEST(Loudness, TheFadeRisesLinearlyInDecibelsAcrossBuffers) {
    constexpr int kRate = 8000;
    struct Case {
        int percent;
        int seconds;
    };
    for (const Case c : {Case{100, 1}, Case{50, 3}, Case{20, 60}}) {
        SCOPED_TRACE(c.percent);
        const Loudness curve(c.percent, c.seconds, kRate);
        const double top = decibels(c.percent / 100.0);
        const std::int64_t fade = std::int64_t{c.seconds} * kRate;
        EXPECT_NEAR(decibels(curve.gainAt(0)), top - 40, 1e-9);
        EXPECT_NEAR(decibels(curve.gainAt(fade / 4)), top - 30, 1e-9);
        EXPECT_NEAR(decibels(curve.gainAt(fade / 2)), top - 20, 1e-9);
        EXPECT_NEAR(decibels(curve.gainAt(fade)), top, 1e-9);
        EXPECT_DOUBLE_EQ(curve.gainAt(fade + 123), c.percent / 100.0);

        // Float mono samples of 1.0, scaled in buffers of 331 frames.
        Loudness loudness(c.percent, c.seconds, kRate);
        std::vector<float> samples(static_cast<size_t>(fade + kRate), 1.0F);
        for (size_t at = 0; at < samples.size(); at += 331) {
            const size_t frames = std::min<size_t>(331, samples.size() - at);
            loudness.apply(reinterpret_cast<Uint8*>(samples.data() + at), static_cast<int>(frames * 4), AUDIO_F32SYS,
                           1);
        }
        for (std::int64_t frame = 0; frame < fade + kRate; frame += 997) {
            ASSERT_NEAR(samples[static_cast<size_t>(frame)], curve.gainAt(frame), 1e-5 * curve.gainAt(frame)) << frame;
        }
        EXPECT_TRUE(loudness.unity() == (c.percent == 100));
    }
}

}  // namespace
}  // namespace brontal
