// The settings file's full load (start-up) and full save (exit, flushed to
// disk), also of a 50 MB file that someone else's section fills, and one rewrite of the character-number file
// (about once a second while the clock runs). Files live in a fresh folder
// under the system's temporary directory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "clock/EnginePorts.h"
#include "clock/RandomPick.h"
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

// A settings file of 50 MB: a save that sets all 17 keys, its old contents
// put back before each one so that every save changes the file.
void BM_SaveSettings50MB(benchmark::State& run) {
    Folder folder;
    const std::string path = folder.file("Brontal.ini");
    std::string old = "[Brontal]\r\nChara=1\r\n[Other]\r\n";
    while (old.size() < (50u << 20)) old += "key" + std::to_string(old.size()) + "=a value of someone else's\r\n";
    const brontal::ClockState state = SampleState();
    for (auto _ : run) {
        run.PauseTiming();
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << old;
        }
        run.ResumeTiming();
        brontal::SaveSettings(path, state, {100, 200}, 13);
    }
}
BENCHMARK(BM_SaveSettings50MB)->Unit(benchmark::kMillisecond)->Iterations(5);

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
