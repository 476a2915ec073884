// The stand-ins the command line asks for (`--simulate-sensors`, `--acceleration-file`), delivering
// through the managers the tools hold, on the virtual clock; recordings that cannot be used.
#include "platform/device/SensorConfig.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/device/AccelerationRecording.h"
#include "platform/device/HeadingManager.h"
#include "platform/device/OrientationManager.h"
#include "platform/device/SensorManager.h"
#include "platform/device/WorldMagneticModel.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SharedInstance.h"
#include "tests/support/TestSupport.h"

namespace {

class SensorConfigTest : public testing_support::AppEnvironmentTest {
protected:
    void TearDown() override {
        foundation::resetSharedInstances();
        AppEnvironmentTest::TearDown();
    }
    // The samples a manager delivers in the given time, at its default interval.
    template <class Manager> auto collect(Manager& manager, double seconds) {
        std::vector<typename std::decay_t<decltype(*manager.latest())>> got;
        manager.startUpdates([&](const auto& sample) {
            EXPECT_TRUE(sample);
            if (sample)
                got.push_back(*sample);
        });
        loop().runFor(seconds);
        manager.stopUpdates();
        return got;
    }
};

double length(double x, double y, double z) {
    return std::sqrt(x * x + y * y + z * z);
}

TEST_F(SensorConfigTest, SimulatedSensorsGivePlausibleNoisyReadingsThatRepeatRunAfterRun) {
    device::SensorConfig config;
    config.simulate = true;
    config.place = device::parsePlace("45.83,6.86,4808");
    std::string error;
    ASSERT_TRUE(device::configureSensors(config, error)) << error;

    testing::internal::CaptureStderr();
    auto motion = device::MotionManager::create();
    auto field = device::MagnetometerManager::create();
    auto pressure = device::PressureManager::create();
    const std::string told = testing::internal::GetCapturedStderr();
    for (const char* line :
         {"accelerometer from simulation", "magnetometer from simulation", "barometer from simulation"})
        EXPECT_NE(told.find(line), std::string::npos) << told;
    ASSERT_TRUE(motion->isAvailable() && field->isAvailable() && pressure->isAvailable());

    // A device lying nearly flat, face up: about 1 g, nearly all on −z, never twice the same.
    const auto accelerations = collect(*motion, 3.05);
    ASSERT_EQ(accelerations.size(), 30u);
    for (const auto& a : accelerations) {
        EXPECT_NEAR(length(a.x, a.y, a.z), 1, 0.02);
        EXPECT_LT(a.z, -0.98);
    }
    EXPECT_NE(accelerations[0].x, accelerations[1].x);
    // The Earth's field in the Alps, some 47 µT dipping steeply; the air 4.8 km up, some 55 kPa.
    for (const auto& b : collect(*field, 1)) {
        EXPECT_NEAR(length(b.x, b.y, b.z), 47.5, 2);
        EXPECT_LT(b.z, -35);
    }
    for (const auto& p : collect(*pressure, 1))
        EXPECT_NEAR(p.kilopascals, 55.4, 0.3);

    // The same run again reads the same, to the last digit.
    auto again = device::MotionManager::create();
    foundation::RunLoop::setMain(
        std::make_shared<foundation::RunLoop>(std::make_shared<foundation::VirtualClock>()));
    const auto repeated = collect(*again, 3.05);
    ASSERT_EQ(repeated.size(), accelerations.size());
    for (std::size_t i = 0; i < repeated.size(); ++i)
        EXPECT_EQ(repeated[i].x, accelerations[i].x);
}

TEST_F(SensorConfigTest, SimulatedHeadingAndOrientationFollowTheSimulatedSensors) {
    device::SensorConfig config;
    config.simulate = true;
    std::string error;
    ASSERT_TRUE(device::configureSensors(config, error)) << error;

    // Headings computed from the simulated field and motion: the top of the device points north-
    // north-east, swaying by a few degrees.
    auto compass = device::HeadingManager::create();
    ASSERT_TRUE(compass->isHeadingAvailable());
    EXPECT_TRUE(compass->isMagnetometerAvailable());
    struct Delegate : device::HeadingManagerDelegate {
        std::vector<device::Heading> headings;
        void headingManagerDidUpdateHeading(device::HeadingManager&, const device::Heading& h) override {
            headings.push_back(h);
        }
    };
    auto delegate = std::make_shared<Delegate>();
    compass->setDelegate(delegate);
    compass->setLocation(device::Location{{45, 0}});
    compass->startUpdatingHeading();
    loop().runFor(2.05);
    compass->stopUpdatingHeading();
    ASSERT_EQ(delegate->headings.size(), 20u);
    // True north lies where the field model puts it at that place.
    const auto declination =
        device::WorldMagneticModel().declinationAt(device::Location{{45, 0}}, loop().clock().wallTime());
    ASSERT_TRUE(declination);
    for (const auto& h : delegate->headings) {
        EXPECT_NEAR(h.magneticHeading, 25, 4);
        EXPECT_NEAR(h.trueHeading, std::fmod(h.magneticHeading + *declination + 360, 360), 1e-6);
        EXPECT_GT(h.headingAccuracy, 0);
        EXPECT_NEAR(length(h.x, h.y, h.z), 47.4, 2) << "the raw field rides along";
    }

    // The orientation follows the simulated accelerometer: face up.
    std::vector<int> posted;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        device::kDeviceOrientationDidChangeNotification,
        [&](const foundation::Notification& n) { posted.push_back(n.object.intValue()); });
    auto orientation = device::OrientationManager::shared();
    orientation->beginGeneratingNotifications();
    loop().runFor(1);
    EXPECT_EQ(posted, std::vector<int>{int(device::DeviceOrientation::FaceUp)});
    EXPECT_EQ(orientation->orientation(), device::DeviceOrientation::FaceUp);
}

