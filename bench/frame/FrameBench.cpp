// Cost of one composed frame on the Qt surface: whole, as the first frame and
// the tools compose it, and as a running clock composes the next second, only
// in the rows that changed; the time text alone, its glyphs blended by the
// glyph cache or drawn by QPainter::drawGlyphRun, hot and with the caches
// emptied before each second as a clock that sleeps between its seconds has
// them; against the two full-area copies alone. Then the presenter's share of
// the next second under a zoom, with the bytes it would send to the X
// server, hot and cold; and one step of the ringing clock's rocking, drawn, told apart from
// the step before and enlarged.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/ColdCaches.h"
#include "clock/ComposeFrame.h"
#include "ui/ports/FramePictures.h"
#include "ui/ports/LocaleFormats.h"
#include "ui/window/FrameChanges.h"
#include "ui/window/FramePresenter.h"
#include "ui/window/RingingLook.h"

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
    f.pictures.Image4.blendGlyphs(run.range(1) != 0);
    brontal::FrameComposer composer;
    int i = 10 * 3600 + 8 * 60;
    for (auto _ : run) {
        composer.ComposeFrame(f.state, f.surfaces, f.formats, At(i++));
        benchmark::DoNotOptimize(f.window.image().constBits());
    }
}
BENCHMARK(BM_ComposeNextSecond)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->ArgNames({"texts", "own"})
    ->Unit(benchmark::kMicrosecond);

using brontal::bench::EmptyTheCaches;

// The time text of each new second on the back buffer, as a frame lays it
// out and draws it: formatted, measured, its rows found and drawn in them.
void BM_TimeTextOfASecond(benchmark::State& run) {
    Frame f;
    f.pictures.Image4.blendGlyphs(run.range(0) != 0);
    const bool cold = run.range(1) != 0;
    brontal::Surface& back = f.pictures.Image4;
    back.setTextColour({128, 128, 0});
    back.setTextBackgroundTransparent();
    back.setFontBold();
    const auto drawSecond = [&](int i) {
        const std::string text = f.formats.timeText(At(i));
        const brontal::Point at{70 - back.textWidth(text) / 2, 28};
        back.drawText(at, text, back.textRows(at, text));
    };
    int i = 10 * 3600 + 8 * 60;
    // Ten minutes' seconds, so that their glyphs are learned (by the cache
    // and by Qt's own) before the measuring.
    for (int second = 0; second < 600; ++second) drawSecond(i + second);
    for (auto _ : run) {
        if (cold) {
            run.PauseTiming();
            EmptyTheCaches();
            run.ResumeTiming();
        }
        drawSecond(i++);
        benchmark::DoNotOptimize(f.pictures.Image4.image().constBits());
    }
}
BENCHMARK(BM_TimeTextOfASecond)->Args({1, 0})->Args({0, 0})->ArgNames({"own", "cold"})->Unit(benchmark::kMicrosecond);
// Each emptying of the caches takes milliseconds: a thousand seconds.
BENCHMARK(BM_TimeTextOfASecond)
    ->Args({1, 1})
    ->Args({0, 1})
    ->ArgNames({"own", "cold"})
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);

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

// What the presenter does with a frame but for the window: the changed pixels
// kept and enlarged, in rectangles, or the whole width of the changed rows as
// it once did; and the bytes that would go to the X server.
class PresentedFrame final : public brontal::FrameWindow {
public:
    PresentedFrame(int zoom, bool narrowed) : zoom_(zoom), narrowed_(narrowed) {}

