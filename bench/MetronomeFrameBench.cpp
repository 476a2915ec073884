// One frame of the metronome while it plays: the lamps follow the ticks, the blinking lamp and the
// flash fade, at 60 frames a second on the iPhone 6 class at one pixel a point, as a window shows it.
// Its starting settings (three beats, no subdivision, 120 BPM, the flash on) as the side-by-side
// comparison with the meter runs it; without the flash; and four beats of four ticks at 208 BPM.
#include <benchmark/benchmark.h>

#include "bench/MeterWindow.h"
#include "common/SettingsKeys.h"
#include "platform/media/ClockedBeatOutput.h"
#include "tools/metronome/MetronomeViewController.h"

namespace {

void lampFrame(benchmark::State& state, int bpm, int meter, int subdivision, bool flash) {
    ToolWindow<MetronomeViewController> metronome("iphone6", 1, [&] {
        gSettings->set(kSettingMetronomeMeter, std::to_string(meter));
        gSettings->set(kSettingMetronomeSubdivision, std::to_string(subdivision));
        gSettings->set(kSettingMetronomeBPM, bpm);
        gSettings->set(kSettingMetronomeFlashEnable, flash);
        // The beats follow the virtual clock, silently.
        media::BeatOutput::setShared(std::make_shared<media::ClockedBeatOutput>(48000));
    });
    auto view = metronome.controller->toolView();
    view->startMetronome();
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60;
        metronome.frameAt(t);
        benchmark::DoNotOptimize(metronome.window->surface());
    }
    view->stopMetronome();
}

void BM_MetronomeFrameStart(benchmark::State& s) {
    lampFrame(s, 120, 3, 1, true);
}
void BM_MetronomeFrameStartNoFlash(benchmark::State& s) {
    lampFrame(s, 120, 3, 1, false);
}
void BM_MetronomeFrame208Ticks4NoFlash(benchmark::State& s) {
    lampFrame(s, 208, 4, 4, false);
}
BENCHMARK(BM_MetronomeFrameStart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MetronomeFrameStartNoFlash)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MetronomeFrame208Ticks4NoFlash)->Unit(benchmark::kMicrosecond);

} // namespace
