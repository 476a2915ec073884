// Angle conversions, re-basing and read-out texts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "common/AccelerometerCore.h"
#include "common/AngleConversions.h"
#include "common/Converter.h"

namespace {

// Pi is written out here, and its float copy is used wherever a function under test takes a float.
constexpr double kPi = 3.141592653589793;
constexpr float kPiF = float(kPi);

// Each case is a name for the failure message, a deferred call returning float, and the expected
// value in double, so every case goes through one loop.
struct FloatCase {
    const char* name;
    std::function<float()> compute;
    double expected;
};

// For the validateAngle cases, the expected values fit 3π/2 minus the angle, wrapped into [0, 2π).
// For example, -2 gives 3π/2 + 2 ≈ 6.71, which is past 2π, so it becomes 2 - π/2 ≈ 0.43. For
// rotate360Angle, the difference of its two arguments is wrapped into [0, 2π), even across several
// turns: 13 - 0 becomes 13 - 4π.
TEST(AngleTest, ConversionsAndRebasing) {
    // For rotateAngle, direction 1 keeps the angle and directions 2 to 4 shift it by π or π/2 with
    // wrapping. The directions 0 and 5 give 0.
    const FloatCase cases[] = {
        {"degrees of pi", [] { return radiansToDegrees(kPiF); }, 180.0},
        {"radians of 90 degrees", [] { return degreesToRadians(90); }, kPi / 2},
        {"gradians of pi/2", [] { return radiansToGradians(kPiF / 2); }, 100.0},
        {"radians of 400 gradians", [] { return gradiansToRadians(400); }, 2 * kPi},
        {"revolutions of 2 pi", [] { return radiansToRevolutions(2 * kPiF); }, 1.0},
        {"radians of half a turn", [] { return revolutionsToRadians(0.5f); }, kPi},
        {"validate 0", [] { return AccelerometerCore::validateAngle(0); }, 3 * kPi / 2},
        {"validate -0", [] { return AccelerometerCore::validateAngle(-0.0f); }, 3 * kPi / 2},
        {"validate 1e-7", [] { return AccelerometerCore::validateAngle(1e-7f); }, 3 * kPi / 2},
        {"validate 0.1", [] { return AccelerometerCore::validateAngle(0.1f); }, 3 * kPi / 2 - 0.1},
        {"validate -0.1", [] { return AccelerometerCore::validateAngle(-0.1f); }, -kPi / 2 + 0.1 + 2 * kPi},
        {"validate -pi", [] { return AccelerometerCore::validateAngle(-kPiF); }, kPi / 2},
        {"validate -2", [] { return AccelerometerCore::validateAngle(-2); }, 2 - kPi / 2},
        {"reverse 1", [] { return AccelerometerCore::reverseAngle(1); }, 2 * kPi - 1},
        {"to180 of 3", [] { return AccelerometerCore::to180(3); }, 3.0},
        {"to180 of 4", [] { return AccelerometerCore::to180(4); }, 4 - 2 * kPi},
        {"rotate d1", [] { return AccelerometerCore::rotateAngle(0.7f, 1); }, 0.7},
        {"rotate d2 of 0", [] { return AccelerometerCore::rotateAngle(0, 2); }, -kPi},
        {"rotate d2 of -1", [] { return AccelerometerCore::rotateAngle(-1, 2); }, kPi - 1},
        {"rotate d3 inside", [] { return AccelerometerCore::rotateAngle(-2, 3); }, -2 + 3 * kPi / 2},
        {"rotate d3 outside", [] { return AccelerometerCore::rotateAngle(1, 3); }, 1 - kPi / 2},
        {"rotate d4 inside", [] { return AccelerometerCore::rotateAngle(2, 4); }, 2 - 3 * kPi / 2},
        {"rotate d4 outside", [] { return AccelerometerCore::rotateAngle(-1, 4); }, -1 + kPi / 2},
        {"rotate d0", [] { return AccelerometerCore::rotateAngle(1, 0); }, 0.0},
        {"rotate d5", [] { return AccelerometerCore::rotateAngle(1, 5); }, 0.0},
        {"wrap 0.5 - 1", [] { return AccelerometerCore::rotate360Angle(0.5f, 1.0f); }, 2 * kPi - 0.5},
        {"wrap 7 - 0", [] { return AccelerometerCore::rotate360Angle(7, 0); }, 7 - 2 * kPi},
        {"wrap 13 - 0", [] { return AccelerometerCore::rotate360Angle(13, 0); }, 13 - 4 * kPi},
        {"wrap -7 - 0", [] { return AccelerometerCore::rotate360Angle(-7, 0); }, 4 * kPi - 7},
    };
    // The 2e-6 tolerance allows for float arithmetic being checked against double expectations
    // near 2π.
    for (const auto& c : cases)
        EXPECT_NEAR(c.compute(), c.expected, 2e-6) << c.name;
}

// flipAngle(0) must give negative zero, which the sign bit shows and == cannot. A NaN passed to
// validateAngle comes back as NaN.
TEST(AngleTest, FlipKeepsTheSignOfZero) {
    EXPECT_TRUE(std::signbit(AccelerometerCore::flipAngle(0)));
    EXPECT_EQ(AccelerometerCore::flipAngle(1.5f), -1.5f);
    EXPECT_TRUE(std::isnan(AccelerometerCore::validateAngle(NAN)));
}

// Like FloatCase, but the call returns the text and the expected text is a C string.
struct TextCase {
    const char* name;
    std::function<std::string()> compute;
    const char* expected;
};

// The read-outs round as printf does, halves and all, over the whole range of their angles.
TEST(AngleTest, ReadOutTextsRoundAsPrintfDoes) {
    // Each float is widened to double before printing, so printf sees the float's exact value and
    // rounds it as the converter must.
    auto printed = [](const char* pattern, double v) {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, pattern, v);
        std::string text = buffer;
        return text;
    };
    // There are 80001 angles spaced 0.0000785 apart, covering about -3.14 to 3.14 radians. ASSERT
    // stops at the first mismatch rather than flooding the output.
    for (int i = -40000; i <= 40000; ++i) {
        const float x = float(i) * 0.0000785f;
        std::string one = printed("%.1f", double(x));
        // A result with no non-zero digit, such as "-0.0", is expected as "0.0" for radians.
        // Revolutions keep the minus, so their expected text is left as printf gives it.
        if (one.find_first_of("123456789") == std::string::npos)
            one = "0.0";
        ASSERT_EQ(Converter::getRadianFromRadian(x), one) << x;
        ASSERT_EQ(Converter::getRevolutionFromRadian(x), printed("%.2f", double(radiansToRevolutions(x))))
            << x;
    }
    // These sit on or near a half at one decimal, or are far outside the loop's range, such as
    // 1e20 and -123456.75.
    for (const double v : {0.25, 0.35, -0.05, 0.05, 1e20, -123456.75})
        EXPECT_EQ(Converter::getRadianFromRadian(float(v)), printed("%.1f", double(float(v)))) << v;
}

