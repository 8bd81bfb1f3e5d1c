// The player on SDL's disk audio driver, which writes what it plays to a file
// (SDL_DISKAUDIOFILE); SDL_DISKAUDIODELAY sets the pause per device buffer,
// so that sounds play out faster than in real time.
#include "sound/SdlPlayer.h"

#include <SDL.h>
#include <dirent.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "TestSupport.h"
#include "clock/ClockError.h"
#include "sound/AlarmTone.h"
#include "sound/WaveFile.h"

namespace brontal {
namespace {

using namespace std::chrono_literals;
using test::Bytes;
using testing::HasSubstr;
using Clock = std::chrono::steady_clock;

int threadCount() {
    int count = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks)) {
            count += entry->d_name[0] != '.' ? 1 : 0;
        }
        ::closedir(tasks);
    }
    return count;
}

// What the player should write for a file: SDL's own decoding of it.
Bytes decoded(const std::string& path) {
    const DecodedWave wave = DecodeWaveFile(path);
    return Bytes(wave.samples.get(), wave.samples.get() + wave.bytes);
}

bool contains(const Bytes& output, const Bytes& sound) {
    return std::search(output.begin(), output.end(), sound.begin(), sound.end()) != output.end();
}

// The sound bytes found in output so far: the run from the first byte that is not silence.
size_t soundBytesIn(const Bytes& output, const Bytes& sound) {
    const auto start = std::find_if(output.begin(), output.end(), [](std::uint8_t b) { return b != 0; });
    const auto end = std::mismatch(start, output.end(), sound.begin(), sound.end()).first;
    return static_cast<size_t>(end - start);
}

class SdlPlayerTest : public testing::Test {
protected:
    std::string wave(const std::string& name, const Bytes& bytes) {
        const std::string path = dir.file(name);
        test::writeFile(path, bytes);
        return path;
    }

    void openAndPlay(const std::string& path) {
        player.setFileName(path);
        player.open();
        player.play();
    }

    // Waits until the output file holds all of sound, as the driver writes it.
    bool waitForOutput(const std::string& output, const Bytes& sound, std::chrono::milliseconds limit = 5s) {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            if (contains(test::readFile(output), sound)) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // Runs the release timer, as the event loop would, until the device is given back.
    bool runUntilReleased(std::chrono::milliseconds limit = 5s) {
        const auto deadline = Clock::now() + limit;
        while (player.holdsDevice() && timer.runWhenDue(deadline)) {}
        return !player.holdsDevice();
    }

    void expectNoAudioLeft() {
        EXPECT_FALSE(player.holdsDevice());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        EXPECT_EQ(threadCount(), baselineThreads);
    }

    test::TempDir dir;
    const std::string output = dir.file("out.raw");
    test::EnvVar driver{"SDL_AUDIODRIVER", "disk"};
    test::EnvVar outputFile{"SDL_DISKAUDIOFILE", output};
    test::EnvVar delay{"SDL_DISKAUDIODELAY", "2"};  // ms per buffer of 23 ms
    const int baselineThreads = threadCount();
    test::FakeOneShotTimer timer;
    SdlPlayer player{timer};
};

TEST_F(SdlPlayerTest, PlayedSamplesReachTheOutput) {
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"16-bit stereo", test::pcm16Wave(11025, 2, 44100)},
        {"16-bit mono at 22050 Hz", test::pcm16Wave(5000, 1, 22050)},
        {"float stereo",
         test::riff({test::chunk("fmt ", test::fmtBody(3, 2, 48000, 32, 8)), test::chunk("data", Bytes(48000, 0x3E))})},
        {"mu-law",
         test::riff({test::chunk("fmt ", test::fmtBody(7, 1, 8000, 8, 1)), test::chunk("data", Bytes(4000, 0x12))})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = wave("sound.wav", c.file);
        openAndPlay(path);
        EXPECT_TRUE(waitForOutput(output, decoded(path)));
        player.close();
    }
}

TEST_F(SdlPlayerTest, PlayReturnsLongBeforeTheSoundEndsWhichThenPlaysToItsEnd) {
    delay.set("8");  // two seconds of sound take 0.7 s to write
    const std::string path = wave("two-seconds.wav", test::pcm16Wave(2 * 44100, 2, 44100));
    const Bytes sound = decoded(path);
    openAndPlay(path);
    EXPECT_LT(soundBytesIn(test::readFile(output), sound), sound.size() / 4);
    EXPECT_TRUE(player.holdsDevice());
    EXPECT_TRUE(waitForOutput(output, sound));
}

