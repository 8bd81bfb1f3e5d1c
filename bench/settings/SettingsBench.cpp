// The settings file's full load (start-up) and full save (exit, each of the
// 17 writes flushed to disk), and one rewrite of the character-number file
// (about once a second while the clock runs). Files live in a fresh folder
// under the system's temporary directory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "clock/RandomSource.h"
#include "clock/WindowPlacement.h"
#include "settings/QuivenlyFile.h"
#include "settings/SettingsFile.h"

namespace {

class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brontal-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    std::string file(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

class StillWindow final : public brontal::WindowPlacement {
public:
    brontal::Point position() override { return at_; }
    void moveTo(brontal::Point topLeft) override { at_ = topLeft; }
    brontal::Size primaryScreenSize() override { return {1920, 1080}; }
    std::span<const brontal::Rect> screens() override { return {&screen_, 1}; }
    brontal::Rect screen_{0, 0, 1920, 1080};

private:
    brontal::Point at_;
};

brontal::ClockState SampleState() {
    brontal::ClockState state;
    state.Chara = 7;
    state.StayOnTop = state.ShowDigital = state.ChimeOn = state.RandomChara = 1;
    state.AlarmHour = 7;
    state.AlarmMinute = 30;
    state.AlarmFile = "/home/user/Music/alarm clock.wav";
    state.ChimeFile = "/home/user/Music/chime.wav";
    return state;
}

void BM_LoadSettings(benchmark::State& run) {
    Folder folder;
    const std::string path = folder.file("Brontal.ini");
    brontal::SaveSettings(path, SampleState(), {100, 200}, 13);
    StillWindow window;
    brontal::SeededRandom random(1);
    for (auto _ : run) {
        brontal::ClockState state;
        brontal::LoadSettings(path, state, window, 13, random);
        benchmark::DoNotOptimize(state);
    }
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMicrosecond);

void BM_SaveSettings(benchmark::State& run) {
    Folder folder;
    const std::string path = folder.file("Brontal.ini");
    const brontal::ClockState state = SampleState();
    brontal::SaveSettings(path, state, {100, 200}, 13);
    for (auto _ : run) brontal::SaveSettings(path, state, {100, 200}, 13);
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMicrosecond);

void BM_QuivenlyWrite(benchmark::State& run) {
    Folder folder;
    brontal::QuivenlyFile file(folder.file("Quivenly.ini"));
    std::int32_t index = 0;
    for (auto _ : run) file.write(index++ % 13);
}
BENCHMARK(BM_QuivenlyWrite)->Unit(benchmark::kMicrosecond);

// What the clock does every second between two changes of character.
void BM_QuivenlyRewriteSameNumber(benchmark::State& run) {
    Folder folder;
    brontal::QuivenlyFile file(folder.file("Quivenly.ini"));
    file.write(3);
    for (auto _ : run) file.write(3);
}
BENCHMARK(BM_QuivenlyRewriteSameNumber)->Unit(benchmark::kMicrosecond);

}  // namespace
