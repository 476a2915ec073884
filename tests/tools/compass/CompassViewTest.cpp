// The compass's screen in a window, with a fake heading source and place on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "common/CommonFunctions.h"
#include "common/CustomAlertView.h"
#include "common/Dimens.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "platform/device/Declination.h"
#include "platform/device/IioSensors.h"
#include "platform/device/SensorFacilities.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Window.h"
#include "tests/support/FakeIioTree.h"
#include "tests/support/FakeSensorBackend.h"
#include "tests/support/FreshRepaint.h"
#include "tests/support/Pixels.h"
#include "tests/support/RecordingUrlOpener.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolWindowFixture.h"
#include "tools/compass/CompassHeading.h"
#include "tools/compass/CompassViewController.h"

namespace {

// A place service that answers with a place, or with an error, and whose permission a test sets.
struct FakePlaces : device::LocationBackend {
    device::LocationAuthorization status = device::LocationAuthorization::WhenInUse;
    std::optional<device::Location> place;
    std::optional<device::LocationError> error;
    device::LocationAuthorization authorization() const override { return status; }
    void start(UpdateHandler onUpdate, ErrorHandler onError) override {
        if (error)
            onError(*error);
        else if (place)
            onUpdate(*place);
    }
    void stop() override {}
    std::string name() const override { return "fake places"; }
};

class CompassViewTest : public ToolWindowTest<CompassViewController> {
protected:
    void chooseFacilities() override {
        device::headingFacility().chooseBackend(mSource);
        // No declination: true north is not known, whatever the place.
        device::declinationFacility().chooseBackend(std::make_shared<device::UnknownDeclination>());
        device::locationFacility().choose(
            [this] { return std::static_pointer_cast<device::LocationBackend>(mPlaces); });
        setHeadingSensorProvider([] { return true; });
        ui::Application::shared().setUrlOpener(mOpener);
        mPlaces->place = device::Location{{48.8584, -0.5}};
    }
    void releaseFacilities() override { setHeadingSensorProvider({}); }
    void open() {
        openWindow();
        run(0.05);
    }
    void point(double magnetic) {
        device::Heading h;
        h.magneticHeading = magnetic;
        h.trueHeading = -1;
        h.headingAccuracy = 5;
        mSource->set(h);
        run(0.3);
    }
    std::shared_ptr<testing_support::FakeSensorBackend<device::Heading>> mSource =
        std::make_shared<testing_support::FakeSensorBackend<device::Heading>>();
    std::shared_ptr<FakePlaces> mPlaces = std::make_shared<FakePlaces>();
    std::shared_ptr<testing_support::RecordingUrlOpener> mOpener =
        std::make_shared<testing_support::RecordingUrlOpener>();
};

TEST_F(CompassViewTest, TheHeadingTurnsTheFaceAndThePlaceReadsInDegreesMinutesAndSeconds) {
    open();
    EXPECT_EQ(view().latLabel()->text(), "48\u00b0 51' 30.24\"");
    EXPECT_EQ(view().lonLabel()->text(), "-0\u00b0 30' 0.00\"");
    struct Case {
        double magnetic;
        const char *angle, *sector;
    };
    // True north is chosen but not known (no declination): the magnetic heading shows.
    const Case cases[] = {{23.5, "24", "NORTH EAST"}, {181, "181", "SOUTH"}, {359.6, "0", "NORTH"}};
    for (const Case& c : cases) {
        point(c.magnetic);
        EXPECT_EQ(view().angleLabel()->text(), c.angle) << c.magnetic;
        EXPECT_EQ(view().nominalLabel()->text(), c.sector) << c.magnetic;
        const auto t = view().faceView()->transform();
        EXPECT_NEAR(std::atan2(t.b, t.a), std::remainder(-std::stod(c.angle) * M_PI / 180, 2 * M_PI), 1e-9);
    }
    EXPECT_EQ(settingValue(kCompassHeadingType), CompassHeadingTrueNorth);

    view().onMapsApp();
    EXPECT_EQ(mOpener->opened,
              (std::vector<std::string>{"https://www.google.com/maps?q=48.858398,-0.500000"}));
}

// The frame, the ring and the button are kept as pictures while the face turns over them and the
// read-outs change: every frame, midway through a turn too, must show what a full repaint draws.
TEST_F(CompassViewTest, TheTurningFaceOverItsKeptPicturesShowsWhatAFullRepaintShows) {
    open();
    point(10);
    const std::pair<std::function<void()>, double> steps[] = {
        {[this] {
             mSource->set(device::Heading{.magneticHeading = 47, .trueHeading = -1, .headingAccuracy = 5});
         },
         0.1},
        {[] {}, 0.05},
        {[] {}, 0.2},
        {[this] {
             mPlaces->place = device::Location{{-33.5, 151.25}};
             view().locationManagerDidUpdateLocations(*view().locationManager(), {*mPlaces->place});
             mSource->set(device::Heading{.magneticHeading = 300.4, .trueHeading = -1, .headingAccuracy = 5});
         },
         0.15},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i].first();
        run(steps[i].second);
        const auto [shown, fresh] = testsupport::shownAndFresh(*mWindow);
        // A partial repaint through a clip rounds a unit or so apart from a full one; nothing more.
        EXPECT_LE(testsupport::neighbourhoodDifference(shown, fresh), 3) << "step " << i;
    }
    EXPECT_EQ(view().angleLabel()->text(), "300");
    EXPECT_TRUE(view().rasterCache());
}