TEST_F(SdlPlayerTest, ASecondOpenCutsTheFirstSoundOffAtOnce) {
    delay.set("8");
    const std::string chime = wave("chime.wav", test::pcm16Wave(2 * 44100, 2, 44100));
    const Bytes chimeSound = decoded(chime);
    openAndPlay(chime);
    std::this_thread::sleep_for(60ms);

    const std::string alarmOutput = dir.file("alarm.raw");
    outputFile.set(alarmOutput);
    const std::string alarm = wave("alarm.wav", test::pcm16Wave(4410, 1, 44100));
    player.setFileName(alarm);
    player.open();
    const size_t cutAt = test::readFile(output).size();
    player.play();
    EXPECT_TRUE(waitForOutput(alarmOutput, decoded(alarm)));

    const Bytes chimeOutput = test::readFile(output);
    EXPECT_EQ(chimeOutput.size(), cutAt);  // nothing more after the open returned
    EXPECT_GT(soundBytesIn(chimeOutput, chimeSound), 0u);
    EXPECT_LT(soundBytesIn(chimeOutput, chimeSound), chimeSound.size() / 2);
}

// A second sound of the same rate, format and channels goes onto the device
// that is playing: it is not closed (which would hold the caller up while SDL
// drains it) and its output goes on in the same file, the first sound cut off.
TEST_F(SdlPlayerTest, ASecondOpenOfTheSameFormatKeepsTheDevice) {
    delay.set("8");
    const std::string chime = wave("chime.wav", test::pcm16Wave(2 * 44100, 2, 44100));
    const Bytes chimeSound = decoded(chime);
    openAndPlay(chime);
    ASSERT_TRUE(waitForOutput(output, Bytes(chimeSound.begin(), chimeSound.begin() + 4096)));
    // The driver may write more of the chime until the open below takes the device.
    const size_t chimeBeforeOpen = soundBytesIn(test::readFile(output), chimeSound);

    const std::string alarm = wave("alarm.wav", test::riff({test::chunk("fmt ", test::fmtBody(1, 2, 44100, 16, 4)),
                                                            test::chunk("data", Bytes(8820, 0x21))}));
    openAndPlay(alarm);
    EXPECT_TRUE(player.holdsDevice());
    EXPECT_TRUE(waitForOutput(output, decoded(alarm)));

    // A device opened again would have started the file anew.
    const Bytes all = test::readFile(output);
    EXPECT_GE(soundBytesIn(all, chimeSound), chimeBeforeOpen);
    EXPECT_LT(soundBytesIn(all, chimeSound), chimeSound.size() / 2);
    EXPECT_TRUE(runUntilReleased());
    expectNoAudioLeft();
}

TEST_F(SdlPlayerTest, CloseStopsTheSoundAndGivesTheAudioBack) {
    delay.set("8");
    const std::string path = wave("two-seconds.wav", test::pcm16Wave(2 * 44100, 2, 44100));
    const Bytes sound = decoded(path);
    openAndPlay(path);
    std::this_thread::sleep_for(60ms);
    player.close();
    const Bytes stopped = test::readFile(output);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(test::readFile(output), stopped);
    EXPECT_LT(soundBytesIn(stopped, sound), sound.size() / 2);
    EXPECT_FALSE(timer.pending());
    expectNoAudioLeft();
    player.close();  // a second close is harmless
}

TEST_F(SdlPlayerTest, StopSilencesTheDeviceAtOnceAndEndsThePlaying) {
    delay.set("8");
    const std::string path = wave("two-seconds.wav", test::pcm16Wave(2 * 44100, 2, 44100));
    const Bytes sound = decoded(path);
    player.setFileName(path);
    player.open();
    EXPECT_FALSE(player.isPlaying()) << "open alone plays nothing";
    player.play();
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(waitForOutput(output, Bytes(sound.begin(), sound.begin() + 4096)));
    player.stop();
    EXPECT_FALSE(player.isPlaying());
    const Bytes stopped = test::readFile(output);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(test::readFile(output), stopped) << "the device writes nothing more";
    EXPECT_LT(soundBytesIn(stopped, sound), sound.size() / 2);
    expectNoAudioLeft();
    player.play();
    EXPECT_FALSE(player.isPlaying()) << "a stopped sound does not start again";
    expectNoAudioLeft();
}

