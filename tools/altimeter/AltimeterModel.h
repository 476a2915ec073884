#pragma once
// The altimeter's numbers apart from its screen: metres or feet, the read-out texts, the dial's
// decade and the hand's angle within it, and the hand's turn in the direction of the climb.

#include <optional>
#include <string>

#include "common/SettingsKeys.h"
#include "common/TypedSettings.h"

// 0 metres, 1 feet.
inline constexpr IntSetting kAltimeterMeasurementSystem{kSettingAltimeterMeasurementSystem, 0, 1, 0};

namespace AltimeterModel {

inline constexpr double kFeetPerMetre = 3.28083989501;

// The altitude in the system, truncated towards zero after the conversion (so 1.9 m is 6 ft).
int nativeAltitude(double metres, int system);
// "N/A" without a valid altitude, else the native altitude.
std::string altitudeText(std::optional<double> metres, int system);
// "N/A" without a valid accuracy, else a backquote and the accuracy in the system ("`16").
std::string accuracyText(std::optional<double> metres, int system);
// The unit word of the system shown, upper-cased: singular below 2 of the number shown, else plural.
std::string unitWord(int system, int shownAltitude);

struct Decade {
    // 1, 10, ..., 100000.
    int scale;
    // The scaler's turn, degrees.
    double scalerAngle;
};
// The decade of a native altitude (its magnitude); a million and more shows on the ones.
Decade decade(int nativeAltitude);
// The hand's angle within the decade, degrees in [0, 360): a turn is ten units of the decade.
double handAngle(int nativeAltitude, int scale);
// The turn from `from` to `to` (degrees in [0, 360)) the hand takes: clockwise while climbing, else
// counter-clockwise.
double handTurn(double from, double to, bool clockwise);

} // namespace AltimeterModel
