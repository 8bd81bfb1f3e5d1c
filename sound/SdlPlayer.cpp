#include "sound/SdlPlayer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>

#include "clock/ClockError.h"
#include "sound/AlarmTone.h"
#include "sound/Loudness.h"
#include "sound/SdlError.h"
#include "sound/SdlLibrary.h"
#include "sound/WaveFile.h"
#include "sound/WaveStream.h"

namespace brontal {

namespace {

using Clock = std::chrono::steady_clock;

// The device rate follows the file's within this range; the converter covers
// the rest.
constexpr int kMinDeviceRate = 8000;
constexpr int kMaxDeviceRate = 192000;

// A device buffer of about 1/40 s. Closing a device blocks for two buffers
// and the one under way (SDL lets the last ones drain), so larger buffers
// would hold up the caller.
Uint16 ShortBufferFrames(int rate) {
    Uint16 frames = 256;
    while (frames < 8192 && frames * 2 <= rate / 40) {
        frames = static_cast<Uint16>(frames * 2);
    }
    return frames;
}

// For a repeating sound, which may play for an hour: at least 1/12 s, so
// that the device's thread wakes at most 12 times a second (SDL calls back
// once a buffer). Such a device is closed on a thread of its own.
Uint16 LongBufferFrames(int rate) {
    Uint16 frames = 1024;
    while (frames < 16384 && frames < rate / 12) {
        frames = static_cast<Uint16>(frames * 2);
    }
    return frames;
}

// SDL's devices take at most 8 channels; a sound with more is mixed down
// by the converter, or refused by it.
constexpr Uint8 kMaxDeviceChannels = 8;

// What a device is opened with for a sound: its rate (within the range the
// device follows), sample format and channels.
struct DeviceFormat {
    int rate = 0;
    SDL_AudioFormat format = 0;
    Uint8 channels = 0;
    bool operator==(const DeviceFormat&) const = default;
};

DecodedWave Decode(const std::string& path) {
    if (path.empty()) {
        throw PlayerError("No file name is set");
    }
    return DecodeWaveFile(path);
}

// The clock's own alarm sound, synthesised for each open and decoded as a
// file would be; SDL keeps its own copy of the samples.
DecodedWave DecodeAlarmTone(const std::string&) {
    const std::vector<std::uint8_t> bytes = AlarmToneWave();
    Sdl().SDL_ClearError();
    SDL_RWops* src = Sdl().SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (src == nullptr) {
        ThrowSdlError();
    }
    struct Close {
        SDL_RWops* src;
        ~Close() { Sdl().SDL_RWclose(src); }
    } close{src};
    return DecodeWave(src);
}

DeviceFormat DeviceFormatOf(const SDL_AudioSpec& audio) {
    return {std::clamp(audio.freq, kMinDeviceRate, kMaxDeviceRate), audio.format,
            std::min(audio.channels, kMaxDeviceChannels)};
}

}  // namespace

// Shared with SDL's audio thread, which reads it in feed() while holding the
// device lock; the user-interface thread takes that lock to look at it.
struct SdlPlayer::Playback {
    std::optional<WaveStream> stream;
    Loudness loudness;  // the volume and fade-in of the play under way
    Uint8 silence = 0;
    DeviceFormat format;                       // what the device was opened for
    SDL_AudioSpec obtained{};                  // what the device plays
    std::optional<Clock::time_point> endedAt;  // when the last of the sound was handed out

