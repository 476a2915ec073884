// One frame of the meter while only its needle moves, as most frames at the display's rate are: the
// needle swings between two levels at 60 frames a second and the window repaints what it covered and
// covers now. On the 6 Plus class at scale 3 (the device's) and at 2 (a window drawing it at that
// density), and the iPhone 6 class at one pixel a point as a window shows it. The counter "repainted" is the share of the window a frame repainted.
#include <benchmark/benchmark.h>

#include "bench/MeterWindow.h"
#include "platform/ui/ImageView.h"
#include "tools/decibel/DecibelView.h"

namespace {

void needleFrame(benchmark::State& state, double scale, const char* device = "iphone6plus") {
    MeterWindow meter(device, scale);
    auto view = meter.controller->decibelView();
    double t = 0;
    int frame = 0;
    double repainted = 0;
    const auto& screen = meter.window->bounds();
    for (auto _ : state) {
        // A new level every 0.1 s, the needle's swing lasting 0.09 s of it.
        if (frame++ % 6 == 0)
            view->decibelMeterAnalog(frame % 12 == 1 ? 40 : 95);
        t += 1.0 / 60;
        meter.frameAt(t);
        repainted = 0;
        for (const auto& r : meter.window->lastRenderedRects())
            repainted += r.width() * r.height();
        benchmark::DoNotOptimize(meter.window->surface());
    }
    state.counters["repainted"] = repainted / (screen.width() * screen.height());
}

void BM_NeedleFrame6PlusScale2(benchmark::State& s) {
    needleFrame(s, 2);
}
void BM_NeedleFrame6PlusScale3(benchmark::State& s) {
    needleFrame(s, 3);
}
// As a window on an ordinary display draws the iPhone 6 class, one pixel a point.
void BM_NeedleFrameWindowScale1(benchmark::State& s) {
    needleFrame(s, 1, "iphone6");
}
BENCHMARK(BM_NeedleFrameWindowScale1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NeedleFrame6PlusScale2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NeedleFrame6PlusScale3)->Unit(benchmark::kMillisecond);

} // namespace
