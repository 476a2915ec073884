// The spirit level, the surface level and the plumb bob on screen, fed by a fake accelerometer on the
// virtual clock: the reading follows the samples, the lock outlasts pauses, a missing sensor is said
// and silences the beep, and settings changes reach an open screen.

#include <gtest/gtest.h>

#include <cmath>

#include "common/CustomAlertView.h"
#include "common/HoleScreenView.h"
#include "common/NotificationNames.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "platform/device/OrientationManager.h"
#include "platform/device/SensorFacilities.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/support/FakeSensorBackend.h"
#include "tests/tools/ToolScreenFixture.h"
#include "tools/level/LevelSettingsView.h"
#include "tools/level/SpiritLevelViewController.h"
#include "tools/level/SurfaceLevelViewController.h"
#include "tools/plumbbob/PlumbBobSettings.h"
#include "tools/plumbbob/PlumbBobSettingsView.h"
#include "tools/plumbbob/PlumbBobViewController.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class LevelScreenTest : public ToolScreenEnvironmentTest {
protected:
    void SetUp() override {
        ToolScreenEnvironmentTest::SetUp();
        ui::Screen::setMain(window->screen());
    }
    void chooseFacilities() override {
        mResetsSharedInstances = true;
        mMotion = std::make_shared<testing_support::FakeSensorBackend<device::Acceleration>>();
        device::motionFacility().chooseBackend(mMotion);
        device::orientationFacility().chooseBackend(nullptr);
    }
    void closeScreen() override { mControllers.clear(); }
    template <class Controller> std::shared_ptr<Controller> open() {
        auto controller = ui::ViewController::create<Controller>();
        root->addSubview(controller->view());
        mControllers.push_back(controller);
        frame();
        return controller;
    }

    std::shared_ptr<testing_support::FakeSensorBackend<device::Acceleration>> mMotion;
    std::vector<std::shared_ptr<ui::ViewController>> mControllers;
};

bool showsText(const ui::View& v, const std::string& text) {
    if (auto label = dynamic_cast<const ui::Label*>(&v); label && label->text() == text)
        return true;
    for (const auto& child : v.subviews())
        if (showsText(*child, text))
            return true;
    return false;
}

// A device lying face up with its top raised by a tilt.
device::Acceleration topRaised(double radians) {
    return {0, -std::sin(radians), -std::cos(radians)};
}

TEST_F(LevelScreenTest, SpiritLevelFollowsTheSensorAndCalibrates) {
    mMotion->set(topRaised(0.1));
    auto& view = *open<SpiritLevelViewController>()->toolView();
    advance(6);
    // Landscape left, flat: the shown angle is angle 1, the tilt of the long axis.
    EXPECT_NEAR(view.shownAngle(), -0.1, 1e-3);
    EXPECT_EQ(view.readout()[0], "-5.7~");
    const double centre = view.band()->bounds().midX();
    EXPECT_LT(view.bubbleView()->center().x, centre - 1);
    tapOn(*view.calibrateButton());
    advance(1);
    EXPECT_NEAR(view.shownAngle(), 0, 1e-4);
    EXPECT_NE(settingValue(kSpiritLevelCalibrationSlots[4]), 0);
    // A reset on the settings page reaches the open screen.
    SpiritLevelSettingsView page;
    page.resetCalibration();
    advance(0.2);
    EXPECT_NEAR(view.shownAngle(), -0.1, 1e-3);
    // Touching the read-out cycles the unit, at once.
    tapOn(*view.ledView());
    EXPECT_EQ(settingValue(kSpiritLevelSettings.unit), 1);
    EXPECT_EQ(view.readout()[0], "-0.1rad");
}

TEST_F(LevelScreenTest, LockOutlastsPauseAndResumeStartsOneBeepChain) {
    mMotion->set(topRaised(0.1));
    auto& view = *open<SpiritLevelViewController>()->toolView();
    advance(1);
    tapOn(*view.lockButton());
    EXPECT_TRUE(view.isLocked());
    EXPECT_FALSE(view.isSensing());
    view.pause();
    EXPECT_FALSE(view.beep().isRunning());
    view.resume();
    EXPECT_TRUE(view.isLocked());
    EXPECT_FALSE(view.isSensing());
    EXPECT_TRUE(view.beep().isRunning());
    // The frozen reading stays as it was while the device moves.
    const std::string frozen = view.readout()[0];
    mMotion->set(topRaised(-0.3));
    advance(2);
    EXPECT_EQ(view.readout()[0], frozen);
    tapOn(*view.lockButton());
    EXPECT_TRUE(view.isSensing());
    advance(6);
    EXPECT_NE(view.readout()[0], frozen);
}

