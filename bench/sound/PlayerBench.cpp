// Latency of the player's open and play on SDL's dummy audio driver, which
// plays in real time without any output. A clock's chime or alarm pays this
// on the user-interface thread.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "sound/Loudness.h"
#include "sound/SdlPlayer.h"
#include "sound/WaveFile.h"

namespace {

using brontal::OneShotTimer;

class IdleTimer final : public OneShotTimer {
public:
    void startOnce(int, std::function<void()>) override {}
    void stop() override {}
};

void put(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>(value >> (8 * i)));
    }
}

// A 16-bit stereo tone of the given length at 44100 Hz.
std::string writeTone(double seconds) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("brontal-bench-" + std::to_string(::getpid()) + "-" + std::to_string(seconds) + ".wav");
    const auto frames = static_cast<std::uint32_t>(seconds * 44100);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    put(out, 36 + frames * 4, 4);
    out.write("WAVEfmt ", 8);
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, 2, 2);
    put(out, 44100, 4);
    put(out, 44100 * 4, 4);
    put(out, 4, 2);
    put(out, 16, 2);
    out.write("data", 4);
    put(out, frames * 4, 4);
    for (std::uint32_t i = 0; i < frames * 2; ++i) {
        put(out, (i * 173) % 20000, 2);
    }
    return path.string();
}

