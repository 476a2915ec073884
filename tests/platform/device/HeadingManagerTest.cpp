// Headings: computed from the field and gravity whatever the tilt, or taken from a heading source;
// true north with the declination; the filter; a heading lost and found again.
#include "platform/device/HeadingManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/device/Declination.h"
#include "platform/foundation/SharedInstance.h"
#include "tests/support/FakeSensorBackend.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::FakeSensorBackend;
constexpr double kRadians = std::numbers::pi / 180;

// What the sensors of a device read whose top points at heading degrees (clockwise from north) and
// whose top is raised by pitch degrees (90: standing upright, its back towards the heading... of the
// top before it was raised), in a field of 20 µT north and 40 µT down.
std::pair<device::MagneticField, device::Acceleration> readingsAt(double heading, double pitch) {
    const double h = heading * kRadians, p = pitch * kRadians;
    // World axes east, north, up; the device's x (right), y (top) and z (out of the screen).
    const double x[3] = {std::cos(h), -std::sin(h), 0};
    const double y0[3] = {std::sin(h), std::cos(h), 0};
    const double y[3] = {y0[0] * std::cos(p), y0[1] * std::cos(p), std::sin(p)};
    const double z[3] = {-y0[0] * std::sin(p), -y0[1] * std::sin(p), std::cos(p)};
    const double field[3] = {0, 20, -40}, down[3] = {0, 0, -1};
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    return {{dot(field, x), dot(field, y), dot(field, z)}, {dot(down, x), dot(down, y), dot(down, z)}};
}

double turn(double a, double b) {
    const double d = std::fabs(std::fmod(a - b + 540, 360) - 180);
    return d;
}

TEST(HeadingFromField, NorthIsFoundWhateverTheTiltAndNotWhereThereIsNoDirection) {
    for (double heading : {0.0, 25.0, 90.0, 181.0, 270.0, 359.0})
        for (double pitch : {0.0, 30.0, -20.0, 60.0, 90.0}) {
            const auto [field, gravity] = readingsAt(heading, pitch);
            const auto found = device::headingFromField(field, gravity);
            ASSERT_TRUE(found) << heading << " " << pitch;
            // Upright, the back of the device points the way its top did when it lay flat.
            EXPECT_LT(turn(found->magneticHeading, heading), 1e-6) << heading << " " << pitch;
            EXPECT_GE(found->magneticHeading, 0);
            EXPECT_LT(found->magneticHeading, 360);
            EXPECT_EQ(found->headingAccuracy, 5) << "a field of Earth's strength";
            EXPECT_DOUBLE_EQ(found->x, field.x);
        }
    const auto [field, gravity] = readingsAt(0, 0);
    EXPECT_FALSE(device::headingFromField({0, 0, 0}, gravity)) << "no field";
    EXPECT_FALSE(device::headingFromField(field, {0, 0, 0.05})) << "free fall";
    EXPECT_FALSE(device::headingFromField({0, 0, -40}, gravity)) << "a field along gravity (at the pole)";
    EXPECT_FALSE(device::headingFromField({NAN, 0, 0}, gravity));
    // A field far from the Earth's (a magnet nearby) still points, less surely.
    auto strong = device::headingFromField({field.x * 4, field.y * 4, field.z * 4}, gravity);
    ASSERT_TRUE(strong);
    EXPECT_GT(strong->headingAccuracy, 5);
}

struct Delegate : device::HeadingManagerDelegate {
    std::vector<device::Heading> headings;
    std::vector<int> errors;
    void headingManagerDidUpdateHeading(device::HeadingManager&, const device::Heading& h) override {
        headings.push_back(h);
    }
    void headingManagerDidFailWithError(device::HeadingManager&, const device::LocationError& e) override {
        errors.push_back(e.code);
    }
};

struct FixedDeclination : device::DeclinationProvider {
    std::optional<double> declinationAt(const device::Location&, double) const override { return 2.5; }
};

class HeadingManagerTest : public testing_support::AppEnvironmentTest {
protected:
    void SetUp() override {
        AppEnvironmentTest::SetUp();
        device::headingFacility().chooseBackend(mSource);
        device::magnetometerFacility().chooseBackend(mField);
        device::motionFacility().chooseBackend(mMotion);
        device::declinationFacility().chooseBackend(std::make_shared<FixedDeclination>());
        mSource->setAvailable(false);
    }
    void TearDown() override {
        foundation::resetSharedInstances();
        AppEnvironmentTest::TearDown();
    }
    void pointAt(double heading) {
        const auto [field, gravity] = readingsAt(heading, 0);
        mField->set(field);
        mMotion->set(gravity);
    }
    std::shared_ptr<FakeSensorBackend<device::Heading>> mSource =
        std::make_shared<FakeSensorBackend<device::Heading>>();
    std::shared_ptr<FakeSensorBackend<device::MagneticField>> mField =
        std::make_shared<FakeSensorBackend<device::MagneticField>>();
    std::shared_ptr<FakeSensorBackend<device::Acceleration>> mMotion =
        std::make_shared<FakeSensorBackend<device::Acceleration>>();
};

