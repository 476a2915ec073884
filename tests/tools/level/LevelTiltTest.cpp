// The levels' tilt sensing and the geometry of their bubbles, with worked numbers.

#include <gtest/gtest.h>

#include <cmath>

#include "tools/level/LevelGeometry.h"
#include "tools/level/LevelTilt.h"

namespace {

constexpr double kHalfTurn = 3.14159265358979323846;

TEST(LevelTiltTest, FilterSteps) {
    LevelTiltFilter filter(0.03f);
    filter.outputAccelerationData(0, 0, -1);
    // Three steps a sample: 1 − 0.97³ of the way.
    EXPECT_NEAR(filter.mAccelerationZ, -0.087327, 1e-6);
    EXPECT_EQ(filter.mAccelerationX, 0);
    EXPECT_EQ(filter.mAccelerationY, 0);
    // With the same sample again and again the gap shrinks by 0.97³ each time.
    const double before = filter.mAccelerationZ + 1;
    filter.outputAccelerationData(0, 0, -1);
    EXPECT_NEAR(filter.mAccelerationZ + 1, before * std::pow(0.97, 3), 1e-8);
    // A sample that is not a number is passed over.
    const double z = filter.mAccelerationZ;
    filter.outputAccelerationData(NAN, 0, -1);
    EXPECT_EQ(filter.mAccelerationZ, z);
    // Weights outside (0, 1] are refused.
    filter.setFilteringFactor(0);
    filter.setFilteringFactor(NAN);
    EXPECT_FLOAT_EQ(filter.filteringFactor(), 0.03f);
}

// Angles after the filter has settled on a sample.
LevelAngles settled(double x, double y, double z) {
    LevelTiltFilter filter(1.0f);
    return filter.outputAccelerationData(x, y, z);
}

TEST(LevelTiltTest, AnglesOfAttitudes) {
    const double t = 0.2;
    const struct {
        const char* name;
        double x, y, z;
        double angle1, angle2;
    } cases[] = {
        {"face up", 0, 0, -1, 0, 0},
        {"face up, top raised", 0, -std::sin(t), -std::cos(t), -t, 0},
        {"face up, left edge raised", std::sin(t), 0, -std::cos(t), 0, -t},
        // Standing on a long edge the long axis lies level, but angle 1 (from z over y, both 0) is
        // not defined: only angle 2 is checked.
        {"standing on its right edge", 1, 0, 0, NAN, -kHalfTurn / 2},
        {"standing on its left edge", -1, 0, 0, NAN, kHalfTurn / 2},
    };
    for (const auto& c : cases) {
        const auto a = settled(c.x, c.y, c.z);
        if (!std::isnan(c.angle1)) {
            EXPECT_NEAR(a.angle1, c.angle1, 1e-6) << c.name;
        }
        EXPECT_NEAR(a.angle2, c.angle2, 1e-6) << c.name;
    }
}

// A recording that reads exact zeros: a device standing exactly on its right edge is on its edge
// (edge mode), the same as one a hair off it, and reads level in landscape right.
TEST(LevelTiltTest, ExactZerosReadAsTheirNeighbours) {
    const auto exact = settled(1, 0, 0);
    const auto near = settled(1, 1e-7, -1e-7);
    EXPECT_NEAR(exact.angle2, near.angle2, 1e-5);
    EXPECT_NEAR(exact.angle3, near.angle3, 1e-5);
    EXPECT_FALSE(SpiritLevelGeometry::isFlatMode(exact.angle2));
    EXPECT_NEAR(SpiritLevelGeometry::displayAngle(exact, 4), 0, 1e-6);
    EXPECT_NEAR(SpiritLevelGeometry::displayAngle(settled(-1, 0, 0), 3), 0, 1e-6);
}

TEST(LevelTiltTest, SpiritLevelModesSlotsAndDisplacement) {
    using namespace SpiritLevelGeometry;
    EXPECT_TRUE(isFlatMode(0.78f));
    EXPECT_FALSE(isFlatMode(float(kHalfTurn / 4)));
    EXPECT_EQ(calibrationSlot(3, 0), 4);
    EXPECT_EQ(calibrationSlot(4, 0), 5);
    EXPECT_EQ(calibrationSlot(3, 1.2f), 2);
    EXPECT_EQ(calibrationSlot(4, -1.2f), 3);
    EXPECT_EQ(calibrationSlot(1, 0), -1);
    const LevelAngles a{0.3f, 0.1f, 0};
    EXPECT_FLOAT_EQ(displayAngle(a, 3), 0.3f);
    EXPECT_FLOAT_EQ(displayAngle(a, 4), -0.3f);
    EXPECT_EQ(displayAngle(a, 1), 0);

    // S = 90°, θ = 30°: half the travel; S = 3°, θ = 4°: the end of the tube.
    EXPECT_NEAR(displacement(100, float(kHalfTurn / 2), float(kHalfTurn / 6)), 50, 1e-4);
    EXPECT_EQ(displacement(100, float(3 * kHalfTurn / 180), float(4 * kHalfTurn / 180)), 100);
    EXPECT_EQ(displacement(100, float(3 * kHalfTurn / 180), float(-4 * kHalfTurn / 180)), -100);

    // The shown angle stays within (−π, π] whatever the offset.
    const struct {
        float raw, offset;
        double shown;
    } wraps[] = {{3.0f, 0.5f, 3.5 - 2 * kHalfTurn},
                 {-3.0f, -0.5f, 2 * kHalfTurn - 3.5},
                 {0.2f, -0.2f, 0},
                 {3.1f, 0, 3.1},
                 {-3.1f, -0.1f, 2 * kHalfTurn - 3.2}};
    for (const auto& w : wraps) {
        const float s = shownAngle(w.raw, w.offset);
        EXPECT_NEAR(s, w.shown, 1e-5) << w.raw << " + " << w.offset;
        EXPECT_GT(s, -kHalfTurn);
        EXPECT_LE(s, kHalfTurn + 1e-6);
    }
}

TEST(LevelTiltTest, SurfaceLevelReading) {
    using namespace SurfaceLevelGeometry;
    const float S = float(kHalfTurn / 2);
    // Flat and level: centred, both rows 0, indicator opaque.
    const auto level = reading({0, 0, 0}, 3, 80, S, {});
    EXPECT_EQ(level.dx, 0);
    EXPECT_EQ(level.dy, 0);
    EXPECT_EQ(level.indicatorAlpha, 1);
    // Tilted: the bubble moves by travel · sin, the rows read the angles plus their offsets.
    const auto tilted = reading({0.2f, -0.1f, 0}, 3, 80, S, {0.05f, 0, 0, 0});
    EXPECT_NEAR(tilted.dx, 80 * std::sin(0.2), 1e-4);
    EXPECT_NEAR(tilted.dy, 80 * std::sin(-0.1), 1e-4);
    EXPECT_NEAR(tilted.x, 0.25, 1e-6);
    EXPECT_NEAR(tilted.y, -0.1, 1e-6);
    // Landscape right reads the same physical tilt as landscape left.
    const auto right = reading({-0.2f, 0.1f, 0}, 4, 80, S, {0.05f, 0, 0, 0});
    EXPECT_NEAR(right.x, tilted.x, 1e-6);
    EXPECT_NEAR(right.dx, tilted.dx, 1e-4);
    // Beyond the rim: held on it, the distance not held, the indicator transparent at twice the travel.
    const auto far = reading({0, 0, 0}, 3, 80, S, {0, 0, 160, 0});
    EXPECT_NEAR(std::hypot(far.dx, far.dy), 80, 1e-4);
    EXPECT_NEAR(far.distance, 160, 1e-4);
    EXPECT_EQ(far.indicatorAlpha, 0);
    EXPECT_EQ(far.fx, 0);

    EXPECT_FLOAT_EQ(fold(1.0f), 1.0f);
    EXPECT_NEAR(fold(2.0f), kHalfTurn - 2, 1e-6);
    EXPECT_NEAR(fold(-2.0f), -(kHalfTurn - 2), 1e-6);
}

// Point offsets follow the bubble's scale, travel / sin S: from 90° to 30° they double (the ratio of
// the angles would have tripled them).
TEST(LevelTiltTest, SurfaceOffsetsRescaleByTheSines) {
    using SurfaceLevelGeometry::rescaledPointOffset;
    EXPECT_NEAR(rescaledPointOffset(10, float(kHalfTurn / 2), float(kHalfTurn / 6)), 20, 1e-4);
    EXPECT_NEAR(rescaledPointOffset(10, float(kHalfTurn / 2), float(kHalfTurn / 4)), 10 * std::sqrt(2.0), 1e-4);
    // The offset keeps the bubble's calibrated place after the change.
    const float oldS = float(kHalfTurn / 2), newS = float(kHalfTurn / 9);
    const LevelAngles tilt{0.1f, 0, 0};
    const auto before = SurfaceLevelGeometry::reading(tilt, 3, 80, oldS, {});
    const auto after = SurfaceLevelGeometry::reading(tilt, 3, 80, newS,
                                                     {0, 0, rescaledPointOffset(-before.fx, oldS, newS), 0});
    EXPECT_NEAR(after.dx, 0, 1e-3);
}

} // namespace