TEST_F(SdlPlayerTest, PlayingUntilThePlayedOutSoundIsGivenBack) {
    delay.set(std::nullopt);  // real time
    const std::string path = wave("short.wav", test::pcm16Wave(11025, 2, 44100));
    openAndPlay(path);
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(runUntilReleased());
    EXPECT_FALSE(player.isPlaying());
    player.play();
    EXPECT_TRUE(player.isPlaying()) << "played again from the start";
    player.close();
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(SdlPlayerTest, TheAlarmTonePlaysWithoutAFileAndAgainAfterItsRelease) {
    player.setFileName("");
    player.openAlarmTone();
    player.play();
    EXPECT_TRUE(player.isPlaying());
    const std::vector<std::uint8_t> file = AlarmToneWave();
    const Bytes tone(file.begin() + 44, file.end());
    EXPECT_TRUE(waitForOutput(output, tone, 10s));
    ASSERT_TRUE(runUntilReleased(10s));
    std::filesystem::remove(output);
    player.play();
    EXPECT_TRUE(waitForOutput(output, tone, 10s)) << "a released tone is made again for the next play";
    player.close();
    expectNoAudioLeft();
}

TEST_F(SdlPlayerTest, GivesTheDeviceBackOnceTheSoundHasPlayedOut) {
    delay.set(std::nullopt);  // real time
    const std::string path = wave("short.wav", test::pcm16Wave(11025, 2, 44100));
    const Bytes sound = decoded(path);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // nothing before the first open
    const auto started = Clock::now();
    openAndPlay(path);
    EXPECT_TRUE(player.holdsDevice());
    EXPECT_GT(threadCount(), baselineThreads);

    ASSERT_TRUE(runUntilReleased());
    // Not before the quarter second of sound, and a device buffer (1024
    // frames) for its tail, are over.
    EXPECT_GE(timer.lastRun() - started, 250ms + 23ms);
    EXPECT_TRUE(contains(test::readFile(output), sound));
    EXPECT_LE(timer.starts, 4);  // a check near the end, not a poll
    expectNoAudioLeft();

    // Still open as far as the caller can tell: play starts the sound again.
    std::filesystem::remove(output);
    player.play();
    EXPECT_TRUE(waitForOutput(output, sound));
    ASSERT_TRUE(runUntilReleased());

    // A sound whose file went away meanwhile plays nothing and holds nothing.
    std::filesystem::remove(path);
    std::filesystem::remove(output);
    player.play();
    EXPECT_FALSE(std::filesystem::exists(output));
    expectNoAudioLeft();
    player.close();
}

TEST_F(SdlPlayerTest, BadFilesRaiseAReadableErrorAndLeaveThePlayerUsable) {
    struct Case {
        const char* name;
        std::string path;
        const char* error;  // a part of SDL's text
    };
    const std::string missing = dir.file("missing.wav");
    const Case cases[] = {
        {"text file named .wav", wave("notes.wav", test::text("Remember to buy milk and bread.\n")),
         "not a Waveform file"},
        {"empty file", wave("empty.wav", {}), "Could not read RIFF header"},
        {"missing file", missing, "Couldn't open"},
    };
    const std::string good = wave("good.wav", test::pcm16Wave(4410, 2, 44100));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openAndPlay(good);  // a bad open also stops what plays
        player.setFileName(c.path);
        try {
            player.open();
            ADD_FAILURE() << "opened";
        } catch (const PlayerError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.error));
        }
        expectNoAudioLeft();
        // Nothing is open after the failed open: play starts nothing.
        std::filesystem::remove(output);
        player.play();
        EXPECT_FALSE(std::filesystem::exists(output));
        expectNoAudioLeft();

        openAndPlay(good);
        EXPECT_TRUE(waitForOutput(output, decoded(good)));
        player.close();
    }
}

TEST_F(SdlPlayerTest, MissingAudioRaisesSdlsText) {
    const std::string path = wave("good.wav", test::pcm16Wave(4410, 2, 44100));
    player.setFileName(path);
    {
        // SDL's audio cannot start at all.
        test::EnvVar unavailable{"SDL_AUDIODRIVER", "nonexistent"};
        try {
            player.open();
            ADD_FAILURE() << "opened";
        } catch (const PlayerError& error) {
            EXPECT_STREQ(error.what(), "Audio target 'nonexistent' not available");
        }
        expectNoAudioLeft();
    }
    {
        // SDL's audio starts, but no device opens.
        test::EnvVar unwritable{"SDL_DISKAUDIOFILE", dir.file("no-such-folder/out.raw")};
        try {
            player.open();
            ADD_FAILURE() << "opened";
        } catch (const PlayerError& error) {
            EXPECT_THAT(error.what(), HasSubstr("no-such-folder/out.raw"));
        }
        expectNoAudioLeft();
    }
    player.open();
    player.play();
    EXPECT_TRUE(waitForOutput(output, decoded(path)));
}

TEST_F(SdlPlayerTest, PlayWithNothingOpenPlaysNothing) {
    player.play();
    EXPECT_FALSE(std::filesystem::exists(output));
    expectNoAudioLeft();
    player.close();
    expectNoAudioLeft();
}

}  // namespace
}  // namespace brontal
