#pragma once
// Loading a WAV file into memory with SDL's decoder (PCM 8/16/24/32 bit, IEEE
// float, IMA and MS ADPCM, A-law and mu-law). SDL allocates a data chunk at the
// length its header declares, so the chunk layout is checked against the real
// size first: a damaged or hostile file costs at most a few times its own size.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "sound/SdlLibrary.h"

namespace brontal {

// Files above this size are refused before anything is read.
inline constexpr std::int64_t kMaxWaveFileBytes = std::int64_t{256} << 20;
// The most bytes a sound may decode to, by encoding (see WaveFile.cpp): a
// longer one is refused before it is decoded.
inline constexpr std::uint64_t kMaxDecodedPcmBytes = std::uint64_t{64} << 20;
inline constexpr std::uint64_t kMaxDecodedLawBytes = std::uint64_t{32} << 20;
inline constexpr std::uint64_t kMaxDecodedAdpcmBytes = std::uint64_t{14} << 20;
// Sample rates outside this range are refused; no real recording comes near
// either end. SDL's resampler allocates in proportion to the rate ratio (a
// 1 Hz file converted to 48 kHz costs it 200 MB), so the range bounds that.
inline constexpr int kMinWaveRate = 1000;
inline constexpr int kMaxWaveRate = 384000;

struct DecodedWave {
    struct Free {
        void operator()(Uint8* samples) const { Sdl().SDL_FreeWAV(samples); }
    };
    SDL_AudioSpec audio{};                 // format, channels and rate of the samples
    std::unique_ptr<Uint8, Free> samples;  // null for a sound without samples
    Uint32 bytes = 0;                      // whole frames only

    int frameBytes() const { return SDL_AUDIO_BITSIZE(audio.format) / 8 * audio.channels; }
    Uint32 frames() const { return bytes / static_cast<Uint32>(frameBytes()); }
};

// Decodes the WAV that src holds from its current position; src stays open.
// Throws PlayerError with SDL's text or one of the checks' own.
DecodedWave DecodeWave(SDL_RWops* src);

// Opens and decodes a regular file; a folder, pipe or device is refused
// without being opened, so it can never block the caller.
DecodedWave DecodeWaveFile(const std::string& path);

}  // namespace brontal