    static void SDLCALL feed(void* userdata, Uint8* out, int length) {
        auto& playback = *static_cast<Playback*>(userdata);
        if (!playback.stream) {
            std::memset(out, playback.silence, static_cast<size_t>(length));
            return;
        }
        const int sound = playback.stream->fill(out, length);
        const int frameBytes = SDL_AUDIO_BITSIZE(playback.obtained.format) / 8 * playback.obtained.channels;
        playback.loudness.apply(out, sound, playback.obtained.format, playback.obtained.channels);
        playback.loudness.skip((length - sound) / frameBytes);
        if (playback.stream->ended() && !playback.endedAt) {
            playback.endedAt = Clock::now();
        }
    }
};

SdlPlayer::SdlPlayer(OneShotTimer& releaseTimer) : releaseTimer_(releaseTimer) {}

SdlPlayer::~SdlPlayer() { close(); }

void SdlPlayer::setFileName(const std::string& path) { fileName_ = path; }

void SdlPlayer::open() {
    openDecoded(&Decode);
    openedFile_ = fileName_;
    openedTone_ = false;
}

void SdlPlayer::openAlarmTone() {
    openDecoded(&DecodeAlarmTone);
    openedTone_ = true;
}

void SdlPlayer::openDecoded(DecodedWave (*decode)(const std::string& path)) {
    releaseTimer_.stop();
    worker_.finish();
    silenceDevice();
    state_ = State::Closed;
    playing_ = false;
    try {
        DecodedWave wave = decode(fileName_);
        if (!takeOnDevice(wave)) {
            closeDevice();
            startDevice(std::move(wave), false);
        }
    } catch (...) {
        closeDevice();
        quitAudio();
        throw;
    }
    state_ = State::Open;
}

DecodedWave SdlPlayer::decodeOpened() const { return openedTone_ ? DecodeAlarmTone({}) : Decode(openedFile_); }

void SdlPlayer::play(const PlayStyle& style) {
    worker_.finish();
    switch (state_) {
    case State::Closed: return;
    case State::Released:
        // A sound that played out is opened anew; one that no longer opens stays silent.
        try {
            startDevice(decodeOpened(), style.repeat);
        } catch (const std::exception&) {
            closeDevice();
            quitAudio();
            return;
        }
        state_ = State::Open;
        break;
    case State::Open:
        // A sound played once may stay on a device of long buffers.
        if (style.repeat && !longBuffers_) {
            moveOntoLongBuffers(style);
            return;
        }
        break;
    }
    startPlayback(style);
    if (style.repeat) {
        releaseTimer_.stop();  // it never plays out
    } else {
        scheduleRelease();
    }
}

void SdlPlayer::startPlayback(const PlayStyle& style) {
    Sdl().SDL_LockAudioDevice(device_);
    if (playback_->stream->ended()) {
        playback_->stream->rewind();
        playback_->endedAt.reset();
    }
    playback_->stream->setRepeat(style.repeat);
    playback_->loudness = Loudness(style.volumePercent, style.fadeInSeconds, playback_->obtained.freq);
    Sdl().SDL_UnlockAudioDevice(device_);
    Sdl().SDL_PauseAudioDevice(device_, 0);
    playing_ = true;
}

// The open sound, to be repeated, goes from its start onto a device of long
// buffers, on the worker's thread: the device open() made, which has
// played nothing yet or a sound that this play starts again, is closed
// first. Where no device opens, the sound is closed, as a sound that cannot
// play stays silent.
void SdlPlayer::moveOntoLongBuffers(const PlayStyle& style) {
    releaseTimer_.stop();
    silenceDevice(true);
    auto wave = std::make_shared<DecodedWave>(playback_->stream->takeWave());
    playing_ = true;
    worker_.run([this, wave, style] {
        try {
            closeDevice();
            startDevice(std::move(*wave), true);
            startPlayback(style);
        } catch (const std::exception&) {
            closeDevice();
            quitAudio();
            state_ = State::Closed;
            playing_ = false;
        }
    });
}

void SdlPlayer::close() {
    releaseTimer_.stop();
    worker_.finish();
    releaseAudio();
    state_ = State::Closed;
    playing_ = false;
}

// Played out means the last of it has reached the listener too (see
// scheduleRelease), so a sound whose tail still sounds is playing.
bool SdlPlayer::isPlaying() {
    worker_.finish();
    if (state_ != State::Open || !playing_) return false;
    Sdl().SDL_LockAudioDevice(device_);
    const std::optional<Clock::time_point> endedAt = playback_->endedAt;
    Sdl().SDL_UnlockAudioDevice(device_);
    return !endedAt || Clock::now() < *endedAt + tailTime();
}

// Paused first, the device hands out nothing more while it closes.
void SdlPlayer::stop() {
    worker_.finish();
    silenceDevice();
    close();
}

void SdlPlayer::startDevice(DecodedWave wave, bool longBuffers) {
    if (!audioStarted_) {
        // The program handles its own signals; SDL's audio must not take them.
        Sdl().SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
        Sdl().SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Brontal");
        Sdl().SDL_ClearError();
        if (Sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            ThrowSdlDeviceError();
        }
        audioStarted_ = true;
    }
    playback_ = std::make_shared<Playback>();
    const DeviceFormat format = DeviceFormatOf(wave.audio);
    SDL_AudioSpec desired{};
    desired.freq = format.rate;
    desired.format = format.format;
    desired.channels = format.channels;
    desired.samples = longBuffers ? LongBufferFrames(desired.freq) : ShortBufferFrames(desired.freq);
    desired.callback = &Playback::feed;
    desired.userdata = playback_.get();
    SDL_AudioSpec obtained{};
    Sdl().SDL_ClearError();
    device_ = Sdl().SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (device_ == 0) {
        ThrowSdlDeviceError();
    }
    // The device starts paused, so its thread does not touch the playback yet.
    playback_->silence = obtained.silence;
    playback_->obtained = obtained;
    playback_->stream.emplace(std::move(wave), obtained);
    playback_->format = format;
    bufferMilliseconds_ = (obtained.samples * 1000 + obtained.freq - 1) / obtained.freq;
    longBuffers_ = longBuffers;
}

// Stops handing out the sound: the device, if one is open, goes on paused,
// and the sound's samples are given back (before the next one is decoded)
// unless keepSound.
void SdlPlayer::silenceDevice(bool keepSound) {
    if (device_ == 0) return;
    Sdl().SDL_PauseAudioDevice(device_, 1);
    if (keepSound) return;
    Sdl().SDL_LockAudioDevice(device_);
    playback_->stream.reset();
    playback_->endedAt.reset();
    Sdl().SDL_UnlockAudioDevice(device_);
}

// A device that is open for a sound of the same rate, format and channels
// takes the new one in place: closing it would hold the caller up while SDL
// lets the last buffers drain (about two buffers, 50 ms), as when the alarm
// follows the chime in the same second, or one preview the next.
bool SdlPlayer::takeOnDevice(DecodedWave& wave) {
    if (device_ == 0 || !(DeviceFormatOf(wave.audio) == playback_->format) ||
        Sdl().SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
        return false;
    }
    Sdl().SDL_LockAudioDevice(device_);
    playback_->stream.emplace(std::move(wave), playback_->obtained);
    Sdl().SDL_UnlockAudioDevice(device_);
    return true;
}

void SdlPlayer::closeDevice() {
    if (device_ != 0) {
        Sdl().SDL_CloseAudioDevice(device_);  // joins the audio thread
        device_ = 0;
    }
    playback_.reset();
}

void SdlPlayer::quitAudio() {
    if (audioStarted_) {
        Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioStarted_ = false;
    }
}

// Closes the device and gives SDL's audio back: at once for a device of
// short buffers, on the worker's thread for one of long buffers, paused
// first so that it is silent from here on. The playback its thread feeds
// from goes with it.
void SdlPlayer::releaseAudio() {
    if (device_ == 0 || !longBuffers_) {
        closeDevice();
        quitAudio();
        return;
    }
    Sdl().SDL_PauseAudioDevice(device_, 1);
    worker_.run([device = device_, quit = audioStarted_, playback = std::move(playback_)] {
        Sdl().SDL_CloseAudioDevice(device);
        if (quit) {
            Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    });
    device_ = 0;
    audioStarted_ = false;
}

// The last piece of sound handed to SDL is still ahead of the listener: up to
// one buffer queued in the driver or sound server, plus the piece itself.
// Releasing earlier would cut the tail off.
void SdlPlayer::scheduleRelease() {
    Sdl().SDL_LockAudioDevice(device_);
    const std::optional<Clock::time_point> endedAt = playback_->endedAt;
    const int left = playback_->stream->millisecondsLeft();
    Sdl().SDL_UnlockAudioDevice(device_);
    const auto tail = tailTime();
    int delay = left + static_cast<int>(tail.count());
    if (endedAt) {
        const auto wait = *endedAt + tail - Clock::now();
        delay = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
    }
    releaseTimer_.startOnce(std::max(delay, 1), [this] { releaseIfDone(); });
}

std::chrono::milliseconds SdlPlayer::tailTime() const {
    return std::chrono::milliseconds(2 * bufferMilliseconds_ + 20);
}

void SdlPlayer::releaseIfDone() {
    worker_.finish();
    if (state_ != State::Open) {
        return;
    }
    Sdl().SDL_LockAudioDevice(device_);
    const std::optional<Clock::time_point> endedAt = playback_->endedAt;
    Sdl().SDL_UnlockAudioDevice(device_);
    const auto tail = tailTime();
    const bool played = endedAt && Clock::now() >= *endedAt + tail;
    // A device that went away (unplugged, say) plays no more either.
    const bool lost = Sdl().SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
    if (!played && !lost) {
        scheduleRelease();
        return;
    }
    releaseAudio();
    state_ = State::Released;
}

}  // namespace brontal