    void present(const brontal::Surface& frame, const brontal::RowBands& rows) override {
        if (!narrowed_) {
            whole_.present(frame, rows);
            if (zoom_ != 1) brontal::Enlarge(whole_.image(), zoom_, enlarged_, rows);
            bytes_ += static_cast<double>(rows.clippedTo(140).rows()) * 140 * zoom_ * zoom_ * 4;
            requests_ += static_cast<double>(rows.clippedTo(140).size());
            return;
        }
        const QImage& image = static_cast<const brontal::QImageSurface&>(frame).image();
        const std::span<const QRect> changed = changes_.take(image, kept_, rows, zoom_);
        if (zoom_ != 1) brontal::Enlarge(kept_, zoom_, enlarged_, changed);
        for (const QRect& r : changed) bytes_ += static_cast<double>(r.width()) * r.height() * zoom_ * zoom_ * 4;
        requests_ += static_cast<double>(changed.size());
    }
    const QImage& kept() const { return narrowed_ ? kept_ : whole_.image(); }
    double bytes_ = 0, requests_ = 0;

private:
    int zoom_;
    bool narrowed_;
    brontal::KeptFrame whole_{140, 140};
    QImage kept_ = brontal::QImageSurface(140, 140).image();
    QImage enlarged_;
    brontal::FrameChanges changes_;
};

// Second after second, composed where it changed and presented under the zoom.
void BM_PresentNextSecond(benchmark::State& run) {
    Frame f;
    const int zoom = static_cast<int>(run.range(0));
    PresentedFrame window(zoom, run.range(1) != 0);
    brontal::FrameSurfaces surfaces{f.pictures.Image1, f.pictures.Image2, f.pictures.Image3, f.pictures.Image4, window};
    brontal::FrameComposer composer;
    int i = 10 * 3600 + 8 * 60;
    composer.ComposeFrame(f.state, surfaces, f.formats, At(i++));
    window.bytes_ = window.requests_ = 0;
    const bool cold = run.range(2) != 0;
    for (auto _ : run) {
        if (cold) {
            run.PauseTiming();
            EmptyTheCaches();
            run.ResumeTiming();
        }
        composer.ComposeFrame(f.state, surfaces, f.formats, At(i++));
        benchmark::DoNotOptimize(window.kept().constBits());
    }
    run.counters["bytes"] = benchmark::Counter(window.bytes_, benchmark::Counter::kAvgIterations);
    run.counters["requests"] = benchmark::Counter(window.requests_, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PresentNextSecond)
    ->ArgsProduct({{1, 2}, {0, 1}, {0}})
    ->ArgNames({"zoom", "narrowed", "cold"})
    ->Unit(benchmark::kMicrosecond);
// With the caches emptied before each second, as a clock that slept has them.
BENCHMARK(BM_PresentNextSecond)
    ->ArgsProduct({{1, 2}, {1}, {1}})
    ->ArgNames({"zoom", "narrowed", "cold"})
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);

// The steps of the ringing look one after the other over one frame, as the
// presenter takes them under the zoom, with the bytes and requests each sends.
void BM_RingingStep(benchmark::State& run) {
    Frame f;
    const int zoom = static_cast<int>(run.range(0));
    brontal::ComposeFrame(f.state, f.surfaces, f.formats, At(10 * 3600 + 8 * 60));
    const QImage& frame = f.window.image();
    QImage drawn(frame.size(), QImage::Format_RGB32);
    QImage shown = frame.copy();
    QImage enlarged;
    if (zoom != 1) brontal::Enlarge(shown, zoom, enlarged, brontal::RowBands::Whole(140));
    brontal::FrameChanges changes;
    double bytes = 0, requests = 0;
    int step = 0;
    for (auto _ : run) {
        brontal::DrawRinging(frame, f.pictures.Image3.image(), brontal::RingingLook::StepDegrees(step), drawn);
        step = (step + 1) % brontal::RingingLook::kSteps;
        const std::span<const QRect> changed = changes.take(drawn, shown, brontal::RowBands::Whole(140), zoom);
        if (zoom != 1) brontal::Enlarge(shown, zoom, enlarged, changed);
        for (const QRect& r : changed) bytes += static_cast<double>(r.width()) * r.height() * zoom * zoom * 4;
        requests += static_cast<double>(changed.size());
        benchmark::DoNotOptimize(shown.constBits());
    }
    run.counters["bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
    run.counters["requests"] = benchmark::Counter(requests, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RingingStep)->Arg(1)->Arg(2)->Arg(4)->ArgName("zoom")->Unit(benchmark::kMicrosecond);

}  // namespace
