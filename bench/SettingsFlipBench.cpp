// One frame of the flip between the meter and the settings screen, as the shell turns one into the
// other (half a second, the card turned about its vertical centre line), at 60 frames a second on each
// device class at its own scale. The flip goes back and forth; each iteration draws one frame of it,
// the first frame of a flip with the picture of the screen it starts from. The counter "worst_ms" is
// the slowest frame seen.
#include <benchmark/benchmark.h>

#include "app/DeviceScreen.h"
#include "common/CommonFunctions.h"
#include "common/Dimens.h"
#include "common/SettingsStore.h"
#include "common/UIDeviceHardware.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Window.h"
#include "settings/SettingsViewController.h"
#include "tools/decibel/DecibelCore.h"
#include "tools/decibel/DecibelViewController.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

void settingsFlip(benchmark::State& state, const char* device) {
    device::DeviceProfile::setCurrent(device);
    gIsIpad = UIDeviceHardware::isIpad();
    loadDimens();
    auto clock = std::make_shared<foundation::VirtualClock>();
    foundation::RunLoop::setMain(std::make_shared<foundation::RunLoop>(clock));
    foundation::NotificationCenter::setDefault(std::make_shared<foundation::NotificationCenter>());
    gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
    const ui::Screen screen = deviceScreen(device::DeviceProfile::current(), 0);
    ui::Screen::setMain(screen);
    ui::LayerContext::setCurrent(std::make_shared<ui::LayerContext>(screen));
    buildListItemImages();
    {
        auto window = ui::Window::create(screen);
        auto shell = ui::ViewController::create();
        window->setRootViewController(shell);
        window->makeKeyAndVisible();
        auto container = shell->view();
        auto meter = ui::ViewController::create<DecibelViewController>();
        auto settings = ui::ViewController::create<SettingsViewController>();
        meter->view()->setFrame(screen.bounds());
        settings->view()->setFrame(screen.bounds());
        container->addSubview(meter->view());
        auto frame = [&] {
            clock->advanceTo(clock->now() + 1.0 / 60);
            window->runFrame(foundation::RunLoop::main());
        };
        frame();
        bool toSettings = true;
        // The meter keeps its needle moving, so the flip's own end says when it is over.
        bool flipping = false;
        auto flip = [&] {
            flipping = true;
            auto from = toSettings ? meter->view() : settings->view();
            auto to = toSettings ? settings->view() : meter->view();
            ui::Animation::begin("flip");
            ui::Animation::setDuration(0.5);
            ui::Animation::setTransition(
                toSettings ? ui::ViewTransition::FlipFromLeft : ui::ViewTransition::FlipFromRight, container);
            ui::Animation::setDidStopHandler([&flipping](const std::string&, bool) { flipping = false; });
            from->removeFromSuperview();
            container->addSubview(to);
            ui::Animation::commit();
            toSettings = !toSettings;
        };
        // Both screens drawn once, as they have been before a user flips between them.
        for (int i = 0; i < 2; ++i) {
            flip();
            while (flipping)
                frame();
        }
        double worst = 0;
        long frames = 0, flips = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            // A flip starts where the tap lands, in the frame it is drawn: its first picture is taken
            // then.
            if (!flipping) {
                flip();
                ++flips;
            }
            frame();
            worst = std::max(
                worst,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            ++frames;
        }
        state.counters["worst_ms"] = worst;
        state.counters["frames_a_flip"] = flips > 0 ? double(frames) / flips : 0;
        settings.reset();
        meter.reset();
        window.reset();
    }
    DecibelCore::destroyInstance();
    releaseListItemImages();
    gSettings.reset();
    ui::LayerContext::setCurrent(nullptr);
    foundation::NotificationCenter::setDefault(nullptr);
    foundation::RunLoop::setMain(nullptr);
}

void BM_SettingsFlipIphone(benchmark::State& s) {
    settingsFlip(s, "iphone");
}
void BM_SettingsFlipIphone6(benchmark::State& s) {
    settingsFlip(s, "iphone6");
}
void BM_SettingsFlipIphone6Plus(benchmark::State& s) {
    settingsFlip(s, "iphone6plus");
}
void BM_SettingsFlipIpad(benchmark::State& s) {
    settingsFlip(s, "ipad");
}
BENCHMARK(BM_SettingsFlipIphone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsFlipIphone6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsFlipIphone6Plus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsFlipIpad)->Unit(benchmark::kMillisecond);

} // namespace
