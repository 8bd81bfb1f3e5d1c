#pragma once
// The program's one wave-audio player, on SDL2's audio.
//
// SDL's audio is started by the first open, not before, and given back (the
// device closed and SDL's audio quit) by close() and, through the release
// timer, shortly after a sound has played out: an idle clock keeps no audio
// thread and no device waking it. Seen from outside, the sound stays open
// until the next open or close all the same: play() after the end plays it
// again from the start, close() is always fine.
//
// A sound played with repeat on (the ringing alarm) starts again right after
// its end, without a gap, until stop(), close() or the next open. It plays
// on a device of long buffers, so that it wakes the program about eleven
// times a second rather than forty-three, however long it rings. SDL takes
// a quarter of a second to close such a device, and play() moves the sound
// onto one by closing the device that open() made: both are done on the
// audio worker's thread (AudioWorker), so that play() and stop() return at
// once. The volume and the fade-in are applied to the samples as they are
// handed to SDL, on SDL's thread.
//
// Use on the user-interface thread only; the sound plays on SDL's own thread.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "clock/EnginePorts.h"
#include "sound/AudioWorker.h"

namespace brontal {

struct DecodedWave;

class SdlPlayer final : public Player {
public:
    // The timer must outlive the player.
    explicit SdlPlayer(OneShotTimer& releaseTimer);
    ~SdlPlayer() override;
    SdlPlayer(const SdlPlayer&) = delete;
    SdlPlayer& operator=(const SdlPlayer&) = delete;

    void setFileName(const std::string& path) override;
    void open() override;
    void openAlarmTone() override;
    using Player::play;
    void play(const PlayStyle& style) override;
    void close() override;
    bool isPlaying() override;
    void stop() override;

    // Whether SDL's audio and a device are held, once the audio worker's
    // task under way (closing or moving onto a device) is done.
    bool holdsDevice() {
        worker_.finish();
        return device_ != 0;
    }
    // Waits for the audio worker's task under way.
    void finishClosing() { worker_.finish(); }

private:
    struct Playback;
    enum class State {
        Closed,    // nothing open
        Open,      // a sound is open on a device
        Released,  // a sound was open and has played out; its device is given back
    };

    void openDecoded(DecodedWave (*decode)(const std::string& path));
    DecodedWave decodeOpened() const;
    void startDevice(DecodedWave wave, bool longBuffers);
    void startPlayback(const PlayStyle& style);
    void moveOntoLongBuffers(const PlayStyle& style);
    void silenceDevice(bool keepSound = false);
    bool takeOnDevice(DecodedWave& wave);
    void closeDevice();
    void quitAudio();
    void releaseAudio();
    void scheduleRelease();
    std::chrono::milliseconds tailTime() const;
    void releaseIfDone();

    OneShotTimer& releaseTimer_;
    std::string fileName_;
    std::string openedFile_;
    bool openedTone_ = false;  // the clock's own alarm sound is open, not a file
    bool playing_ = false;     // play() has started the open sound
    State state_ = State::Closed;
    bool audioStarted_ = false;
    std::uint32_t device_ = 0;
    int bufferMilliseconds_ = 0;
    bool longBuffers_ = false;  // the device was opened for a repeating sound
    std::shared_ptr<Playback> playback_;
    // Destroyed first: the player's end waits for its task. While a task
    // runs, the members above are its alone: every call waits for it first.
    AudioWorker worker_;
};

}  // namespace brontal
