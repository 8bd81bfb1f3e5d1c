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
