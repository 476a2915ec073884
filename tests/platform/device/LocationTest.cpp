// The place: the `--location` text, distances on the Earth, and a manager whose late answers never
// reach a delegate after it stopped.
#include "platform/device/Location.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

TEST(Location, CoordinatesAreReadOnlyWhenWholeAndOnTheGlobe) {
    const std::pair<const char*, bool> cases[] = {
        {"48.85,2.35", true}, {"-33.9,151.2", true}, {"90,180", true}, {"90.1,0", false}, {"0,-180.5", false},
        {"48.85", false},     {"48.85,", false},     {",2.35", false}, {"48.85,2.35x", false}, {"nan,1", false},
        {"", false}};
    for (auto [text, ok] : cases)
        EXPECT_EQ(device::parseCoordinate(text).has_value(), ok) << text;
    const auto paris = device::parseCoordinate("48.85,2.35");
    EXPECT_DOUBLE_EQ(paris->latitude, 48.85);
    EXPECT_DOUBLE_EQ(paris->longitude, 2.35);
}

TEST(Location, DistanceBetweenPlaces) {
    // Paris to Versailles, about 17 km; one thousandth of a degree of latitude, about 111 m.
    EXPECT_NEAR(device::distanceBetween({48.8566, 2.3522}, {48.8049, 2.1204}), 17800, 300);
    EXPECT_NEAR(device::distanceBetween({0, 0}, {0.001, 0}), 111.2, 0.5);
    EXPECT_DOUBLE_EQ(device::distanceBetween({10, 10}, {10, 10}), 0);
}

struct Recorder : device::LocationManagerDelegate {
    int updates = 0;
    void locationManagerDidUpdateLocations(device::LocationManager&, const std::vector<device::Location>&) override {
        ++updates;
    }
};

class LocationManagerTest : public testing_support::AppEnvironmentTest {
protected:
    void TearDown() override {
        device::LocationManager::setFixedLocation(std::nullopt);
        AppEnvironmentTest::TearDown();
    }
};

TEST_F(LocationManagerTest, FixedPlaceReportsOnTheMainLoopAndNotAfterStop) {
    device::LocationManager::setFixedLocation(device::Coordinate{48.85, 2.35});
    auto manager = device::LocationManager::create();
    auto recorder = std::make_shared<Recorder>();
    manager->setDelegate(recorder);
    manager->startUpdatingLocation();
    EXPECT_EQ(recorder->updates, 0) << "answers come on the main loop";
    loop().runFor(0.1);
    EXPECT_EQ(recorder->updates, 1);
    ASSERT_TRUE(manager->lastLocation());
    EXPECT_DOUBLE_EQ(manager->lastLocation()->coordinate.latitude, 48.85);

    manager->stopUpdatingLocation();
    manager->startUpdatingLocation();
    manager->stopUpdatingLocation();
    loop().runFor(0.1);
    EXPECT_EQ(recorder->updates, 1);
}

} // namespace
