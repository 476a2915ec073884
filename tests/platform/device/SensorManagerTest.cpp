// The manager the tools hold for the accelerometer, the magnetometer and the barometer, on a test's
// fake through the facility: timing on the virtual clock, starting and stopping, and no sensor.
#include "platform/device/SensorManager.h"

#include <gtest/gtest.h>

#include "platform/device/SensorFacilities.h"
#include "platform/foundation/SharedInstance.h"
#include "tests/support/FakeSensorBackend.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::FakeSensorBackend;

class SensorManagerTest : public testing_support::AppEnvironmentTest {
protected:
    void TearDown() override {
        foundation::resetSharedInstances();
        AppEnvironmentTest::TearDown();
    }
};

TEST_F(SensorManagerTest, ReadingsComeAtTheIntervalUntilStoppedAndFailuresAreNoData) {
    auto fake = std::make_shared<FakeSensorBackend<device::Pressure>>();
    device::pressureFacility().chooseBackend(fake);
    auto manager = device::PressureManager::create();
    ASSERT_TRUE(manager->isAvailable());
    EXPECT_DOUBLE_EQ(manager->updateInterval(), 0.1);
    fake->push(device::Pressure{101.3});
    fake->push(std::nullopt);
    fake->push(device::Pressure{99.5});
    std::vector<std::pair<double, std::optional<double>>> got;
    auto handler = [&](const std::optional<device::Pressure>& p) {
        got.push_back({loop().now(), p ? std::optional(p->kilopascals) : std::nullopt});
        if (p) {
            EXPECT_DOUBLE_EQ(p->timestamp, loop().now());
        }
    };
    manager->startUpdates(handler);
    EXPECT_TRUE(fake->started());
    loop().runFor(0.35);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NEAR(got[0].first, 0.1, 1e-9);
    EXPECT_EQ(got[0].second, 101.3);
    EXPECT_EQ(got[1].second, std::nullopt) << "a reading that failed is no data";
    EXPECT_EQ(got[2].second, 99.5);
    EXPECT_EQ(manager->latest()->kilopascals, 99.5) << "the last good reading";

    // A new interval takes effect at once; out of range is clamped.
    manager->setUpdateInterval(0.01 / 4);
    EXPECT_DOUBLE_EQ(manager->updateInterval(), 0.01);
    manager->setUpdateInterval(0.5);
    got.clear();
    loop().runFor(1.2);
    EXPECT_EQ(got.size(), 2u);

    // A handler that stops its manager gets no further call, and the sensor is let go.
    manager->startUpdates([&](const std::optional<device::Pressure>&) {
        got.push_back({loop().now(), std::nullopt});
        manager->stopUpdates();
    });
    got.clear();
    loop().runFor(2);
    EXPECT_EQ(got.size(), 1u);
    EXPECT_FALSE(manager->isActive());
    EXPECT_FALSE(fake->started());
    EXPECT_EQ(fake->starts(), 1);
    EXPECT_EQ(fake->stops(), 1);

    // A manager that is let go while running stops its sensor and is heard no more.
    manager->startUpdates(handler);
    manager.reset();
    EXPECT_FALSE(fake->started());
    got.clear();
    loop().runFor(1);
    EXPECT_TRUE(got.empty());
}

TEST_F(SensorManagerTest, WithoutTheSensorNothingStartsAndTheUserIsToldOnce) {
    // The machine has none (the real backends look in the real sysfs tree; a test takes it away).
    for (int i = 0; i < 2; ++i) {
        device::magnetometerFacility().chooseBackend(nullptr);
        testing::internal::CaptureStderr();
        auto manager = device::MagnetometerManager::create();
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(manager->isAvailable());
        EXPECT_EQ(manager->backend().name(), "no sensor");
        EXPECT_EQ(told, i == 0
                            ? "metrova: no magnetometer on this machine (--simulate-sensors simulates one)\n"
                            : "")
            << "said once";
        int calls = 0;
        manager->startUpdates([&](const std::optional<device::MagneticField>&) { ++calls; });
        EXPECT_FALSE(manager->isActive());
        loop().runFor(1);
        EXPECT_EQ(calls, 0);
    }
    // A fake that says it is missing is treated as none too.
    auto fake = std::make_shared<FakeSensorBackend<device::Acceleration>>();
    fake->setAvailable(false);
    device::motionFacility().chooseBackend(fake);
    auto motion = device::MotionManager::create();
    motion->startUpdates([](const std::optional<device::Acceleration>&) { FAIL(); });
    loop().runFor(1);
    EXPECT_EQ(fake->starts(), 0);
}

} // namespace
