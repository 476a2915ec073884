#pragma once
// The camera mode opened from the meter screen on a device class, with a location service and a
// geocoder that answer what the test tells them.

#include <algorithm>
#include <functional>
#include <memory>

#include "app/DeviceScreen.h"
#include "platform/device/DeviceProfile.h"
#include "platform/device/Location.h"
#include "platform/ui/Window.h"
#include "common/Dimens.h"
#include "common/UIDeviceHardware.h"
#include "tests/tools/decibel/MeterScreenFixture.h"
#include "tools/decibel/DecibelView.h"
#include "tools/decibel/camera/DecibelCameraView.h"

namespace camera_test {

// A location service that reports what the test tells it to.
struct FakeLocation {
    std::function<void(const device::Location&)> update;
    std::function<void(const device::LocationError&)> error;
    bool running = false;
    device::LocationAuthorization authorization = device::LocationAuthorization::WhenInUse;
};

class FakeLocationBackend : public device::LocationBackend {
public:
    explicit FakeLocationBackend(std::shared_ptr<FakeLocation> state) : mState(std::move(state)) {}
    device::LocationAuthorization authorization() const override { return mState->authorization; }
    void start(UpdateHandler onUpdate, ErrorHandler onError) override {
        mState->update = std::move(onUpdate);
        mState->error = std::move(onError);
        mState->running = true;
    }
    void stop() override { mState->running = false; }
    std::string name() const override { return "test place"; }

private:
    std::shared_ptr<FakeLocation> mState;
};

// A geocoder whose answers the test gives, one request at a time.
struct FakeGeocoder : device::GeocoderBackend {
    std::vector<std::pair<device::Location, Completion>> requests;
    void reverseGeocodeLocation(const device::Location& location, Completion completion) override {
        requests.emplace_back(location, std::move(completion));
    }
    std::string name() const override { return "test names"; }
    void answer(std::optional<std::string> locality) {
        ASSERT_FALSE(requests.empty());
        // Answered once, as a real geocoder does; the request stays counted. Letting go of the
        // completion also lets go of the geocoder that it keeps alive until its answer.
        auto completion = std::move(requests.back().second);
        requests.back().second = nullptr;
        completion({device::Placemark{std::move(locality)}}, std::nullopt);
    }
};

class CameraScreenTest : public testing_support::MeterScreenTest {
protected:
    void openOn(const char* deviceName) {
        mSavedProfile = device::DeviceProfile::current();
        mSavedIpad = gIsIpad;
        ASSERT_TRUE(device::DeviceProfile::setCurrent(deviceName));
        gIsIpad = UIDeviceHardware::isIpad();
        loadDimens();
        mPlace = std::make_shared<FakeLocation>();
        mGeocoder = std::make_shared<FakeGeocoder>();
        auto place = mPlace;
        device::locationFacility().choose([place] { return std::make_shared<FakeLocationBackend>(place); });
        auto geocoder = mGeocoder;
        device::geocoderFacility().chooseBackend(geocoder);
        openMeter(deviceScreen(device::DeviceProfile::current()), false);
        loop().runFor(0.3);
        mWindow->runFrame(loop());
        view().onSono();
        mCamera = view().cameraView();
        ASSERT_TRUE(mCamera);
        settle(0.6);
    }
    void SetUp() override {
        MeterScreenTest::SetUp();
        mHadProfile = true;
    }
    void TearDown() override {
        mCamera.reset();
        DecibelCameraView::setCameraAccessRequest(nullptr);
        device::locationFacility().choose(nullptr);
        device::geocoderFacility().choose(nullptr);
        // Requests left unanswered keep their geocoders, which keep this fake: drop them.
        if (mGeocoder)
            mGeocoder->requests.clear();
        MeterScreenTest::TearDown();
        if (mHadProfile && !mSavedProfile.name.empty()) {
            device::DeviceProfile::setCurrent(mSavedProfile.name);
            gIsIpad = mSavedIpad;
            loadDimens();
        }
    }

public:
    // Runs the loop and the window's frames on the virtual clock.
    void settle(double seconds) {
        const double end = mClock->now() + seconds;
        while (mClock->now() < end - 1e-9) {
            mClock->advanceTo(std::min(end, mClock->now() + 1.0 / 60));
            mWindow->runFrame(loop());
        }
    }
    // A finger dragged from one point to another over the given time in even steps, then lifted.
    void drag(graphics::Point from, graphics::Point to, double seconds, int steps = 8) {
        auto send = [&](ui::TouchPhase phase, graphics::Point p) { mWindow->dispatchTouch({0, phase, p, mClock->now()}); };
        send(ui::TouchPhase::Began, from);
        for (int i = 1; i <= steps; ++i) {
            settle(seconds / steps);
            const double f = double(i) / steps;
            send(ui::TouchPhase::Moved, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        send(ui::TouchPhase::Ended, to);
        settle(0.5);
    }
    void tap(graphics::Point p) {
        mWindow->dispatchTouch({0, ui::TouchPhase::Began, p, mClock->now()});
        settle(0.05);
        mWindow->dispatchTouch({0, ui::TouchPhase::Ended, p, mClock->now()});
        settle(0.05);
    }
    static graphics::Rect inWindow(const ui::View& v) { return v.convertRectToView(v.bounds(), nullptr); }
    // A point on the square window that is on screen whether or not the panel is open.
    graphics::Point middleOfWindow() const {
        const graphics::Rect s = inWindow(*mCamera->scrollView());
        return {std::max(s.minX(), 0.0) + 20, s.midY()};
    }
    double panelWidth() const { return dimensInt("SONOSHOT_SETTINGS_VIEW_WIDTH"); }

    DecibelCameraView& camera() { return *mCamera; }

protected:
    std::shared_ptr<DecibelCameraView> mCamera;
    std::shared_ptr<FakeLocation> mPlace;
    std::shared_ptr<FakeGeocoder> mGeocoder;
    device::DeviceProfile mSavedProfile;
    bool mSavedIpad = false;
    bool mHadProfile = false;
};

} // namespace camera_test
