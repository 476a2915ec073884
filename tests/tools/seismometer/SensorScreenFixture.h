#pragma once
// A sensor tool's screen in a window of a device class (ToolScreenTest), on fake sensors and a fake
// place, with a private home folder and the settings of a new settings file.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/device/Location.h"
#include "platform/device/SensorFacilities.h"
#include "tests/support/FakeSensorBackend.h"
#include "tests/tools/ToolScreenFixture.h"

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

template <class Controller> class SensorScreenTest : public ToolScreenTest<Controller> {
protected:
    void chooseFacilities() override {
        this->mResetsSharedInstances = true;
        motion = std::make_shared<testing_support::FakeSensorBackend<device::Acceleration>>();
        pressure = std::make_shared<testing_support::FakeSensorBackend<device::Pressure>>();
        device::motionFacility().chooseBackend(motion);
        device::pressureFacility().chooseBackend(pressure);
        place = std::make_shared<sensor_screen::FakePlace>();
        auto state = place;
        device::locationFacility().choose(
            [state] { return std::make_shared<sensor_screen::FakePlaceBackend>(state); });
        device::geocoderFacility().chooseBackend(std::make_shared<sensor_screen::SilentGeocoder>());
    }

    std::shared_ptr<testing_support::FakeSensorBackend<device::Acceleration>> motion;
    std::shared_ptr<testing_support::FakeSensorBackend<device::Pressure>> pressure;
    std::shared_ptr<sensor_screen::FakePlace> place;
};
