/*
 * Checks the protractor's model functions against worked numbers. It covers turning a touch point
 * into an angle on the upper half circle, and holding angles between 0 and π. It also covers each
 * unit code's texts, conversions, tick steps and snap steps, finding the step line a moving angle
 * has crossed, keypad entry within each unit's digits, and reducing fractions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/protractor/ProtractorModel.h"

namespace {

// Expected angles use the model's own π constant, so no rounding gap opens between test and model.
constexpr double kPi = kProtractorPi;

// Angles run from 0 at the baseline's left end, over the top, to π at its right end. Points below
// the baseline go to the nearer end, and the centre itself gives π/2.
TEST(ProtractorAngle, TouchPointsOnTheHalfCircle) {
    // A 568 x 320 view: the centre at (284, 320).
    struct Case {
        graphics::Point point;
        double angle;
    } cases[] = {
        {{0, 320}, 0},             // baseline, left end
        {{568, 320}, kPi},         // baseline, right end
        {{284, 0}, kPi / 2},       // straight up
        {{184, 220}, kPi / 4},     // up and to the left
        {{384, 220}, 3 * kPi / 4}, // up and to the right
        {{284, 320}, kPi / 2},     // the exact centre: a number, straight up
        {{100, 400}, 0},           // below the baseline, left: its left end
        {{500, 400}, kPi},         // below the baseline, right: its right end
        {{284, 400}, kPi / 2},     // below the centre
    };
    for (const Case& c : cases) {
        const double a = protractor::angleFromPoint(c.point, 568, 320);
        EXPECT_FALSE(std::isnan(a));
        EXPECT_NEAR(a, c.angle, 1e-6) << c.point.x << "," << c.point.y;
    }
    // NaN becomes π/2 and values outside 0 to π are held at the nearer end, so 4 reads "180.0" and
    // −1e−7 reads "0.0".
    EXPECT_DOUBLE_EQ(protractor::clampAngle(std::nan("")), kPi / 2);
    EXPECT_DOUBLE_EQ(protractor::clampAngle(-0.3), 0);
    EXPECT_NEAR(protractor::clampAngle(4), kPi, 1e-6);
    EXPECT_EQ(protractor::valueText(0, protractor::clampAngle(4)), "180.0");
    EXPECT_EQ(protractor::valueText(0, protractor::clampAngle(-1e-7)), "0.0");
}

// Unit codes 0, 1, 2 and 4 are degrees, radians, grads and revolutions, and the cycle skips 3. One
// radian shows as 57.3, 1.00, 63.7 and 0.16.
TEST(ProtractorAngle, UnitsStepsAndTexts) {
    struct Case {
        int unit;
        const char* symbol;
        const char* value; // of 1 radian
        int next;
        double tick;
    } cases[] = {
        {0, "~", "57.3", 1, 5},          {1, "rad", "1.00", 2, 0.01}, {2, "grad", "63.7", 4, 5},
        {4, "rev", "0.16", 0, 1.0 / 36}, {3, "~", "57.3", 1, 5}, // a slope code from a damaged file reads as
                                                                 // degrees
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(protractor::unitText(c.unit), c.symbol);
        EXPECT_EQ(protractor::valueText(c.unit, 1), c.value);
        EXPECT_EQ(protractor::nextUnit(c.unit), c.next);
        EXPECT_DOUBLE_EQ(protractor::tickStep(c.unit), c.tick);
        EXPECT_NEAR(protractor::fromUnit(c.unit, protractor::toUnit(c.unit, 1)), 1, 1e-12);
    }
    EXPECT_DOUBLE_EQ(protractor::snapStep(4, 0), 1.0 / 36);
    EXPECT_DOUBLE_EQ(protractor::snapStep(1, 2), 0.1);
    EXPECT_DOUBLE_EQ(protractor::snapStep(0, 99), 10);
    EXPECT_DOUBLE_EQ(protractor::snapStep(2, -4), 1);
}

TEST(ProtractorAngle, SnappingMovesFromLineToLine) {
    // Degrees, step 5, the last crossing at 10.
    double last = 10;
    // stepCrossed gives the step line passed between the last crossing and the new angle, or
    // nothing. The caller keeps `last` itself, and landing exactly on 10 counts as reaching that
    // line.
    EXPECT_EQ(protractor::stepCrossed(14.9, last, 5), std::nullopt);
    auto up = protractor::stepCrossed(15.2, last, 5);
    ASSERT_TRUE(up);
    EXPECT_DOUBLE_EQ(*up, 15);
    last = 15.2;
    auto down = protractor::stepCrossed(14, last, 5);
    ASSERT_TRUE(down);
    EXPECT_DOUBLE_EQ(*down, 15);
    last = 14;
    EXPECT_DOUBLE_EQ(*protractor::stepCrossed(10, last, 5), 10);
    // A revolution step of 1/36 is ten degrees.
    const double line = *protractor::stepCrossed(protractor::toUnit(4, 0.4), 0, 1.0 / 36);
    EXPECT_NEAR(protractor::fromUnit(4, line) * 180 / kPi, 20, 1e-9);
}

// The first key replaces the shown text, and keys past a unit's digits are ignored: "1805" stops
// at "180", radians keep two decimals, a second point and a leading zero are dropped. The typed
// value is then held in range, so 180.5 degrees gives 180 and "3.20" rad gives 3.14.
TEST(ProtractorEntry, KeysFollowTheUnitsLimits) {
    struct Case {
        int unit;
        const char* shown;
        std::vector<const char*> keys;
        const char* text;
        double degrees; // after Done
    } cases[] = {
        {0, "90.0", {"1", "8", "0", "5"}, "180", 180},
        {0, "90.0", {"1", "8", "0", "5", ".", "5"}, "180.5", 180},
        {1, "1.57", {"3", "2", ".", "2", "0", "1"}, "3.20", 3.14 * 180 / kPi},
        {4, "0.25", {".", "2", "5", "0", "1"}, "0.250", 90},
        {0, "90.0", {"4", "5"}, "45", 45},
        {0, "90.0", {".", "."}, "0.", 0},
        {2, "100.0", {"0", "7"}, "7", 7 * 0.9},
    };
    for (const Case& c : cases) {
        std::string text = c.shown;
        bool first = true;
        for (const char* key : c.keys)
            protractor::appendKey(text, first, key, c.unit);
        EXPECT_EQ(text, c.text);
        EXPECT_NEAR(protractor::typedAngle(text, c.unit) * 180 / kPi, c.degrees, 1e-4) << c.text;
    }
    EXPECT_DOUBLE_EQ(protractor::typedAngle("", 0), 0);
}

TEST(ProtractorScale, FractionsReduce) {
    struct Case {
        int n, d, rn, rd;
    } cases[] = {{8, 288, 1, 36}, {72, 288, 1, 4}, {136, 288, 17, 36}, {0, 5, 0, 1}, {-6, 9, -2, 3}};
    for (const Case& c : cases) {
        int n = c.n, d = c.d;
        protractor::reduceFraction(n, d);
        EXPECT_EQ(n, c.rn);
        EXPECT_EQ(d, c.rd);
    }
    EXPECT_EQ(protractor::gcd(0, 0), 0);
    EXPECT_EQ(protractor::gcd(0, 7), 7);
}

} // namespace
