// One frame of the seismometer, of the magnetometer, of the plumb bob and of the surface level while
// their screens move, as the side-by-side comparison with the meter runs them: the simulated device's
// sensors (for the plumb bob, the surface level and the seismometer, the device held on its side and
// rocking gently, as the comparison replays it), read at the tools' own rates, a frame every sixtieth of
// a second (iPhone 6 class, at one pixel a point, as a window shows it).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "app/AppRunner.h"
#include "bench/ColdCaches.h"
#include "bench/MeterWindow.h"
#include "platform/device/AccelerationRecording.h"
#include "platform/device/SensorFacilities.h"
#include "platform/device/SimulatedSensors.h"
#include "tools/level/SpiritLevelViewController.h"
#include "tools/level/SurfaceLevelViewController.h"
#include "tools/magnetometer/TeslameterViewController.h"
#include "tools/plumbbob/PlumbBobViewController.h"
#include "tools/seismometer/SeismometerViewController.h"

namespace {

// The device on its side, rocking about two axes (20 readings a second, 20 s), as compare_tools.sh
// records it.
std::shared_ptr<const device::AccelerationRecording> rockingOnItsSide() {
    auto recording = std::make_shared<device::AccelerationRecording>();
    for (int i = 0; i < 400; ++i) {
        const double t = i / 20.0;
        const double a = 8 * std::numbers::pi / 180 * std::sin(2 * std::numbers::pi * t / 4);
        const double b = 5 * std::numbers::pi / 180 * std::sin(2 * std::numbers::pi * t / 5);
        recording->samples.push_back({-std::cos(a) * std::cos(b), std::sin(a), -std::cos(a) * std::sin(b)});
    }
    return recording;
}

// One frame while the screen moves, kept out of line so that a profile can count these frames alone
// (valgrind --tool=callgrind --toggle-collect='*movingFrame*'), apart from the window's first drawing
// and from the frames before those measured (pastFrame).
template <class Window> [[gnu::noinline, gnu::no_icf]] void movingFrame(Window& tool, double t) {
    tool.frameAt(t);
}
template <class Window> [[gnu::noinline, gnu::no_icf]] void pastFrame(Window& tool, double t) {
    tool.frameAt(t);
}
// One of the frames measured, past the start (--toggle-collect='*measuredFrame*' counts these alone;
// the barrier keeps the compiler from folding it into movingFrame).
template <class Window> [[gnu::noinline]] void measuredFrame(Window& tool, double t) {
    benchmark::ClobberMemory();
    tool.frameAt(t);
}

// The time of the next frame the application draws after the one at t, at its rate of sixty a second:
// as its run loop does, it passes over the frames whose animation steps would all be too small to show,
// up to the next timer that comes due.
double nextShownFrame(double t) {
    constexpr double kInterval = 1.0 / 60;
    return AppRunner::firstFrameShowingAStep(t + kInterval, foundation::RunLoop::main().nextTimerDue(),
                                             kInterval);
}

// serverMoves: as in an X window shown whole, whose server moves a scrolled part in what it shows; the
// window's own pixels are not moved then. cold: each frame with cold caches (bench/ColdCaches.h).
// asShown: each frame is one the application draws, the steps too small to show left out as it leaves
// them out (the plumb bob draws about thirty frames a second so); otherwise a frame every sixtieth of a
// second, each step drawn. "repainted" is the share of the window a frame repainted. pastSeconds: how
// long the screen has moved before the frames measured.
template <class Controller>
void sensorFrames(benchmark::State& state, bool rocking = false, bool serverMoves = false, bool cold = false,
                  bool asShown = false, int pastSeconds = 10) {
    ToolWindow<Controller> tool("iphone6", 1, [rocking] {
        const auto simulated = std::make_shared<const device::SimulatedDevice>(std::nullopt);
        device::motionFacility().chooseBackend(rocking
                                                   ? device::makeRecordedAccelerometer(rockingOnItsSide(), "")
                                                   : device::makeSimulatedAccelerometer(simulated));
        device::magnetometerFacility().chooseBackend(device::makeSimulatedMagnetometer(simulated));
    });
    tool.window->setMovesShownPixels(serverMoves);
    // As the application sets it for a window at one pixel a point.
    if (asShown)
        ui::LayerContext::current().setSmallestShownMove(AppRunner::smallestShownMove(1));
    double t = 0;
    // Past the start, with the screen moving: ten seconds, by which the seismometer's trace runs down
    // the whole paper, as it does through most of a comparison.
    if (asShown) {
        while (t < pastSeconds)
            pastFrame(tool, t = nextShownFrame(t));
    } else {
        for (int i = 0; i < 60 * pastSeconds; ++i)
            pastFrame(tool, t += 1.0 / 60);
    }
    const auto startFrames = tool.window->frameCount();
    const double start = t;
    double repainted = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            evictCaches();
            state.ResumeTiming();
        }
        if (asShown) {
            state.PauseTiming();
            t = nextShownFrame(t);
            state.ResumeTiming();
        } else {
            t += 1.0 / 60;
        }
        measuredFrame(tool, t);
        benchmark::DoNotOptimize(tool.window->surface());
        for (const auto& r : tool.window->lastRenderedRects())
            repainted += r.width() * r.height();
    }
    const graphics::Rect window = tool.window->bounds();
    state.counters["frames drawn"] = double(tool.window->frameCount());
    // Frames the window drew a second of the measured run.
    if (asShown && t > start)
        state.counters["frames a second"] = double(tool.window->frameCount() - startFrames) / (t - start);
    state.counters["repainted"] = repainted / (double(state.iterations()) * window.width() * window.height());
    device::motionFacility().chooseBackend(nullptr);
    device::magnetometerFacility().chooseBackend(nullptr);
}

