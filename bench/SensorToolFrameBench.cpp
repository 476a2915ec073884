// One frame of the seismometer and of the magnetometer while their screens move, as the side-by-side
// comparison with the meter runs them: the simulated device's sensors, read at the tools' own rates,
// a frame every sixtieth of a second (iPhone 6 class, at one pixel a point, as a window shows it).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/MeterWindow.h"
#include "platform/device/SensorFacilities.h"
#include "platform/device/SimulatedSensors.h"
#include "tools/magnetometer/TeslameterViewController.h"
#include "tools/seismometer/SeismometerViewController.h"

namespace {

template <class Controller> void sensorFrames(benchmark::State& state) {
    ToolWindow<Controller> tool("iphone6", 1, [] {
        const auto simulated = std::make_shared<const device::SimulatedDevice>(std::nullopt);
        device::motionFacility().chooseBackend(device::makeSimulatedAccelerometer(simulated));
        device::magnetometerFacility().chooseBackend(device::makeSimulatedMagnetometer(simulated));
    });
    double t = 0;
    // Past the start, with the screen moving.
    for (int i = 0; i < 120; ++i)
        tool.frameAt(t += 1.0 / 60);
    for (auto _ : state) {
        tool.frameAt(t += 1.0 / 60);
        benchmark::DoNotOptimize(tool.window->surface());
    }
    state.counters["frames drawn"] = double(tool.window->frameCount());
    device::motionFacility().chooseBackend(nullptr);
    device::magnetometerFacility().chooseBackend(nullptr);
}

void BM_SeismometerFrame(benchmark::State& state) {
    sensorFrames<SeismometerViewController>(state);
}
void BM_MagnetometerFrame(benchmark::State& state) {
    sensorFrames<TeslameterViewController>(state);
}

} // namespace

BENCHMARK(BM_SeismometerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MagnetometerFrame)->Unit(benchmark::kMicrosecond);
