#include "sound/Loudness.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace brontal {

namespace {

// One sample of Bytes bytes in a given byte order, as a value centred on 0:
// unsigned formats have their centre (0x80, 0x8000) taken off and put back.
template <int Bytes, bool BigEndian, bool Signed, bool Float>
struct Sample {
    static std::uint32_t load(const Uint8* at) {
        std::uint32_t raw = 0;
        for (int i = 0; i < Bytes; ++i) {
            const int shift = 8 * (BigEndian ? Bytes - 1 - i : i);
            raw |= std::uint32_t{at[i]} << shift;
        }
        return raw;
    }

    static void store(Uint8* at, std::uint32_t raw) {
        for (int i = 0; i < Bytes; ++i) {
            const int shift = 8 * (BigEndian ? Bytes - 1 - i : i);
            at[i] = static_cast<Uint8>(raw >> shift);
        }
    }

    static void scale(Uint8* at, double gain) {
        const std::uint32_t raw = load(at);
        if constexpr (Float) {
            store(at, std::bit_cast<std::uint32_t>(static_cast<float>(std::bit_cast<float>(raw) * gain)));
        } else {
            constexpr int kBits = 8 * Bytes;
            constexpr std::int64_t kCentre = std::int64_t{1} << (kBits - 1);
            std::int64_t value = raw;
            if constexpr (Signed) {
                if (value >= kCentre) value -= 2 * kCentre;
            } else {
                value -= kCentre;
            }
            // |value * gain| <= |value|: the result stays in range.
            std::int64_t scaled = std::llrint(static_cast<double>(value) * gain);
            if constexpr (!Signed) scaled += kCentre;
            store(at, static_cast<std::uint32_t>(scaled));
        }
    }
};

}  // namespace

Loudness::Loudness(int volumePercent, int fadeInSeconds, int rate)
    : volume_(std::clamp(volumePercent, 1, 100) / 100.0),
      fadeFrames_(std::int64_t{std::clamp(fadeInSeconds, 0, 60)} * std::max(rate, 1)) {
    if (fadeFrames_ > 0) {
        stepRatio_ = std::pow(10.0, -kFadeFloorDecibels / 20.0 / static_cast<double>(fadeFrames_));
    }
}

double Loudness::gainAt(std::int64_t frame) const {
    if (frame >= fadeFrames_) return volume_;
    const double left = 1.0 - static_cast<double>(std::max<std::int64_t>(frame, 0)) / static_cast<double>(fadeFrames_);
    return volume_ * std::pow(10.0, kFadeFloorDecibels * left / 20.0);
}

namespace {

template <typename S, int Bytes>
void ScaleFrames(Uint8* samples, std::int64_t frames, int channels, std::int64_t first, std::int64_t fadeFrames,
                 double volume, double startGain, double stepRatio) {
    double gain = startGain;
    for (std::int64_t f = 0; f < frames; ++f) {
        const double g = first + f < fadeFrames ? std::min(gain, volume) : volume;
        for (int c = 0; c < channels; ++c, samples += Bytes) {
            S::scale(samples, g);
        }
        gain *= stepRatio;
    }
}

}  // namespace

void Loudness::apply(Uint8* samples, int bytes, SDL_AudioFormat format, int channels) noexcept {
    const int sampleBytes = SDL_AUDIO_BITSIZE(format) / 8;
    if (sampleBytes <= 0 || channels <= 0) return;
    const std::int64_t frames = bytes / (sampleBytes * channels);
    if (unity()) {
        frame_ += frames;
        return;
    }
    const double start = gainAt(frame_);
    const auto run = [&]<typename S, int Bytes>() {
        ScaleFrames<S, Bytes>(samples, frames, channels, frame_, fadeFrames_, volume_, start, stepRatio_);
    };
    switch (format) {
    case AUDIO_U8: run.operator()<Sample<1, false, false, false>, 1>(); break;
    case AUDIO_S8: run.operator()<Sample<1, false, true, false>, 1>(); break;
    case AUDIO_U16LSB: run.operator()<Sample<2, false, false, false>, 2>(); break;
    case AUDIO_S16LSB: run.operator()<Sample<2, false, true, false>, 2>(); break;
    case AUDIO_U16MSB: run.operator()<Sample<2, true, false, false>, 2>(); break;
    case AUDIO_S16MSB: run.operator()<Sample<2, true, true, false>, 2>(); break;
    case AUDIO_S32LSB: run.operator()<Sample<4, false, true, false>, 4>(); break;
    case AUDIO_S32MSB: run.operator()<Sample<4, true, true, false>, 4>(); break;
    case AUDIO_F32LSB: run.operator()<Sample<4, false, true, true>, 4>(); break;
    case AUDIO_F32MSB: run.operator()<Sample<4, true, true, true>, 4>(); break;
    default: break;  // no other format reaches a device
    }
    frame_ += frames;
}

}  // namespace brontal
