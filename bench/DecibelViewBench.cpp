// One frame of the meter screen while the needle moves: a level update turns the needle, changes the
// read-outs and scrolls the graph, and the window repaints what changed. At scale 2 (iPhone 6 class)
// and 3 (iPhone 6 Plus class), and at 1 as a window on an ordinary display draws it; the "whole"
// variants repaint the whole window, the "fresh" ones draw without kept pictures, for comparison.
#include <benchmark/benchmark.h>

#include "app/DeviceScreen.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "sources/Common/Dimens.h"
#include "sources/Common/SettingsStore.h"
#include "sources/Common/UIDeviceHardware.h"
#include "tools/decibel/DecibelCore.h"
#include "tools/decibel/DecibelViewController.h"

#include <cmath>

namespace {

void meterFrame(benchmark::State& state, const char* device, bool whole, double scale = 0, bool caches = true) {
    ui::Renderer::setCachesEnabled(caches);
    device::DeviceProfile::setCurrent(device);
    gIsIpad = UIDeviceHardware::isIpad();
    loadDimens();
    auto clock = std::make_shared<foundation::VirtualClock>();
    foundation::RunLoop::setMain(std::make_shared<foundation::RunLoop>(clock));
    foundation::NotificationCenter::setDefault(std::make_shared<foundation::NotificationCenter>());
    gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
    const ui::Screen screen = deviceScreen(device::DeviceProfile::current(), scale);
    ui::Screen::setMain(screen);
    ui::LayerContext::setCurrent(std::make_shared<ui::LayerContext>(screen));
    auto window = ui::Window::create(screen);
    auto controller = ui::ViewController::create<DecibelViewController>();
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    window->runFrame(foundation::RunLoop::main());
    auto view = controller->decibelView();
    double t = 0;
    int tick = 0;
    for (auto _ : state) {
        // A new level every 0.1 s, drawn at 30 frames a second in between.
        if (tick++ % 3 == 0) {
            const float level = float(55 + 40 * std::sin(t));
            view->updateWithCurrentValue(level, level, level + 3, 99);
        }
        t += 1.0 / 30;
        clock->advanceTo(t);
        if (whole)
            ui::LayerContext::current().markAllDirty();
        window->runFrame(foundation::RunLoop::main());
        benchmark::DoNotOptimize(window->surface());
    }
    controller.reset();
    window.reset();
    DecibelCore::destroyInstance();
    gSettings.reset();
    ui::LayerContext::setCurrent(nullptr);
    foundation::RunLoop::setMain(nullptr);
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
BENCHMARK(BM_MeterFrameWindowScale1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeterFrameWindowScale1Fresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeterFrameScale2Fresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeterFrameScale2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeterFrameScale3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeterFrameScale2Whole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeterFrameScale3Whole)->Unit(benchmark::kMillisecond);

} // namespace