TEST_F(HeadingManagerTest, HeadingsFromTheFieldWithTrueNorthTheFilterAndALostHeading) {
    auto manager = device::HeadingManager::create();
    ASSERT_TRUE(manager->isHeadingAvailable());
    EXPECT_EQ(manager->sourceName(), "the magnetometer (fake) and the accelerometer (fake)");
    auto delegate = std::make_shared<Delegate>();
    manager->setDelegate(delegate);
    manager->setHeadingFilter(5);
    pointAt(90);
    manager->startUpdatingHeading();
    EXPECT_TRUE(mField->started() && mMotion->started());
    loop().runFor(0.15);
    ASSERT_EQ(delegate->headings.size(), 1u);
    EXPECT_NEAR(delegate->headings[0].magneticHeading, 90, 1e-9);
    EXPECT_DOUBLE_EQ(delegate->headings[0].trueHeading, -1) << "no place yet";
    EXPECT_NEAR(delegate->headings[0].timestamp, 0.1, 1e-9);

    // Turns smaller than the filter are kept (heading()) but not told; true north with the place.
    manager->setLocation(device::Location{{48.85, 2.35}});
    pointAt(93);
    loop().runFor(0.1);
    EXPECT_EQ(delegate->headings.size(), 1u);
    EXPECT_NEAR(manager->heading()->magneticHeading, 93, 1e-9);
    EXPECT_NEAR(manager->heading()->trueHeading, 95.5, 1e-9);
    pointAt(96);
    loop().runFor(0.1);
    ASSERT_EQ(delegate->headings.size(), 2u);
    // Across north the turn is the short way round.
    manager->setHeadingFilter(10);
    pointAt(359);
    loop().runFor(0.1);
    EXPECT_EQ(delegate->headings.size(), 3u);
    pointAt(4);
    loop().runFor(0.1);
    EXPECT_EQ(delegate->headings.size(), 3u);

    // A heading lost (a sensor that cannot be read) is said once; headings come again after.
    mField->set(std::nullopt);
    loop().runFor(0.35);
    EXPECT_EQ(delegate->errors, std::vector<int>{device::LocationErrorHeading});
    pointAt(180);
    loop().runFor(0.1);
    EXPECT_EQ(delegate->headings.size(), 4u);
    EXPECT_NEAR(delegate->headings.back().trueHeading, 182.5, 1e-9);

    manager->stopUpdatingHeading();
    EXPECT_FALSE(mField->started() || mMotion->started());
    loop().runFor(1);
    EXPECT_EQ(delegate->headings.size(), 4u);
}

TEST_F(HeadingManagerTest, AHeadingSourceWinsAndTheFieldStandsInWhenItGivesNothing) {
    mSource->setAvailable(true);
    device::Heading fromService;
    fromService.magneticHeading = 200;
    fromService.headingAccuracy = 10;
    mSource->set(fromService);
    pointAt(90);
    auto manager = device::HeadingManager::create();
    EXPECT_EQ(manager->sourceName(), "fake");
    auto delegate = std::make_shared<Delegate>();
    manager->setDelegate(delegate);
    manager->startUpdatingHeading();
    loop().runFor(0.1);
    ASSERT_EQ(delegate->headings.size(), 1u);
    EXPECT_EQ(delegate->headings[0].magneticHeading, 200);
    EXPECT_DOUBLE_EQ(delegate->headings[0].y, readingsAt(90, 0).first.y) << "the raw field rides along";
    mSource->set(std::nullopt);
    loop().runFor(0.1);
    ASSERT_EQ(delegate->headings.size(), 2u);
    EXPECT_NEAR(delegate->headings[1].magneticHeading, 90, 1e-9);

    // Without a source and without a magnetometer there is no heading at all.
    mSource->setAvailable(false);
    mField->setAvailable(false);
    auto none = device::HeadingManager::create();
    EXPECT_FALSE(none->isHeadingAvailable());
    EXPECT_EQ(none->sourceName(), "no sensor");
    none->startUpdatingHeading();
    EXPECT_FALSE(none->isUpdating());
}

} // namespace
