#include "sound/WaveStream.h"

#include <algorithm>
#include <cstring>

#include "sound/SdlError.h"
#include "sound/SdlLibrary.h"

namespace brontal {

namespace {

// The most input frames put into the converter at once.
constexpr Sint64 kMaxPieceFrames = 4096;

}  // namespace

WaveStream::WaveStream(DecodedWave wave, const SDL_AudioSpec& output)
    : sdl_(Sdl()),
      wave_(std::move(wave)),
      inputFrameBytes_(wave_.frameBytes()),
      outputFrameBytes_(SDL_AUDIO_BITSIZE(output.format) / 8 * output.channels),
      outputRate_(output.freq),
      silence_(output.silence) {
    sdl_.SDL_ClearError();
    stream_ = sdl_.SDL_NewAudioStream(wave_.audio.format, wave_.audio.channels, wave_.audio.freq, output.format,
                                      output.channels, output.freq);
    if (stream_ == nullptr) {
        ThrowSdlError();
    }
}

WaveStream::~WaveStream() { sdl_.SDL_FreeAudioStream(stream_); }

int WaveStream::fill(Uint8* out, int length) noexcept {
    int produced = 0;
    while (produced < length && !ended_) {
        const int got = sdl_.SDL_AudioStreamGet(stream_, out + produced, length - produced);
        if (got < 0) {
            ended_ = true;
            break;
        }
        produced += got;
        if (produced == length) {
            break;
        }
        if (position_ == wave_.bytes && repeat_) {
            position_ = 0;
        }
        if (position_ < wave_.bytes) {
            // Enough input for the rest of this buffer, so that a large rate
            // ratio cannot make one piece expand into a huge one.
            const Sint64 wanted = Sint64{length - produced} / outputFrameBytes_ * wave_.audio.freq / outputRate_ + 1;
            const Sint64 frames =
                std::min({wanted, kMaxPieceFrames, Sint64{(wave_.bytes - position_) / inputFrameBytes_}});
            const int bytes = static_cast<int>(frames) * inputFrameBytes_;
            if (sdl_.SDL_AudioStreamPut(stream_, wave_.samples.get() + position_, bytes) != 0) {
                ended_ = true;
                break;
            }
            position_ += static_cast<Uint32>(bytes);
        } else if (!flushed_) {
            sdl_.SDL_AudioStreamFlush(stream_);
            flushed_ = true;
        } else {
            ended_ = true;
        }
    }
    std::memset(out + produced, silence_, static_cast<size_t>(length - produced));
    return produced;
}

void WaveStream::rewind() {
    sdl_.SDL_AudioStreamClear(stream_);
    position_ = 0;
    flushed_ = false;
    ended_ = false;
}

DecodedWave WaveStream::takeWave() {
    sdl_.SDL_AudioStreamClear(stream_);
    DecodedWave wave = std::move(wave_);
    wave_.bytes = 0;
    position_ = 0;
    repeat_ = false;
    ended_ = true;
    return wave;
}

int WaveStream::millisecondsLeft() const {
    if (ended_) {
        return 0;
    }
    const Sint64 framesLeft = (wave_.bytes - position_) / inputFrameBytes_;
    const Sint64 converted = sdl_.SDL_AudioStreamAvailable(stream_) / outputFrameBytes_;
    return static_cast<int>(framesLeft * 1000 / wave_.audio.freq + converted * 1000 / outputRate_);
}

}  // namespace brontal
