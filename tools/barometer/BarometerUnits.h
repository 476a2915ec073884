#pragma once
// The barometer's seven units and its dial: the factor from kilopascals, the read-out's format, the
// range the needle and the face span, and the face's scale. The needle's angle for a value and the
// face's tick angles come from here alike, so the needle points at the number it reads.

#include <string>

#include "common/SettingsKeys.h"
#include "common/TypedSettings.h"

// 0 hPa, 1 mbar, 2 mmHg, 3 Torr, 4 psi, 5 atm, 6 inHg.
inline constexpr IntSetting kBarometerUnit{kSettingBarometerUnit, 0, 6, 1};

struct BarometerUnit {
    const char* name;
    // From kilopascals, single precision.
    float factor;
    const char* readoutFormat;
    // The needle's and the face's range.
    double lowest, highest;
    // The face: its first label, the step between labels, the number of major divisions and the
    // labels' format.
    float first, step;
    int divisions;
    const char* labelFormat;
};

namespace BarometerUnits {

inline constexpr int kCount = 7;
// The unit of a code; a code outside 0 to 6 is held at the nearer end.
const BarometerUnit& unit(int code);
// The pressure in the unit.
double nativePressure(double kilopascals, int code);
// The read-out: the value in the unit, or "N/A" while no pressure is known (not above 0).
std::string readout(double kilopascals, int code);
// The needle's turn from upright, degrees clockwise: -120 at the unit's lowest, 0 in the middle, +120
// at its highest, held there beyond.
double needleAngle(double value, int code);
// Angle of the face's major division i, degrees clockwise from the right (150 at the lowest, 270
// straight up, 390 at the highest).
double faceAngle(int division, int divisions);

} // namespace BarometerUnits
