#pragma once
// The protractor's arithmetic, apart from its screen: the angle of a touch about the centre of the
// bottom edge, drags held to the half circle, the steps that ticks and snapping follow in each unit,
// the read-out texts, the rules of typing an angle, and the fractions of the revolution scale.
// Angles are radians: 0 along the baseline to the left, pi/2 straight up, pi along it to the right.

#include <optional>
#include <string>

#include "common/SettingsKeys.h"
#include "common/TypedSettings.h"
#include "platform/graphics/Geometry.h"

inline constexpr double kProtractorPi = 3.14159265358979323846;

// The protractor's settings; the settings file is outside input, so every index is held to its table
// and the stored angle to the half circle.
inline constexpr FloatSetting kProtractorAngle{kProtractorLastAngle, 0, kProtractorPi, kProtractorPi / 2};
inline constexpr BoolSetting kProtractorShowHandLine{kSettingProtractorShowHandLine, true};
inline constexpr BoolSetting kProtractorSnapEnable{kSettingProtractorSnapEnable, false};
inline constexpr IntSetting kProtractorUnitToSnap{kSettingProtractorUnitToSnap, 0, 4, 0};
inline constexpr IntSetting kProtractorPrimaryUnit{kSettingProtractorPrimaryUnit, 0, 4, 0};
inline constexpr IntSetting kProtractorSecondaryUnit{kSettingProtractorSecondaryUnit, 0, 4, 1};
// The snap index of each unit's row (degree, radian, gradian, revolution).
inline constexpr IntSetting kProtractorSnapKeys[4] = {
    {kSettingProtractorDegreeSnap, 0, 2, 0},
    {kSettingProtractorRadianSnap, 0, 2, 0},
    {kSettingProtractorGradianSnap, 0, 2, 0},
    {kSettingProtractorRevolutionSnap, 0, 2, 0},
};

namespace protractor {

// The units the protractor shows: AngleUnit 0 degree, 1 radian, 2 gradian, 4 revolution. Any other
// stored code (3, slope, has no place on a half circle) reads as degrees.
int validUnit(int unit);
// The row of a unit in the step tables: its code, revolution the fourth.
int unitRow(int unit);
// Tapping a unit symbol: degree, radian, gradian, revolution, degree.
int nextUnit(int unit);

// The angle of a point about the middle of the bottom edge of a W x H view, on the half circle;
// points below the baseline count as on it, and the centre itself as straight up.
double angleFromPoint(graphics::Point point, double width, double height);
double clampAngle(double radians);

double toUnit(int unit, double radians);
double fromUnit(int unit, double value);
double snapStep(int unit, int index);
double tickStep(int unit);
// The last step line reached going from oldValue to newValue, when one was passed (in the unit).
std::optional<double> stepCrossed(double newValue, double oldValue, double step);

// The read-out: the symbol ("~" for degrees, "rad", "grad", "rev") and the value's text.
const char* unitText(int unit);
std::string valueText(int unit, double radians);

// Applies one key to the text being typed, under the unit's limits; false when it was ignored.
bool appendKey(std::string& text, bool& firstInput, const std::string& key, int unit);
// The typed text as an angle: its leading number held to the unit's range, in radians.
double typedAngle(const std::string& text, int unit);

// The greatest common divisor of the absolute values (their sum when either is 0), and a fraction
// reduced by it.
int gcd(int a, int b);
void reduceFraction(int& numerator, int& denominator);

} // namespace protractor
