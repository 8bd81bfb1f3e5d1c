// Latency of the player's open and play on SDL's dummy audio driver, which
// plays in real time without any output. A clock's chime or alarm pays this
// on the user-interface thread.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "sound/SdlPlayer.h"
#include "sound/WaveFile.h"

namespace {

using brontal::ReleaseTimer;

class IdleTimer final : public ReleaseTimer {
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
        benchmark::DoNotOptimize(brontal::decodeWaveFile(path));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_DecodeTenSeconds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
