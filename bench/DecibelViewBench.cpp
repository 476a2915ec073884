// One frame of the meter screen while the needle moves: a level update turns the needle, changes the
// read-outs and scrolls the graph, and the window repaints what changed. At scale 2 (iPhone 6 class)
// and 3 (iPhone 6 Plus class), and at 1 as a window on an ordinary display draws it; the "whole"
// variants repaint the whole window, the "fresh" ones draw without kept pictures, for comparison.
#include <benchmark/benchmark.h>

#include "bench/ColdCaches.h"
#include "bench/MeterWindow.h"
#include "platform/ui/Renderer.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace {

void meterFrame(benchmark::State& state, const char* device, bool whole, double scale = 0, bool caches = true) {
    ui::Renderer::setCachesEnabled(caches);
    MeterWindow meter(device, scale);
    auto view = meter.controller->decibelView();
    double t = 0;
    int tick = 0;
    for (auto _ : state) {
        // A new level every 0.1 s, drawn at 30 frames a second in between.
        if (tick++ % 3 == 0) {
            const float level = float(55 + 40 * std::sin(t));
            view->updateWithCurrentValue(level, level, level + 3, 99);
        }
        t += 1.0 / 30;
        if (whole)
            ui::LayerContext::current().markAllDirty();
        meter.frameAt(t);
        benchmark::DoNotOptimize(meter.window->surface());
    }
    ui::Renderer::setCachesEnabled(true);
}

void BM_MeterFrameScale2(benchmark::State& s) {
    meterFrame(s, "iphone6", false);
}
void BM_MeterFrameScale3(benchmark::State& s) {
    meterFrame(s, "iphone6plus", false);
}
void BM_MeterFrameScale2Whole(benchmark::State& s) {
    meterFrame(s, "iphone6", true);
}
void BM_MeterFrameScale3Whole(benchmark::State& s) {
    meterFrame(s, "iphone6plus", true);
}
void BM_MeterFrameWindowScale1(benchmark::State& s) {
    meterFrame(s, "iphone6", false, 1);
}
void BM_MeterFrameWindowScale1Fresh(benchmark::State& s) {
    meterFrame(s, "iphone6", false, 1, false);
}
void BM_MeterFrameScale2Fresh(benchmark::State& s) {
    meterFrame(s, "iphone6", false, 0, false);
}
// The running meter as a window shows it: 60 frames a second, a new level every sixth, the level
// stepping by 18 dB every quarter second as the comparison with other meters plays it. "tick" 1 times
// only the frames that bring a level, 0 only those in between.
// Each iteration is one frame, timed or not: a frame that brings a level costs six times the figure
// given, one in between six fifths of it.
// sleepSeconds: how long the thread sleeps before each frame (untimed), as the window's run loop does
// between frames: what the frame then reads has mostly left the caches, as it has in the running program.
// cold: each frame with cold caches (bench/ColdCaches.h).
void liveMeterFrame(benchmark::State& state, bool ticks, double sleepSeconds = 0, bool cold = false) {
    MeterWindow meter("iphone6", 1);
    auto view = meter.controller->decibelView();
    double t = 0;
    int frame = 0;
    for (auto _ : state) {
        const bool tick = frame++ % 6 == 0;
        if (tick != ticks || sleepSeconds > 0 || cold)
            state.PauseTiming();
        if (cold) {
            evictCaches();
            if (tick == ticks && sleepSeconds <= 0)
                state.ResumeTiming();
        }
        if (sleepSeconds > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(sleepSeconds));
            if (tick == ticks)
                state.ResumeTiming();
        }
        if (tick) {
            const float level = float((int(t * 4) % 2 ? 62 : 44) + 3 * std::sin(t * 7));
            view->updateWithCurrentValue(level, level, level + 3, 99);
        }
        t += 1.0 / 60;
        meter.frameAt(t);
        benchmark::DoNotOptimize(meter.window->surface());
        if (tick != ticks)
            state.ResumeTiming();
    }
}