// A turn repaints only the box of the round face, and in a window only steps that move its rim a
// device pixel: every frame must still leave on screen what drawing everything afresh shows, and the
// turn must end where the heading points.
TEST_F(CompassViewTest, EveryFrameOfATurnLeavesWhatAFreshDrawingShows) {
    open();
    point(10);
    ui::LayerContext::current().setSmallestShownMove(1.0 / 32);
    mSource->set(device::Heading{.magneticHeading = 47, .trueHeading = -1, .headingAccuracy = 5});
    int drawn = 0;
    for (int frame = 0; frame < 15; ++frame) {
        const auto before = mWindow->frameCount();
        run(1.0 / 30);
        if (mWindow->frameCount() == before)
            continue;
        ++drawn;
        const auto [left, fresh] = testsupport::leftAndFresh(*mWindow);
        mWindow->render();
        EXPECT_LE(testsupport::neighbourhoodDifference(left, fresh), 3) << "frame " << frame;
    }
    EXPECT_GE(drawn, 4);
    const auto t = view().faceView()->presentationTransform();
    EXPECT_NEAR(std::atan2(t.b, t.a), -47 * M_PI / 180, 1e-9);
    ui::LayerContext::current().setSmallestShownMove(0);
}

TEST_F(CompassViewTest, ErrorsAreToldWithTheirOwnTextAndNoMapOpensWithoutAPlace) {
    struct Case {
        int code;
        const char* message;
    };
    const Case cases[] = {
        {device::LocationErrorDenied, "Access to the location service was denied by the user."},
        {device::LocationErrorNetwork,
         "Your location could not be determined.\nThe network was unavailable or a network error occurred."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        gHeadingAvailable = true;
        mPlaces->error = device::LocationError{c.code, "fake"};
        open();
        auto notice = view().alertShown();
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->messageLabel()->text(), c.message);
        EXPECT_FALSE(gHeadingAvailable);
        EXPECT_EQ(view().latLabel()->text(), "N/A");
        // No place: no map of 0, 0.
        notice->view()->removeFromSuperview();
        view().onMapsApp();
        EXPECT_TRUE(mOpener->opened.empty());
        mController.reset();
        mWindow.reset();
    }
}

TEST_F(CompassViewTest, MagneticNorthIsChosenForTheUserOnlyOnceThePlaceIsRefused) {
    mPlaces->status = device::LocationAuthorization::NotDetermined;
    open();
    EXPECT_EQ(settingValue(kCompassHeadingType), CompassHeadingTrueNorth) << "the question is still open";
    mController.reset();
    mWindow.reset();
    mPlaces->status = device::LocationAuthorization::Denied;
    open();
    EXPECT_EQ(settingValue(kCompassHeadingType), CompassHeadingMagneticNorth);
}

// A machine without a compass service but with the kernel's magnetometer and accelerometer: the
// heading is worked out from the two, read by the real backends from a device tree of the test's own.
class CompassSysfsTest : public CompassViewTest {
protected:
    void chooseFacilities() override {
        CompassViewTest::chooseFacilities();
        device::headingFacility().chooseBackend(nullptr);
        // Lying face up, the chip feels 1 g upwards.
        mTree.device("iio:device0", {{"name", "lis3dh"},
                                     {"in_accel_x_raw", "0"},
                                     {"in_accel_y_raw", "0"},
                                     {"in_accel_z_raw", "1000"},
                                     {"in_accel_scale", "0.009806650"}});
        mTree.device("iio:device1", {{"name", "ak09911"},
                                     {"in_magn_x_raw", "0"},
                                     {"in_magn_y_raw", "200"},
                                     {"in_magn_z_raw", "-400"},
                                     {"in_magn_scale", "0.001"}});
        device::motionFacility().choose([root = mTree.root()] { return device::findIioAccelerometer(root); });
        device::magnetometerFacility().choose(
            [root = mTree.root()] { return device::findIioMagnetometer(root); });
    }
    testing_support::FakeIioTree mTree;
};

TEST_F(CompassSysfsTest, TheHeadingFollowsTheKernelsMagnetometer) {
    open();
    run(0.3);
    struct Case {
        // The field's horizontal part, 20 µT towards magnetic north, as the device lies turned; it
        // dips 40 µT into the ground.
        const char *x, *y;
        const char *angle, *sector;
    };
    const Case cases[] = {
        {"0", "200", "0", "NORTH"},
        {"-200", "0", "90", "EAST"},
        {"141", "-141", "225", "SOUTH WEST"},
        {"200", "0", "270", "WEST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        mTree.set("iio:device1", "in_magn_x_raw", c.x);
        mTree.set("iio:device1", "in_magn_y_raw", c.y);
        run(0.5);
        EXPECT_EQ(view().angleLabel()->text(), c.angle);
        EXPECT_EQ(view().nominalLabel()->text(), c.sector);
        const auto t = view().faceView()->presentationTransform();
        EXPECT_NEAR(std::atan2(t.b, t.a), std::remainder(-std::stod(c.angle) * M_PI / 180, 2 * M_PI), 1e-6);
    }
}

} // namespace