TEST(AngleTest, ReadOutTexts) {
    // Tiny negative angles read "0.0" in degrees, gradians and slope. A slope of π/4 is 100.0
    // because its tangent is 1.
    const TextCase cases[] = {
        {"tiny negative degrees", [] { return Converter::getDegreeFromRadian(-0.0001f); }, "0.0"},
        {"pi in degrees", [] { return Converter::getDegreeFromRadian(kPiF); }, "180.0"},
        {"-pi/4 in degrees", [] { return Converter::getDegreeFromRadian(-kPiF / 4); }, "-45.0"},
        {"negative zero radians", [] { return Converter::getRadianFromRadian(-0.0f); }, "0.0"},
        {"radians", [] { return Converter::getRadianFromRadian(-1.26f); }, "-1.3"},
        {"gradians", [] { return Converter::getGradFromRadian(kPiF / 2); }, "100.0"},
        {"tiny negative gradians", [] { return Converter::getGradFromRadian(-0.0001f); }, "0.0"},
        {"slope of pi/4", [] { return Converter::getSlopeFromRadian(kPiF / 4); }, "100.0"},
        {"tiny negative slope", [] { return Converter::getSlopeFromRadian(-0.0001f); }, "0.0"},
        {"revolutions keep the minus", [] { return Converter::getRevolutionFromRadian(-0.0001f); }, "-0.00"},
        {"half a turn", [] { return Converter::getRevolutionFromRadian(kPiF); }, "0.50"},
        {"clock degrees", [] { return Converter::getClockDegreeFromRadian(degreesToRadians(30.5f)); },
         "30\u00b0 30\u2032  0\u2033"},
    };
    // Clock degrees pad the seconds to two characters, so 0 seconds shows as " 0" after the
    // separating space.
    for (const auto& c : cases)
        EXPECT_EQ(c.compute(), c.expected) << c.name;
}

TEST(AngleTest, ClockSecondsThatRoundUpShowSixty) {
    // 10 degrees, 59 minutes and 59.8 seconds: the seconds round to 60 without carrying.
    float x = degreesToRadians(float(10.0 + 59.0 / 60.0 + 59.8 / 3600.0));
    // The text is also streamed on failure so the actual characters are visible beside the
    // expected ones.
    std::string text = Converter::getClockDegreeFromRadian(x);
    EXPECT_EQ(text, "10\u00b0 59\u2032  60\u2033") << text;
}

} // namespace
