#pragma once
// The meter screen in a window of a device class on a virtual clock, for the benchmarks that draw
// its frames; the destructor puts the shared state back.

#include "app/DeviceScreen.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Window.h"
#include "common/Dimens.h"
#include "common/SettingsStore.h"
#include "common/UIDeviceHardware.h"
#include "tools/decibel/DecibelCore.h"
#include "tools/decibel/DecibelViewController.h"

struct MeterWindow {
    // scale 0: the device class's own.
    explicit MeterWindow(const char* device, double scale = 0) {
        device::DeviceProfile::setCurrent(device);
        gIsIpad = UIDeviceHardware::isIpad();
        loadDimens();
        foundation::RunLoop::setMain(std::make_shared<foundation::RunLoop>(clock));
        foundation::NotificationCenter::setDefault(std::make_shared<foundation::NotificationCenter>());
        gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
        const ui::Screen screen = deviceScreen(device::DeviceProfile::current(), scale);
        ui::Screen::setMain(screen);
        ui::LayerContext::setCurrent(std::make_shared<ui::LayerContext>(screen));
        window = ui::Window::create(screen);
        controller = ui::ViewController::create<DecibelViewController>();
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        window->runFrame(foundation::RunLoop::main());
    }
    ~MeterWindow() {
        controller.reset();
        window.reset();
        DecibelCore::destroyInstance();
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
    std::shared_ptr<DecibelViewController> controller;
};
