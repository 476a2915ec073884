#pragma once
// A tool's screen (the meter's, MeterWindow) in a window of a device class on a virtual clock, for the
// benchmarks that draw its frames; the destructor puts the shared state back.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/DeviceScreen.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/BeatOutput.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Window.h"
#include "common/Dimens.h"
#include "common/SettingsStore.h"
#include "common/UIDeviceHardware.h"
#include "tools/decibel/DecibelCore.h"
#include "tools/decibel/DecibelViewController.h"

template <class Controller> struct ToolWindow {
    // scale 0: the device class's own. prepare, when given, runs before the screen is made, the
    // default settings in place (to change them, or to put a facility in place).
    explicit ToolWindow(const char* device, double scale = 0, const std::function<void()>& prepare = {}) {
        // Without the bundle the screens have no artwork or layout and draw next to nothing: figures
        // taken so would look plausible and mean nothing.
        if (!std::filesystem::is_directory(foundation::Paths::bundle())) {
            std::fprintf(
                stderr,
                "metrova_bench: no bundle at %s (run it from its build folder or set METROVA_BUNDLE)\n",
                foundation::Paths::bundle().c_str());
            std::exit(2);
        }
        device::DeviceProfile::setCurrent(device);
        gIsIpad = UIDeviceHardware::isIpad();
        loadDimens();
        foundation::RunLoop::setMain(std::make_shared<foundation::RunLoop>(clock));
        foundation::NotificationCenter::setDefault(std::make_shared<foundation::NotificationCenter>());
        gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
        if (prepare)
            prepare();
        const ui::Screen screen = deviceScreen(device::DeviceProfile::current(), scale);
        ui::Screen::setMain(screen);
        ui::LayerContext::setCurrent(std::make_shared<ui::LayerContext>(screen));
        window = ui::Window::create(screen);
        controller = ui::ViewController::template create<Controller>();
        // Held as the shell holds a tool: its screen inside a container the size of the window, with the
        // frame and the turn it gave itself (a landscape screen laid across the portrait window). As the
        // window's root the screen would be stretched to the window's bounds instead, unturned.
        host = ui::ViewController::create();
        host->view()->setFrame(window->bounds());
        host->view()->addSubview(controller->view());
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        window->runFrame(foundation::RunLoop::main());
    }
    ~ToolWindow() {
        controller.reset();
        host.reset();
        window.reset();
        DecibelCore::destroyInstance();
        media::BeatOutput::setShared(nullptr);
        gSettings.reset();
        ui::LayerContext::setCurrent(nullptr);
        foundation::RunLoop::setMain(nullptr);
    }
    // One frame at time t.
    void frameAt(double t) {
        clock->advanceTo(t);
        window->runFrame(foundation::RunLoop::main());
    }

    std::shared_ptr<foundation::VirtualClock> clock = std::make_shared<foundation::VirtualClock>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> host;
    std::shared_ptr<Controller> controller;
};

using MeterWindow = ToolWindow<DecibelViewController>;