void BM_SeismometerFrame(benchmark::State& state) {
    sensorFrames<SeismometerViewController>(state, true);
}
void BM_SeismometerFrameServerMoves(benchmark::State& state) {
    sensorFrames<SeismometerViewController>(state, true, true);
}
void BM_SeismometerFrameServerMovesCold(benchmark::State& state) {
    sensorFrames<SeismometerViewController>(state, true, true, true);
}
// A minute on: the seismograph's history holds all the samples it keeps, the oldest dropped at each new.
void BM_SeismometerFrameServerMovesColdFullHistory(benchmark::State& state) {
    sensorFrames<SeismometerViewController>(state, true, true, true, false, 60);
}
void BM_MagnetometerFrame(benchmark::State& state) {
    sensorFrames<TeslameterViewController>(state);
}

// The plumb bob's frames as the application draws them, about thirty a second: the steps of the
// bob's swing between them are too small to show.
void BM_PlumbBobFrame(benchmark::State& state) {
    sensorFrames<PlumbBobViewController>(state, true, false, false, true);
}
void BM_PlumbBobFrameCold(benchmark::State& state) {
    sensorFrames<PlumbBobViewController>(state, true, false, true, true);
}

// One reading of the rocking device reaching the plumb bob: the bob's swing, the spot and the
// read-out's texts and layout, the work each sensor sample costs before anything is drawn. The three
// frames drawn between two readings are not timed.
void BM_PlumbBobSample(benchmark::State& state) {
    ToolWindow<PlumbBobViewController> tool("iphone6", 1);
    auto& view = *tool.controller->toolView();
    const auto recording = rockingOnItsSide();
    std::size_t i = 0;
    double t = 0;
    for (auto _ : state) {
        const auto& a = recording->samples[i++ % recording->samples.size()];
        view.outputAccelerationData(a.x, a.y, a.z);
        state.PauseTiming();
        for (int f = 0; f < 3; ++f)
            tool.frameAt(t += 1.0 / 60);
        state.ResumeTiming();
    }
}

void BM_SurfaceLevelFrame(benchmark::State& state) {
    sensorFrames<SurfaceLevelViewController>(state, true);
}
// The surface level's frames as the application draws them, the bubble's steps too small to show left out.
void BM_SurfaceLevelFrameCold(benchmark::State& state) {
    sensorFrames<SurfaceLevelViewController>(state, true, false, true, true);
}

// The spirit level's frames as the application draws them, the bubble's steps too small to show left out.
void BM_SpiritLevelFrame(benchmark::State& state) {
    sensorFrames<SpiritLevelViewController>(state, true, false, false, true);
}
void BM_SpiritLevelFrameCold(benchmark::State& state) {
    sensorFrames<SpiritLevelViewController>(state, true, false, true, true);
}

} // namespace

BENCHMARK(BM_SeismometerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeismometerFrameServerMoves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeismometerFrameServerMovesCold)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeismometerFrameServerMovesColdFullHistory)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MagnetometerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlumbBobFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlumbBobFrameCold)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlumbBobSample)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SurfaceLevelFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SurfaceLevelFrameCold)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpiritLevelFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpiritLevelFrameCold)->Iterations(600)->Unit(benchmark::kMicrosecond);
