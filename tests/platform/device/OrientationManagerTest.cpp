// How the device is held: the orientation an acceleration shows (holding on near the edges), and
// the notifications while screens want them.
#include "platform/device/OrientationManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SharedInstance.h"
#include "tests/support/FakeSensorBackend.h"
#include "tests/support/TestSupport.h"

namespace {

using device::DeviceOrientation;
using testing_support::FakeSensorBackend;

TEST(OrientationForAcceleration, EachWayOfHoldingWithRoomAtTheEdges) {
    const struct {
        device::Acceleration a;
        // previous is the orientation already held; near a boundary the answer depends on it.
        DeviceOrientation previous, expected;
    } cases[] = {
        {{0, -1, 0}, DeviceOrientation::Unknown, DeviceOrientation::Portrait},
        {{0, 1, 0}, DeviceOrientation::Unknown, DeviceOrientation::PortraitUpsideDown},
        {{-1, 0, 0}, DeviceOrientation::Unknown, DeviceOrientation::LandscapeLeft},
        {{1, 0, 0}, DeviceOrientation::Unknown, DeviceOrientation::LandscapeRight},
        {{0, 0, -1}, DeviceOrientation::Unknown, DeviceOrientation::FaceUp},
        {{0, 0, 1}, DeviceOrientation::Unknown, DeviceOrientation::FaceDown},
        // Held at 45° between portrait and landscape: whichever it was stays.
        {{-0.707, -0.707, 0}, DeviceOrientation::Portrait, DeviceOrientation::Portrait},
        {{-0.707, -0.707, 0}, DeviceOrientation::LandscapeLeft, DeviceOrientation::LandscapeLeft},
        // Tipped 30° back from flat: face up only if it was (it turned up at 25°, back at 37°).
        {{0, -0.5, -0.866}, DeviceOrientation::FaceUp, DeviceOrientation::FaceUp},
        {{0, -0.5, -0.866}, DeviceOrientation::Portrait, DeviceOrientation::Portrait},
        {{0, -0.3, -0.954}, DeviceOrientation::Portrait, DeviceOrientation::FaceUp},
        // Shaken or falling (far from 1 g), or no number: no change.
        {{0, -0.2, 0}, DeviceOrientation::LandscapeRight, DeviceOrientation::LandscapeRight},
        {{0, 3, 0}, DeviceOrientation::Portrait, DeviceOrientation::Portrait},
        {{NAN, -1, 0}, DeviceOrientation::FaceUp, DeviceOrientation::FaceUp},
    };
    // {0, -0.5, -0.866} is tipped 30° from flat (sin 30° = 0.5) and stays Portrait when it was
    // Portrait. {0, -0.3, -0.954} is about 17.5° from flat (asin 0.3), under the 25° at which it
    // turns, so it becomes FaceUp.
    for (const auto& c : cases)
        EXPECT_EQ(device::orientationForAcceleration(c.a, c.previous), c.expected)
            << c.a.x << "," << c.a.y << "," << c.a.z << " from " << int(c.previous);
}

class OrientationManagerTest : public testing_support::AppEnvironmentTest {
protected:
    void TearDown() override {
        foundation::resetSharedInstances();
        AppEnvironmentTest::TearDown();
    }
};

TEST_F(OrientationManagerTest, ChangesArePostedWhileAnyScreenWantsThem) {
    auto motion = std::make_shared<FakeSensorBackend<device::Acceleration>>();
    // The orientation facility wraps the fake acceleration backend, so the test drives the manager
    // by setting accelerations.
    device::orientationFacility().choose([motion] { return device::makeMotionOrientation(motion); });
    std::vector<int> posted;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        device::kDeviceOrientationDidChangeNotification,
        [&](const foundation::Notification& n) { posted.push_back(n.object.intValue()); });
    auto manager = device::OrientationManager::shared();
    // shared() returns the same manager on every call.
    EXPECT_EQ(manager, device::OrientationManager::shared());
    ASSERT_TRUE(manager->isAvailable());
    motion->set(device::Acceleration{0, -1, 0});
    loop().runFor(1);
    // Until someone begins generating notifications the sensor is not read: a second of upright
    // readings posts nothing and leaves the orientation Unknown.
    EXPECT_TRUE(posted.empty()) << "nobody asked";
    EXPECT_EQ(manager->orientation(), DeviceOrientation::Unknown);

    manager->beginGeneratingNotifications();
    manager->beginGeneratingNotifications();
    // Two begins start the sensor once and leave a count of two.
    EXPECT_EQ(motion->starts(), 1);
    loop().runFor(1);
    // A second of the same upright reading posts Portrait once, not once per poll.
    EXPECT_EQ(posted, std::vector<int>{1}) << "posted on a change only";
    motion->set(device::Acceleration{1, 0, 0});
    // One poll interval is enough for a new reading to be seen and posted.
    loop().runFor(device::OrientationManager::kPollInterval);
    EXPECT_EQ(posted, (std::vector<int>{1, 4}));
    EXPECT_EQ(manager->orientation(), DeviceOrientation::LandscapeRight);

    // Counted: the sensor stops when the last screen ends.
    manager->endGeneratingNotifications();
    // After one end the count is still one, so the sensor keeps running.
    EXPECT_TRUE(motion->started());
    manager->endGeneratingNotifications();
    // This end has no begin left to match; the sensor stays stopped.
    manager->endGeneratingNotifications();
    EXPECT_FALSE(motion->started());
    motion->set(device::Acceleration{0, 0, -1});
    loop().runFor(1);
    // With the sensor stopped, a change of reading posts nothing.
    EXPECT_EQ(posted.size(), 2u);

    // The reset lets the sensor go even while screens still want notifications.
    manager->beginGeneratingNotifications();
    EXPECT_TRUE(motion->started());
    // Resetting the shared instances stops the sensor even though a begin is still outstanding.
    foundation::resetSharedInstances();
    EXPECT_FALSE(motion->started());
}

TEST_F(OrientationManagerTest, WithoutASensorTheOrientationStaysUnknown) {
    // A null backend means no sensor. begin and end are still called in pairs, and the orientation
    // stays Unknown.
    device::orientationFacility().chooseBackend(nullptr);
    auto manager = device::OrientationManager::shared();
    EXPECT_FALSE(manager->isAvailable());
    manager->beginGeneratingNotifications();
    loop().runFor(1);
    EXPECT_EQ(manager->orientation(), DeviceOrientation::Unknown);
    manager->endGeneratingNotifications();
}

} // namespace