void BM_LiveMeterTickFrame(benchmark::State& s) {
    liveMeterFrame(s, true);
}
void BM_LiveMeterNeedleFrame(benchmark::State& s) {
    liveMeterFrame(s, false);
}
void BM_LiveMeterNeedleFrameAfterSleep(benchmark::State& s) {
    liveMeterFrame(s, false, 1.0 / 60);
}
void BM_LiveMeterTickFrameAfterSleep(benchmark::State& s) {
    liveMeterFrame(s, true, 1.0 / 60);
}
void BM_LiveMeterNeedleFrameCold(benchmark::State& s) {
    liveMeterFrame(s, false, 0, true);
}
void BM_LiveMeterTickFrameCold(benchmark::State& s) {
    liveMeterFrame(s, true, 0, true);
}
// The running meter's frames for callgrind, on levels as loud as the comparison's source brings (the
// needle swinging aslant between 78 and 96 dB): a fixed number (six seconds), each made by one of two
// functions that are not inlined, so that the instructions of the frames that bring a level and of
// those in between can be counted apart (--toggle-collect='*liveMeterTickStep*' and
// '*liveMeterNeedleStep*'), without setting up the window.
void bringLiveMeterLevel(MeterWindow& meter, double t) {
    const float level = float((int(t * 4) % 2 ? 96 : 78) + 3 * std::sin(t * 7));
    meter.controller->decibelView()->updateWithCurrentValue(level, level, level + 3, 99);
}
[[gnu::noinline]] void liveMeterTickStep(MeterWindow& meter, double t) {
    bringLiveMeterLevel(meter, t);
    meter.frameAt(t + 1.0 / 60);
}
[[gnu::noinline]] void liveMeterNeedleStep(MeterWindow& meter, double t) {
    meter.frameAt(t + 1.0 / 60);
}
// warmSeconds: how long the meter runs first, uncounted (the graph's trace reaches across the whole
// panel after 15 s, and from then on every reading scrolls all of it). cold: the caches are evicted
// (uncounted) before each frame that brings a level, for a simulation of the caches that counts what
// such a frame brings in from memory (--cache-sim=yes with a last level of a few megabytes).
void liveMeterCountedFrames(benchmark::State& state, double warmSeconds, bool cold = false) {
    MeterWindow meter("iphone6", 1);
    // The levels come from here alone: the engine's built-in recording (the clock is virtual) would
    // bring levels of its own, and its work is not the live meter's.
    DecibelCore::sharedInstance()->pauseDecibel();
    double t = 0;
    for (int frame = 0; t < warmSeconds; ++frame, t += 1.0 / 60) {
        if (frame % 6 == 0)
            bringLiveMeterLevel(meter, t);
        meter.frameAt(t + 1.0 / 60);
    }
    double repainted = 0, tickRects = 0, needleRects = 0;
    for (auto _ : state) {
        for (int frame = 0; frame < 360; ++frame, t += 1.0 / 60) {
            if (frame % 6 == 0 && cold)
                evictCaches();
            if (frame % 6 == 0)
                liveMeterTickStep(meter, t);
            else
                liveMeterNeedleStep(meter, t);
            for (const auto& r : meter.window->lastRenderedRects())
                repainted += r.width() * r.height();
            (frame % 6 == 0 ? tickRects : needleRects) += double(meter.window->lastRenderedRects().size());
        }
        benchmark::DoNotOptimize(meter.window->surface());
    }
    // The points a frame repainted, on average; and the rectangles a frame that brings a level and one
    // in between repainted them in (each one drawn, and sent to the display, on its own).
    state.counters["repainted"] = repainted / 360;
    state.counters["tickRects"] = tickRects / 60;
    state.counters["needleRects"] = needleRects / 300;
}
void BM_LiveMeterCountedFrames(benchmark::State& state) {
    liveMeterCountedFrames(state, 0);
}
void BM_LiveMeterCountedFramesFullGraph(benchmark::State& state) {
    liveMeterCountedFrames(state, 20);
}
void BM_LiveMeterCountedFramesFullGraphCold(benchmark::State& state) {
    liveMeterCountedFrames(state, 20, true);
}
BENCHMARK(BM_LiveMeterCountedFrames)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LiveMeterCountedFramesFullGraph)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LiveMeterCountedFramesFullGraphCold)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_LiveMeterTickFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiveMeterNeedleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiveMeterNeedleFrameAfterSleep)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_LiveMeterTickFrameAfterSleep)->Unit(benchmark::kMicrosecond)->Iterations(100);
BENCHMARK(BM_LiveMeterNeedleFrameCold)->Unit(benchmark::kMicrosecond)->Iterations(1800);
BENCHMARK(BM_LiveMeterTickFrameCold)->Unit(benchmark::kMicrosecond)->Iterations(1800);
BENCHMARK(BM_MeterFrameWindowScale1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeterFrameWindowScale1Fresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeterFrameScale2Fresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeterFrameScale2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeterFrameScale3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeterFrameScale2Whole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeterFrameScale3Whole)->Unit(benchmark::kMillisecond);

} // namespace