TEST_F(SensorConfigTest, ARecordingIsReplayedInALoopAsTheAccelerometer) {
    const std::string path = home() + "/accdata.txt";
    // Upright, then on its left edge, then face down.
    ASSERT_TRUE(device::writeAccelerationRecording(path, {{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}}));
    device::SensorConfig config;
    config.accelerationFile = path;
    std::string error;
    ASSERT_TRUE(device::configureSensors(config, error)) << error;
    testing::internal::CaptureStderr();
    auto motion = device::MotionManager::create();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "metrova: accelerometer from the recording " + path + ", looped\n");
    motion->setUpdateInterval(0.05);
    const auto got = collect(*motion, 0.37);
    ASSERT_EQ(got.size(), 7u);
    const double expectedX[] = {0, -1, 0, 0, -1, 0, 0};
    const double expectedZ[] = {0, 0, 1, 0, 0, 1, 0};
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].x, expectedX[i]) << i;
        EXPECT_EQ(got[i].z, expectedZ[i]) << i;
    }

    // The orientation follows the recording; the other sensors stay the machine's (here: none).
    std::vector<int> posted;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        device::kDeviceOrientationDidChangeNotification,
        [&](const foundation::Notification& n) { posted.push_back(n.object.intValue()); });
    device::OrientationManager::shared()->beginGeneratingNotifications();
    loop().runFor(device::OrientationManager::kPollInterval * 3);
    EXPECT_EQ(posted, (std::vector<int>{1, 3, 6}));

    // With the simulation too, the recording still moves the device and the rest is simulated.
    config.simulate = true;
    ASSERT_TRUE(device::configureSensors(config, error)) << error;
    EXPECT_EQ(device::MotionManager::create()->backend().name(), "the recording " + path + ", looped");
    EXPECT_EQ(device::PressureManager::create()->backend().name(), "simulation");
}

TEST_F(SensorConfigTest, ARecordingThatCannotBeUsedStopsTheRunWithItsReason) {
    const std::string path = home() + "/accdata.txt";
    const auto write = [&](std::vector<std::uint8_t> bytes) {
        ASSERT_TRUE(foundation::writeFileAtomically(path, foundation::Data(bytes.begin(), bytes.end())));
    };
    const struct {
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {{0, 0, 0, 0}, "holds no samples"},
        {{0xfe, 0xff, 0xff, 0xff}, "is not an acceleration recording (it states -2 samples)"},
        {{7, 0}, "is too short to be an acceleration recording"},
    };
    device::SensorConfig config;
    config.accelerationFile = path;
    for (const auto& c : cases) {
        write(c.bytes);
        std::string error;
        EXPECT_FALSE(device::configureSensors(config, error));
        EXPECT_EQ(error, "cannot use the acceleration file " + path + ": " + c.reason);
    }
    config.accelerationFile = home() + "/absent.txt";
    std::string error;
    EXPECT_FALSE(device::configureSensors(config, error));
    EXPECT_EQ(error.rfind("cannot use the acceleration file " + config.accelerationFile + ": ", 0), 0u)
        << error;

    // Cut short: the whole samples play, as a line says.
    auto bytes = device::encodeAccelerationRecording({{0, 0, -1}, {0, -1, 0}});
    bytes[0] = 9;
    bytes.resize(bytes.size() - 3);
    write(bytes);
    config.accelerationFile = path;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(device::configureSensors(config, error)) << error;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "metrova: the acceleration file " + path + " holds 1 of its 9 samples; replaying those\n");
}

} // namespace
