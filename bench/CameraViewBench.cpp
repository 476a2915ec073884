// One frame of the camera mode at scale 2 (iPhone 6 class): the preview picture under the live
// read-outs, a level update every 0.1 s turning the needle and changing the three pages' numbers,
// drawn at 30 frames a second; the place stays fixed so that no network is asked.
#include <benchmark/benchmark.h>

#include "bench/MeterWindow.h"
#include "platform/device/Location.h"
#include "tools/decibel/DecibelView.h"
#include "tools/decibel/camera/DecibelCameraView.h"

#include <cmath>

namespace {

// Names every place at once, without the network.
struct InstantGeocoder : device::GeocoderBackend {
    void reverseGeocodeLocation(const device::Location&, Completion completion) override {
        completion({device::Placemark{std::string("Paris")}}, std::nullopt);
    }
    std::string name() const override { return "benchmark names"; }
};

void BM_CameraPreviewFrameScale2(benchmark::State& state) {
    device::chooseFixedLocation(device::Location{{48.85, 2.35}});
    device::geocoderFacility().chooseBackend(std::make_shared<InstantGeocoder>());
    {
        MeterWindow meter("iphone6");
        meter.controller->decibelView()->onSono();
        auto camera = meter.controller->decibelView()->cameraView();
        double t = 0;
        for (; t < 1; t += 1.0 / 30)
            meter.frameAt(t);
        int tick = 0;
        for (auto _ : state) {
            if (tick++ % 3 == 0) {
                const float level = float(55 + 40 * std::sin(t));
                camera->updateWithCurrentValue(level, level - 2, level + 3, 99);
            }
            t += 1.0 / 30;
            meter.frameAt(t);
            benchmark::DoNotOptimize(meter.window->surface());
        }
        camera->endSession();
    }
    device::locationFacility().choose(nullptr);
    device::geocoderFacility().choose(nullptr);
}
BENCHMARK(BM_CameraPreviewFrameScale2)->Unit(benchmark::kMillisecond);

} // namespace