struct DummyAudio {
    DummyAudio() { ::setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

// From nothing: SDL's audio started, the file decoded, a device opened, play.
void BM_OpenAndPlayFromIdle(benchmark::State& state) {
    DummyAudio dummy;
    const std::string path = writeTone(0.5);
    IdleTimer timer;
    brontal::SdlPlayer player(timer);
    player.setFileName(path);
    for (auto _ : state) {
        player.open();
        player.play();
        state.PauseTiming();
        player.close();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpenAndPlayFromIdle)->Unit(benchmark::kMillisecond)->Iterations(20);

// The alarm cutting the chime off: the open closes a playing device first,
// which waits for SDL to let its last buffers drain.
void BM_OpenOverAPlayingSound(benchmark::State& state) {
    DummyAudio dummy;
    const std::string path = writeTone(0.5);
    IdleTimer timer;
    brontal::SdlPlayer player(timer);
    player.setFileName(path);
    player.open();
    player.play();
    for (auto _ : state) {
        player.open();
        player.play();
    }
    player.close();
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpenOverAPlayingSound)->Unit(benchmark::kMillisecond)->Iterations(20);

// Decoding alone, for a ten-second file (1.7 MB).
void BM_DecodeTenSeconds(benchmark::State& state) {
    const std::string path = writeTone(10);
    for (auto _ : state) {
        benchmark::DoNotOptimize(brontal::DecodeWaveFile(path));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_DecodeTenSeconds)->Unit(benchmark::kMillisecond);

// The longest sound of each encoding that the player accepts, opened and
// played as the tick does for the chime or the alarm: what the tick waits
// for at most. The file is written anew, so its pages are in the system's
// cache as a file that was just played or copied would be.
struct Encoding {
    const char* name;
    std::uint16_t tag;
    std::uint16_t channels;
    std::uint32_t rate;
    std::uint16_t bits;
    std::uint16_t blockAlign;
    std::string extra;        // fmt bytes after the common ones
    std::uint64_t dataBytes;  // the most that is accepted
};

std::string extraBytes(std::initializer_list<int> words) {
    std::string out;
    for (int w : words) {
        out += static_cast<char>(w & 0xFF);
        out += static_cast<char>((w >> 8) & 0xFF);
    }
    return out;
}

std::vector<Encoding> longestAccepted() {
    const std::string ima = extraBytes({2, 2041});
    const std::string ms = extraBytes({32, 2036, 7, 256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232});
    // ADPCM blocks of B bytes count as 2 + 2B frames of 2 bytes per channel at most.
    const auto adpcmBlocks = [](std::uint64_t align) { return brontal::kMaxDecodedAdpcmBytes / ((2 + 2 * align) * 2); };
    return {
        {"pcm16_stereo", 1, 2, 44100, 16, 4, "", brontal::kMaxDecodedPcmBytes},
        {"pcm24_stereo", 1, 2, 48000, 24, 6, "", (brontal::kMaxDecodedPcmBytes - 4) / 4 * 3 / 6 * 6},
        {"mulaw_mono", 7, 1, 8000, 8, 1, extraBytes({0}), brontal::kMaxDecodedLawBytes / 2},
        {"ima_adpcm_mono", 0x11, 1, 44100, 4, 1024, ima, adpcmBlocks(1024) * 1024},
        {"ms_adpcm_mono", 2, 1, 44100, 4, 1024, ms, adpcmBlocks(1024) * 1024},
    };
}

std::string writeEncoded(const Encoding& e) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("brontal-bench-" + std::to_string(::getpid()) + "-" + e.name + ".wav");
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t fmtBytes = 16 + static_cast<std::uint32_t>(e.extra.size());
    out.write("RIFF", 4);
    put(out, static_cast<std::uint32_t>(4 + 8 + fmtBytes + 8 + e.dataBytes), 4);
    out.write("WAVEfmt ", 8);
    put(out, fmtBytes, 4);
    put(out, e.tag, 2);
    put(out, e.channels, 2);
    put(out, e.rate, 4);
    put(out, e.rate * e.blockAlign, 4);
    put(out, e.blockAlign, 2);
    put(out, e.bits, 2);
    out.write(e.extra.data(), static_cast<std::streamsize>(e.extra.size()));
    out.write("data", 4);
    put(out, static_cast<std::uint32_t>(e.dataBytes), 4);
    std::string block(std::size_t{e.blockAlign} * 4096u, '\0');
    std::uint32_t x = 7;
    for (char& c : block) {
        x = x * 1103515245 + 12345;
        c = static_cast<char>(x >> 16);
    }
    for (std::size_t at = 0; at < block.size(); at += e.blockAlign) {
        if (e.tag == 0x11) block[at + 2] = 20, block[at + 3] = 0;              // step index, reserved
        if (e.tag == 2) block[at] = 1, block[at + 1] = 0, block[at + 2] = 16;  // predictor, delta
    }
    for (std::uint64_t left = e.dataBytes; left > 0;) {
        const std::uint64_t part = std::min<std::uint64_t>(left, block.size());
        out.write(block.data(), static_cast<std::streamsize>(part));
        left -= part;
    }
    return path.string();
}

void BM_OpenLongestAccepted(benchmark::State& state) {
    DummyAudio dummy;
    const Encoding e = longestAccepted()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(e.name);
    const std::string path = writeEncoded(e);
    IdleTimer timer;
    brontal::SdlPlayer player(timer);
    player.setFileName(path);
    for (auto _ : state) {
        player.open();
        player.play();
        state.PauseTiming();
        player.close();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpenLongestAccepted)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(5);

// The chime and the alarm due in the same second, both the slowest accepted
// sound: the tick opens and plays the chime, then the alarm, whose open first
// closes the playing chime.
void BM_ChimeThenAlarmLongest(benchmark::State& state) {
    DummyAudio dummy;
    const Encoding e = longestAccepted()[1];
    const std::string path = writeEncoded(e);
    IdleTimer timer;
    brontal::SdlPlayer player(timer);
    for (auto _ : state) {
        player.setFileName(path);
        player.open();
        player.play();
        player.setFileName(path);
        player.open();
        player.play();
        state.PauseTiming();
        player.close();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ChimeThenAlarmLongest)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every thread's context switches so far, from /proc/self/task/*/status: each
// one is a wakeup of the process (a switch away is followed by one back).
long contextSwitches() {
    long total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                total += std::stol(line.substr(line.find(':') + 1));
            }
        }
    }
    return total;
}

// The alarm as it rings: the clock's own sound, repeated, while the caller
// waits. Counts the wakeups of the whole process over ten seconds (the
// waiting thread adds one); the threads that end meanwhile are not counted,
// so the figure is taken from the ringing's middle.
void BM_RingingWakeups(benchmark::State& state) {
    DummyAudio dummy;
    IdleTimer timer;
    brontal::SdlPlayer player(timer);
    const int volume = static_cast<int>(state.range(0));
    const int fade = static_cast<int>(state.range(1));
    double perSecond = 0;
    for (auto _ : state) {
        player.openAlarmTone();
        player.play(brontal::PlayStyle{.repeat = true, .volumePercent = volume, .fadeInSeconds = fade});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const long before = contextSwitches();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        perSecond = static_cast<double>(contextSwitches() - before) / 10.0;
        player.close();
    }
    state.counters["wakeups_per_s"] = perSecond;
}
BENCHMARK(BM_RingingWakeups)->Args({100, 0})->Args({50, 30})->Unit(benchmark::kSecond)->Iterations(1);

// Stopping a ringing alarm, as a click on the clock or the menu does: the
// user-interface thread waits for this.
void BM_StopRinging(benchmark::State& state) {
    DummyAudio dummy;
    IdleTimer timer;
    brontal::SdlPlayer player(timer);
    for (auto _ : state) {
        state.PauseTiming();
        player.openAlarmTone();
        player.play(brontal::PlayStyle{.repeat = true});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        state.ResumeTiming();
        player.stop();
    }
    player.close();
}
BENCHMARK(BM_StopRinging)->Unit(benchmark::kMillisecond)->Iterations(20);

// The alarm starting to ring from a silent clock, as the tick does: the
// clock's own sound made, opened and played repeated.
void BM_StartRinging(benchmark::State& state) {
    DummyAudio dummy;
    IdleTimer timer;
    brontal::SdlPlayer player(timer);
    for (auto _ : state) {
        player.openAlarmTone();
        player.play(brontal::PlayStyle{.repeat = true});
        state.PauseTiming();
        player.close();
        player.finishClosing();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartRinging)->Unit(benchmark::kMillisecond)->Iterations(20);

// The volume and fade-in on one second of CD-quality stereo, in the ring's
// device buffers of 4096 frames: what the audio thread spends on them for
// each second the alarm rings (at full volume after the fade, nothing).
void BM_LoudnessPerSecond(benchmark::State& state) {
    std::vector<std::int16_t> buffer(std::size_t{4096} * 2, 12345);
    for (auto _ : state) {
        brontal::Loudness loudness(50, 60, 44100);
        for (int frames = 0; frames < 44100; frames += 4096) {
            loudness.apply(reinterpret_cast<Uint8*>(buffer.data()), static_cast<int>(buffer.size() * 2), AUDIO_S16SYS,
                           2);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_LoudnessPerSecond)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
