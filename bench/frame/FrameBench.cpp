// Cost of one composed frame on the Qt surface: whole, as the first frame and
// the tools compose it, and as a running clock composes the next second, only
// in the rows that changed; the time text alone; against the two full-area
// copies alone.
#include <benchmark/benchmark.h>

#include "clock/ComposeFrame.h"
#include "ui/ports/FramePictures.h"
#include "ui/ports/LocaleFormats.h"

namespace {

struct Frame {
    brontal::FramePictures pictures;
    brontal::KeptFrame window{140, 140};
    brontal::LocaleFormats formats;
    brontal::ClockState state;
    brontal::FrameSurfaces surfaces{pictures.Image1, pictures.Image2, pictures.Image3, pictures.Image4, window};
    Frame() {
        pictures.Image4.setFont(brontal::FrameFont(96));
        brontal::InitialiseClockState(state, 140, 140, 0);
    }
};

brontal::LocalTime At(int i) {
    brontal::LocalTime t;
    t.hour = static_cast<std::uint16_t>(i / 3600 % 24);
    t.minute = static_cast<std::uint16_t>(i / 60 % 60);
    t.second = static_cast<std::uint16_t>(i % 60);
    return t;
}

void BM_ComposeFrame(benchmark::State& run) {
    Frame f;
    f.state.ShowDigital = f.state.ShowDate = static_cast<brontal::Flag>(run.range(0));
    int i = 0;
    for (auto _ : run) {
        brontal::ComposeFrame(f.state, f.surfaces, f.formats, At(i++));
        benchmark::DoNotOptimize(f.window.image().constBits());
    }
}
BENCHMARK(BM_ComposeFrame)->Arg(0)->Arg(1)->ArgName("texts")->Unit(benchmark::kMicrosecond);

// Second after second, each frame composed only where it changed.
void BM_ComposeNextSecond(benchmark::State& run) {
    Frame f;
    f.state.ShowDigital = f.state.ShowDate = static_cast<brontal::Flag>(run.range(0));
    brontal::FrameComposer composer;
    int i = 10 * 3600 + 8 * 60;
    for (auto _ : run) {
        composer.ComposeFrame(f.state, f.surfaces, f.formats, At(i++));
        benchmark::DoNotOptimize(f.window.image().constBits());
    }
}
BENCHMARK(BM_ComposeNextSecond)->Arg(0)->Arg(1)->ArgName("texts")->Unit(benchmark::kMicrosecond);

// The time text of each new second on the back buffer, as a frame lays it
// out and draws it: formatted, measured, its rows found and drawn in them.
void BM_TimeTextOfASecond(benchmark::State& run) {
    Frame f;
    brontal::Surface& back = f.pictures.Image4;
    back.setTextColour({128, 128, 0});
    back.setTextBackgroundTransparent();
    back.setFontBold();
    int i = 10 * 3600 + 8 * 60;
    for (auto _ : run) {
        const std::string text = f.formats.timeText(At(i++));
        const brontal::Point at{70 - back.textWidth(text) / 2, 28};
        back.drawText(at, text, back.textRows(at, text));
        benchmark::DoNotOptimize(f.pictures.Image4.image().constBits());
    }
}
BENCHMARK(BM_TimeTextOfASecond)->Unit(benchmark::kMicrosecond);

void BM_TwoFullCopies(benchmark::State& run) {
    Frame f;
    const brontal::Rect whole{0, 0, 140, 140};
    for (auto _ : run) {
        f.pictures.Image4.copyFrom(f.pictures.Image3, whole, {0, 0});
        f.window.present(f.pictures.Image4, brontal::RowBands::Whole(140));
        benchmark::DoNotOptimize(f.window.image().constBits());
    }
}
BENCHMARK(BM_TwoFullCopies)->Unit(benchmark::kMicrosecond);

}  // namespace
