#pragma once
// A decoded wave converted to an output format a piece at a time, as the
// audio device asks for it: memory stays bounded by a few device buffers
// whatever the sound's length, rate or channel count.
#include <SDL.h>

#include "sound/SdlLibrary.h"
#include "sound/WaveFile.h"

namespace brontal {

class WaveStream {
public:
    // Throws PlayerError when SDL cannot convert between the two formats.
    WaveStream(DecodedWave wave, const SDL_AudioSpec& output);
    ~WaveStream();
    WaveStream(const WaveStream&) = delete;
    WaveStream& operator=(const WaveStream&) = delete;

    // Fills out with the next length bytes of converted sound (length a
    // multiple of the output frame) and silence after its end. Returns the
    // number of bytes of sound. Safe to call from the audio thread.
    int fill(Uint8* out, int length) noexcept;

    // Every byte of the sound has been handed out by fill(); never while
    // it repeats.
    bool ended() const { return ended_; }
    // With repeat on, the sound starts again right after its end, without a
    // gap: the converter is fed on from the start and never flushed. A sound
    // without samples does not repeat.
    void setRepeat(bool repeat) { repeat_ = repeat && wave_.bytes > 0; }
    bool repeats() const { return repeat_; }
    // Back to the start of the sound.
    void rewind();
    // Sound left to hand out, in milliseconds (estimated from the input left).
    int millisecondsLeft() const;
    // Gives the decoded sound back; the stream hands out nothing more.
    DecodedWave takeWave();

private:
    // Taken once, so that fill() on the audio thread never reaches the loader.
    const SdlFunctions& sdl_;
    DecodedWave wave_;
    SDL_AudioStream* stream_ = nullptr;
    int inputFrameBytes_ = 0;
    int outputFrameBytes_ = 0;
    int outputRate_ = 0;
    Uint8 silence_ = 0;
    Uint32 position_ = 0;  // bytes of input put into the converter
    bool repeat_ = false;
    bool flushed_ = false;
    bool ended_ = false;
};

}  // namespace brontal
