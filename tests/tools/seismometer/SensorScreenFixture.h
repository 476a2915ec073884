#pragma once
// A sensor tool's screen in a window of a device class (the pop-up kit's fixture: the real bundle's
// artwork and layout table, a virtual clock, a synthetic finger), on fake sensors and a fake place,
// with a private home folder and the settings of a new settings file.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "platform/device/Location.h"
#include "platform/device/SensorFacilities.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/ui/Screen.h"
#include "tests/common/PopupKitFixture.h"
#include "tests/support/FakeSensorBackend.h"
#include "tests/support/TestSupport.h"

namespace sensor_screen {

// A location service that reports what the test tells it to.
struct FakePlace {
    std::function<void(const device::Location&)> update;
    bool running = false;
};

class FakePlaceBackend : public device::LocationBackend {
public:
    explicit FakePlaceBackend(std::shared_ptr<FakePlace> state) : mState(std::move(state)) {}
    void start(UpdateHandler onUpdate, ErrorHandler) override {
        mState->update = std::move(onUpdate);
        mState->running = true;
    }
    void stop() override { mState->running = false; }
    std::string name() const override { return "test place"; }

private:
    std::shared_ptr<FakePlace> mState;
};

struct SilentGeocoder : device::GeocoderBackend {
    void reverseGeocodeLocation(const device::Location&, Completion completion) override {
        completion({device::Placemark{std::string("Zermatt")}}, std::nullopt);
    }
    std::string name() const override { return "test names"; }
};

} // namespace sensor_screen

template <class Controller> class SensorScreenTest : public PopupKitTest {
protected:
    void SetUp() override {
        foundation::Paths::setHomeOverride(mHome.path());
        foundation::NotificationCenter::setDefault(std::make_shared<foundation::NotificationCenter>());
        gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
        gSettings->set(kGeneralShowHelp, foundation::Value(false));
        motion = std::make_shared<testing_support::FakeSensorBackend<device::Acceleration>>();
        pressure = std::make_shared<testing_support::FakeSensorBackend<device::Pressure>>();
        device::motionFacility().chooseBackend(motion);
        device::pressureFacility().chooseBackend(pressure);
        place = std::make_shared<sensor_screen::FakePlace>();
        auto state = place;
        device::locationFacility().choose(
            [state] { return std::make_shared<sensor_screen::FakePlaceBackend>(state); });
        device::geocoderFacility().chooseBackend(std::make_shared<sensor_screen::SilentGeocoder>());
        PopupKitTest::SetUp();
    }
    void TearDown() override {
        closeScreen();
        PopupKitTest::TearDown();
        foundation::resetSharedInstances();
        gSettings.reset();
        foundation::NotificationCenter::setDefault(nullptr);
        foundation::Paths::setHomeOverride("");
    }

    void openScreen(const std::string& device = "iphone6") {
        closeScreen();
        useDevice(device);
        ui::Screen::setMain(window->screen());
        controller = ui::ViewController::create<Controller>();
        root->addSubview(controller->view());
        frame();
    }
    void closeScreen() {
        if (controller && controller->isViewLoaded())
            controller->view()->removeFromSuperview();
        controller.reset();
    }
    auto& view() { return *controller->toolView(); }

    static graphics::Rect inWindow(const ui::View& v) { return v.convertRectToView(v.bounds(), nullptr); }
    void tapOn(const ui::View& target) {
        const graphics::Rect r = inWindow(target);
        tap({r.midX(), r.midY()});
    }

    testing_support::TempDir mHome;
    std::shared_ptr<testing_support::FakeSensorBackend<device::Acceleration>> motion;
    std::shared_ptr<testing_support::FakeSensorBackend<device::Pressure>> pressure;
    std::shared_ptr<sensor_screen::FakePlace> place;
    std::shared_ptr<Controller> controller;
};