TEST_F(LevelScreenTest, TurningAndSettingsReachAnOpenScreen) {
    mMotion->set(topRaised(0.1));
    auto& view = *open<SpiritLevelViewController>()->toolView();
    advance(3);
    // Turned to landscape right: half a second of turning, during which a calibration is ignored.
    foundation::NotificationCenter::defaultCenter().post(device::kDeviceOrientationDidChangeNotification,
                                                         foundation::Value(4));
    EXPECT_TRUE(view.isRotating());
    EXPECT_EQ(view.orientation(), 4);
    EXPECT_EQ(settingValue(kSpiritLevelSettings.lastOrientation), 4);
    tapOn(*view.calibrateButton());
    for (const auto& slot : kSpiritLevelCalibrationSlots)
        EXPECT_EQ(settingValue(slot), 0) << slot.key;
    advance(1);
    EXPECT_FALSE(view.isRotating());
    // The same tilt read the other way round.
    advance(3);
    EXPECT_NEAR(view.shownAngle(), 0.1, 2e-3);
    // Portrait and face up keep the landscape layout.
    for (int orientation : {1, 5, 0}) {
        foundation::NotificationCenter::defaultCenter().post(device::kDeviceOrientationDidChangeNotification,
                                                             foundation::Value(orientation));
        EXPECT_EQ(view.orientation(), 4);
    }
    // A new smoothing from the settings page takes effect at once.
    setSettingValue(kSpiritLevelSettings.filteringFactor, 0.31);
    foundation::NotificationCenter::defaultCenter().post(kNotifyUpdateSettingsChanged);
    EXPECT_FLOAT_EQ(view.filter().filteringFactor(), 0.31f);
}

TEST_F(LevelScreenTest, NoSensorIsSaidAndTheBeepStaysSilent) {
    mMotion->setAvailable(false);
    gSettings->set(kGeneralSoundEnable, foundation::Value(true));
    auto& view = *open<SurfaceLevelViewController>()->toolView();
    advance(0.5);
    EXPECT_FALSE(view.hasSensor());
    EXPECT_TRUE(showsText(*window, "Your device does not have this sensor!"));
    // Its OK puts the message away.
    auto ok = window->viewWithTag(kAlertButtonTagBase);
    ASSERT_TRUE(ok);
    tapOn(*ok);
    advance(1);
    EXPECT_FALSE(showsText(*window, "Your device does not have this sensor!"));
    // The chain runs, but never beeps without a reading.
    EXPECT_TRUE(view.beep().isRunning());
    EXPECT_EQ(view.distanceFromCentre(), 0);
}

TEST_F(LevelScreenTest, SurfaceLevelReadsBothAxesAndCalibratesPerOrientation) {
    const double a = 0.1, b = 0.05;
    mMotion->set(device::Acceleration{std::sin(b), -std::sin(a), -std::cos(a)});
    auto& view = *open<SurfaceLevelViewController>()->toolView();
    advance(6);
    EXPECT_NEAR(view.lastReading().x, -a, 2e-3);
    EXPECT_NEAR(view.lastReading().y, -b, 2e-3);
    tapOn(*view.calibrateButton());
    advance(1);
    EXPECT_NEAR(view.lastReading().x, 0, 1e-4);
    EXPECT_NEAR(view.lastReading().dx, 0, 1e-2);
    EXPECT_EQ(settingValue(kSurfaceLevelRightOffsets.angleX), 0);
    EXPECT_NEAR(LevelSettingsView::filteringFactorForSensitivity(kLevelLeastSensitivity), 0.02, 1e-9);
    EXPECT_NEAR(LevelSettingsView::filteringFactorForSensitivity(kLevelMostSensitivity), 0.31, 1e-9);
}

TEST_F(LevelScreenTest, PlumbBobCalibratesOnlyOnASampleAndReadsTheFileAgainOnReset) {
    mMotion->set(std::nullopt);
    mMotion->setAvailable(true);
    auto& view = *open<PlumbBobViewController>()->toolView();
    // Before any sample: the calibrate button keeps the defaults and writes nothing.
    view.onCalibrate();
    EXPECT_FALSE(foundation::fileExists(plumbBobCalibrationPath()));
    mMotion->set(device::Acceleration{0.2, -0.95, 0.1});
    advance(4);
    ASSERT_TRUE(view.lastSample());
    tapOn(*view.calibrateButton());
    EXPECT_TRUE(foundation::fileExists(plumbBobCalibrationPath()));
    advance(1);
    EXPECT_NEAR(view.distanceFromCentre(), 0, 0.5);
    // A reset from the page rewrites the defaults and the open screen takes them.
    EXPECT_TRUE(PlumbBobSettingsView::resetCalibration());
    EXPECT_EQ(view.calibration().mCalibOrientation, 1);
    EXPECT_DOUBLE_EQ(view.calibration().mCurrentQ->at(3, 1), 0);
    advance(1);
    EXPECT_GT(view.distanceFromCentre(), 1);
    // The unit cycles on a touch of the read-out: 0 → 1 → 2 → 3 → 0.
    for (int expected : {1, 2, 3, 0}) {
        tapOn(*view.ledView());
        EXPECT_EQ(settingValue(kPlumbBobUnit), expected);
    }
}

} // namespace
