#pragma once
// The gain the player puts on the samples as it hands them to the device:
// the volume, a share of the sound's amplitude (at most all of it, so that
// nothing can clip), reached through a fade-in that rises from -40 dB to the
// volume, linear in dB. The gain changes smoothly, frame by frame, and is
// applied in whatever sample format the device plays.
#include <SDL.h>

#include <cstdint>

namespace brontal {

// Where a fade-in starts, below the volume.
inline constexpr double kFadeFloorDecibels = -40.0;

class Loudness {
public:
    // Full volume from the first frame: the samples pass unchanged.
    Loudness() = default;
    // volumePercent is kept within 1..100 and fadeInSeconds within 0..60.
    Loudness(int volumePercent, int fadeInSeconds, int rate);

    // The gain, as a share of the amplitude, at a frame from the start.
    double gainAt(std::int64_t frame) const;

    // Scales the next frames of samples, whole frames of channels samples
    // in format, in place. Safe to call from the audio thread.
    void apply(Uint8* samples, int bytes, SDL_AudioFormat format, int channels) noexcept;
    // Moves on by frames of silence or of sound left unscaled.
    void skip(std::int64_t frames) noexcept { frame_ += frames; }

    // Whether the samples from here on pass unchanged.
    bool unity() const { return volume_ == 1.0 && frame_ >= fadeFrames_; }

private:
    double volume_ = 1.0;
    std::int64_t fadeFrames_ = 0;  // the fade's length
    double stepRatio_ = 1.0;       // the gain's rise from one frame to the next during the fade
    std::int64_t frame_ = 0;       // frames handed out so far
};

}  // namespace brontal
