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
#include <cmath>
#include <functional>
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

Bytes repeated(const Bytes& sound, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) {
        out.insert(out.end(), sound.begin(), sound.end());
    }
    return out;
}

// 16-bit samples, and bytes of them.
std::vector<int> samples16(const Bytes& bytes) {
    std::vector<int> out;
    for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
        out.push_back(static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8));
    }
    return out;
}

Bytes bytes16(const std::vector<int>& samples) {
    Bytes out;
    for (const int v : samples) {
        test::put16(out, static_cast<std::uint16_t>(v));
    }
    return out;
}

// The sound in 16-bit output: the samples from the first that is not silence.
std::vector<int> soundIn(const Bytes& output) {
    std::vector<int> all = samples16(output);
    all.erase(all.begin(), std::find_if(all.begin(), all.end(), [](int v) { return v != 0; }));
    return all;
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
        std::string path = dir.file(name);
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
        // More channels than a device takes: the sound's fault, not the device's.
        {"twelve channels", wave("twelve.wav", test::pcm16Wave(441, 12, 44100)), "Invalid source channels"},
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
            EXPECT_EQ(dynamic_cast<const AudioDeviceError*>(&error), nullptr) << "blamed on the device";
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

// The device's fault, not the sound's: an AudioDeviceError, which the clock
// reports as the device's.
TEST_F(SdlPlayerTest, MissingAudioRaisesADeviceErrorWithSdlsText) {
    const std::string path = wave("good.wav", test::pcm16Wave(4410, 2, 44100));
    player.setFileName(path);
    {
        // SDL's audio cannot start at all.
        test::EnvVar unavailable{"SDL_AUDIODRIVER", "nonexistent"};
        try {
            player.open();
            ADD_FAILURE() << "opened";
        } catch (const AudioDeviceError& error) {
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
        } catch (const AudioDeviceError& error) {
            EXPECT_THAT(error.what(), HasSubstr("no-such-folder/out.raw"));
        }
        expectNoAudioLeft();
    }
    player.open();
    player.play();
    EXPECT_TRUE(waitForOutput(output, decoded(path)));
}

// The ringing alarm: its sound, a file or the clock's own, follows itself
// without a gap for as long as it plays, and stops for good at stop().
TEST_F(SdlPlayerTest, ARepeatedSoundPlaysOnWithoutAGapUntilStopped) {
    const std::vector<std::uint8_t> toneFile = AlarmToneWave();
    const std::string path = wave("short.wav", test::pcm16Wave(4410, 2, 44100));
    struct Case {
        const char* name;
        std::function<void()> open;
        Bytes sound;
    };
    const Case cases[] = {
        {"file", [&] { player.setFileName(path), player.open(); }, decoded(path)},
        {"the clock's own", [&] { player.openAlarmTone(); }, Bytes(toneFile.begin() + 44, toneFile.end())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(output);
        c.open();
        player.play(PlayStyle{.repeat = true});
        EXPECT_TRUE(waitForOutput(output, repeated(c.sound, 3), 10s));
        EXPECT_TRUE(player.isPlaying());
        EXPECT_FALSE(timer.pending()) << "a repeating sound never plays out";

        player.stop();
        EXPECT_FALSE(player.isPlaying());
        const size_t stoppedAt = test::readFile(output).size();
        player.finishClosing();
        expectNoAudioLeft();
        const Bytes stopped = test::readFile(output);
        // A buffer may have been on its way out; after it, silence alone.
        const size_t buffer = size_t{8192} * 4;
        EXPECT_TRUE(std::all_of(stopped.begin() + static_cast<long>(std::min(stopped.size(), stoppedAt + buffer)),
                                stopped.end(), [](std::uint8_t b) { return b == 0; }));
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(test::readFile(output).size(), stopped.size()) << "the device writes nothing more";
        player.play(PlayStyle{.repeat = true});
        EXPECT_FALSE(player.isPlaying()) << "a stopped sound does not start again";
    }
}

// The volume scales the samples to its share of their amplitude: a
// full-scale sound at 50% has half its amplitude, sample for sample, with
// nothing clipped; at 100% the samples pass unchanged.
TEST_F(SdlPlayerTest, TheVolumeScalesTheSamples) {
    std::vector<int> full;
    for (int i = 0; i < 4410; ++i) {
        full.push_back(i % 2 == 0 ? 32767 : -32768);  // left: full scale
        full.push_back(1000 + (i * 173) % 30000);     // right: a ramp
    }
    const std::string path = wave(
        "loud.wav", test::riff({test::chunk("fmt ", test::pcmFmt(2, 44100, 16)), test::chunk("data", bytes16(full))}));
    for (const int percent : {100, 50, 10}) {
        SCOPED_TRACE(percent);
        std::filesystem::remove(output);
        player.setFileName(path);
        player.open();
        player.play(PlayStyle{.volumePercent = percent});
        std::vector<int> expected;
        expected.reserve(full.size());
        for (const int v : full) {
            expected.push_back(static_cast<int>(std::lrint(v * (percent / 100.0))));
        }
        ASSERT_TRUE(waitForOutput(output, bytes16(expected)));
        const std::vector<int> played = soundIn(test::readFile(output));
        ASSERT_GE(played.size(), full.size());
        const auto [low, high] = std::minmax_element(played.begin(), played.begin() + static_cast<long>(full.size()));
        EXPECT_NEAR(*high / 32767.0, percent / 100.0, 1e-4);
        EXPECT_NEAR(*low / -32768.0, percent / 100.0, 1e-4);
        ASSERT_TRUE(runUntilReleased()) << "played once";
    }
}

// The fade-in read from the samples: in windows of 10 ms, the level starts
// 40 dB under the volume and rises linearly in dB to it, higher in every
// 50 ms, then holds. A second play starts the fade anew.
TEST_F(SdlPlayerTest, TheFadeInRisesLinearlyInDecibelsFromTheSamples) {
    delay.set("8");
    constexpr int kRate = 8000;
    constexpr int kAmplitude = 20000;
    std::vector<int> square;
    square.reserve(kRate / 2);
    for (int i = 0; i < kRate / 2; ++i) {
        square.push_back(i % 2 == 0 ? kAmplitude : -kAmplitude);
    }
    const std::string path =
        wave("square.wav",
             test::riff({test::chunk("fmt ", test::pcmFmt(1, kRate, 16)), test::chunk("data", bytes16(square))}));
    struct Case {
        int percent;
        int seconds;
    };
    for (const Case c : {Case{100, 1}, Case{50, 2}}) {
        SCOPED_TRACE(c.percent);
        std::filesystem::remove(output);
        player.setFileName(path);
        player.open();
        const PlayStyle style{.repeat = true, .volumePercent = c.percent, .fadeInSeconds = c.seconds};
        player.play(style);
        const size_t fade = static_cast<size_t>(c.seconds) * kRate;
        const auto soundSoFar = [&] { return soundIn(test::readFile(output)).size(); };
        const auto deadline = Clock::now() + 10s;
        while (soundSoFar() < fade + kRate && Clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        player.play(style);  // as a snoozed ring does
        const size_t secondAt = soundSoFar();
        while (soundSoFar() < secondAt + kRate && Clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        player.stop();
        player.finishClosing();

        const std::vector<int> played = soundIn(test::readFile(output));
        ASSERT_GE(played.size(), secondAt + kRate);
        const int window = kRate / 100;
        const auto levelAt = [&](size_t start) {  // dB under the sound's own level
            int peak = 0;
            for (size_t i = start; i < start + window; ++i) peak = std::max(peak, std::abs(played[i]));
            return 20 * std::log10(peak / static_cast<double>(kAmplitude));
        };
        const double top = 20 * std::log10(c.percent / 100.0);
        EXPECT_NEAR(levelAt(0), top - 40, 0.5);
        double last50 = -1000;
        for (size_t start = 0; start + window <= fade; start += window) {
            // The window's peak is at its end, the fade rising.
            const double expected =
                top - 40 + 40.0 * static_cast<double>(start + window - 1) / static_cast<double>(fade);
            ASSERT_NEAR(levelAt(start), expected, 2.0) << "at " << start * 1000 / kRate << " ms";
            if (start % (size_t{5} * window) == 0) {
                ASSERT_GT(levelAt(start), last50) << "no rise in the 50 ms before " << start * 1000 / kRate << " ms";
                last50 = levelAt(start);
            }
        }
        for (size_t start = fade; start + window <= secondAt; start += window) {
            ASSERT_NEAR(levelAt(start), top, 0.01) << "at " << start * 1000 / kRate << " ms";
        }
        double lowest = 0;
        for (size_t start = secondAt; start + window <= played.size(); start += window) {
            lowest = std::min(lowest, levelAt(start));
        }
        EXPECT_LT(lowest, top - 35) << "the second play fades in again";
    }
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
