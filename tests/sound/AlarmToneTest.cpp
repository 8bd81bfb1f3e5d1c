// The clock's own alarm sound: a few seconds, loud enough, never clipped,
// without clicks at its ends, a peal every second, and a WAV file that the
// player's decoder takes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "sound/AlarmTone.h"
#include "sound/WaveFile.h"

namespace brontal {
namespace {

// Root mean square of the samples in [from, to), as a share of full scale: a constant 16384 gives
// 0.5. The range must not be empty, or the division is 0 by 0.
double Rms(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(to - from)) / 32768;
}

TEST(AlarmTone, AFewSecondsOfRisingPealsWithoutClipping) {
    const std::vector<std::int16_t> samples = AlarmToneSamples();
    const double seconds = static_cast<double>(samples.size()) / kAlarmToneRate;
    EXPECT_GE(seconds, 3.0);
    EXPECT_LE(seconds, 8.0);
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    // Negated as int, since a low of -32768 has no positive counterpart in 16 bits.
    const int peak = std::max(-static_cast<int>(*low), static_cast<int>(*high));
    EXPECT_GT(peak, 32768 / 3) << "loud enough to wake";
    EXPECT_LT(peak, 32000) << "no clipping";
    EXPECT_LT(std::abs(samples.front()), 64);
    EXPECT_LT(std::abs(samples.back()), 64);
    double before = 0;
    // Only whole seconds are measured: a tone of 5.5 s gives seconds 0 to 4, and the last half is
    // left out, so Rms never reads past the end.
    for (std::size_t second = 0; second + 1 <= static_cast<std::size_t>(seconds); ++second) {
        SCOPED_TRACE(second);
        const std::size_t from = second * kAlarmToneRate;
        const double level = Rms(samples, from, from + kAlarmToneRate);
        EXPECT_GT(level, 0.04) << "every second rings";
        EXPECT_GT(level, before) << "each peal louder than the one before";
        before = level;
    }
}

// The power of one frequency over a stretch of samples (Goertzel).
double PowerAt(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count, double frequency) {
    const double k = 2 * std::cos(2 * M_PI * frequency / kAlarmToneRate);
    double s1 = 0, s2 = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        const double s0 = samples[i] / 32768.0 + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// Each peal strikes A5, C#6, E6 and A6 in turn, a ninth of a second apart:
// at each stroke its note's frequency rises well above what rang before it.
TEST(AlarmTone, EachPealStrikesItsFourNotes) {
    const std::vector<std::int16_t> samples = AlarmToneSamples();
    const double notes[] = {880.0, 1108.73, 1318.51, 1760.0};
    const std::size_t window = kAlarmToneRate / 20;
    for (std::size_t peal = 1; peal < 5; ++peal) {
        for (std::size_t n = 0; n < 4; ++n) {
            SCOPED_TRACE(testing::Message() << "peal " << peal << ", note " << n);
            const std::size_t stroke = peal * kAlarmToneRate + n * (kAlarmToneRate / 9);
            const double before = PowerAt(samples, stroke - window, window, notes[n]);
            const double after = PowerAt(samples, stroke, window, notes[n]);
            EXPECT_GT(after, 10 * before + 1.0);
        }
    }
}

// The file's header agrees with its samples, so that any reader takes it
// (`alarm-tone FILE.wav` writes these bytes).
TEST(AlarmTone, TheWaveHeaderAgreesWithItsSamples) {
    const std::vector<std::uint8_t> file = AlarmToneWave();
    const auto le = [&](std::size_t at, int bytes) {
        std::uint32_t value = 0;
        for (int i = bytes - 1; i >= 0; --i) value = value << 8 | file[at + static_cast<std::size_t>(i)];
        return value;
    };
    ASSERT_GE(file.size(), 44u);
    EXPECT_EQ(le(4, 4), file.size() - 8) << "RIFF size";
    EXPECT_EQ(le(22, 2), 1u) << "channels";
    EXPECT_EQ(le(24, 4), static_cast<std::uint32_t>(kAlarmToneRate));
    EXPECT_EQ(le(28, 4), static_cast<std::uint32_t>(kAlarmToneRate * 2)) << "byte rate";
    EXPECT_EQ(le(32, 2), 2u) << "block align";
    EXPECT_EQ(le(34, 2), 16u) << "bits";
    EXPECT_EQ(le(40, 4), file.size() - 44) << "data size";
}

TEST(AlarmTone, DecodesAsTheSamplesItWasMadeOf) {
    const std::vector<std::uint8_t> file = AlarmToneWave();
    // The stream reads straight from the vector's memory without a copy, so file has to outlive
    // src.
    SDL_RWops* src = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    ASSERT_NE(src, nullptr);
    const DecodedWave wave = DecodeWave(src);
    SDL_RWclose(src);
    EXPECT_EQ(wave.audio.freq, kAlarmToneRate);
    EXPECT_EQ(wave.audio.channels, 1);
    EXPECT_EQ(wave.audio.format, AUDIO_S16LSB);
    const std::vector<std::int16_t> samples = AlarmToneSamples();
    // Two bytes for each mono 16-bit sample. A mismatch ends the test here, because the memcmp
    // below would otherwise read beyond the shorter buffer.
    ASSERT_EQ(wave.bytes, samples.size() * 2);
    EXPECT_EQ(std::memcmp(wave.samples.get(), samples.data(), wave.bytes), 0);
}

}  // namespace
}  // namespace brontal
