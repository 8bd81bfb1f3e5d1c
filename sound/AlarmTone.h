#pragma once
// The clock's own alarm sound, for an alarm whose file is missing or cannot
// be played: five rising peals of four bell notes (A major, A5 to A6), each
// peal a little louder than the one before, about five seconds in all. It is
// synthesised when asked for, so the idle clock holds none of it.
#include <cstdint>
#include <vector>

namespace brontal {

inline constexpr int kAlarmToneRate = 22050;

// The sound as 16-bit mono samples at kAlarmToneRate.
std::vector<std::int16_t> AlarmToneSamples();

// The same as the bytes of a WAV file (PCM, 16-bit, mono).
std::vector<std::uint8_t> AlarmToneWave();

}  // namespace brontal
