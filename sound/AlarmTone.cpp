#include "sound/AlarmTone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brontal {
namespace {

constexpr int kPeals = 5;
constexpr int kPealSamples = kAlarmToneRate;      // a peal a second
constexpr int kNoteSpacing = kAlarmToneRate / 9;  // from one note of a peal to the next, 0.11 s
constexpr double kNoteSeconds = 0.42;             // each rings this long, over the next ones
constexpr double kDecaySeconds = 0.12;
constexpr double kAttackSeconds = 0.004;
constexpr double kNotes[] = {880.0, 1108.73, 1318.51, 1760.0};  // A5, C#6, E6, A6

// A bell-like note: the fundamental with a soft octave and a faint twelfth,
// a short rise so it starts without a click, an exponential fall, and a
// fade over its last tenth so it ends at silence.
double Note(double frequency, double t) {
    if (t < 0 || t >= kNoteSeconds) return 0;
    const double w = 2 * std::numbers::pi * frequency * t;
    const double partials = std::sin(w) + 0.3 * std::sin(2 * w) + 0.08 * std::sin(3 * w);
    const double attack = std::min(1.0, t / kAttackSeconds);
    const double fade = std::min(1.0, (kNoteSeconds - t) / (0.1 * kNoteSeconds));
    return partials * attack * fade * std::exp(-t / kDecaySeconds);
}

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::int16_t> AlarmToneSamples() {
    // One peal, computed once: the later ones are the same, louder.
    std::vector<double> peal(kPealSamples, 0.0);
    for (int n = 0; n < 4; ++n)
        for (int i = n * kNoteSpacing; i < kPealSamples; ++i)
            peal[static_cast<std::size_t>(i)] +=
                Note(kNotes[n], static_cast<double>(i - n * kNoteSpacing) / kAlarmToneRate);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(kPeals * kPealSamples));
    for (int p = 0; p < kPeals; ++p) {
        // From about -12 dB below full scale at the first peal to about -5 dB at the last.
        const double level = (0.22 + 0.08 * p) / 1.38;
        for (int i = 0; i < kPealSamples; ++i) {
            const double scaled = std::clamp(peal[static_cast<std::size_t>(i)] * level, -1.0, 1.0);
            samples[static_cast<std::size_t>(p) * kPealSamples + static_cast<std::size_t>(i)] =
                static_cast<std::int16_t>(std::lround(scaled * 32767));
        }
    }
    return samples;
}

std::vector<std::uint8_t> AlarmToneWave() {
    const std::vector<std::int16_t> samples = AlarmToneSamples();
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    PutLe(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, kAlarmToneRate, 4);
    PutLe(out, kAlarmToneRate * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    PutTag(out, "data");
    PutLe(out, dataBytes, 4);
    for (const std::int16_t s : samples) PutLe(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

}  // namespace brontal
