/*
 * Converts kilopascals into the chosen unit and maps values onto the dial. In every row the first
 * label is the lowest value and first plus step times divisions is the highest, so each label's
 * faceAngle equals 270 plus the needleAngle of its value.
 */
#include "tools/barometer/BarometerUnits.h"

#include <algorithm>
#include <cstdio>

namespace {

const BarometerUnit kUnits[BarometerUnits::kCount] = {
    {"hPa", 10.0f, "%.2f", 960, 1080, 960, 10, 12, "%.0f"},
    {"mbar", 10.0f, "%.2f", 960, 1080, 960, 10, 12, "%.0f"},
    {"mmHg", 7.500617f, "%.2f", 720, 820, 720, 10, 10, "%.0f"},
    {"Torr", 7.500617f, "%.2f", 720, 820, 720, 10, 10, "%.0f"},
    {"psi", 0.14503789f, "%.2f", 13, 16, 13, 0.5f, 6, "%.1f"},
    {"atm", 0.009869233f, "%.3f", 0.9, 1.1, 0.9f, 0.02f, 10, "%.2f"},
    {"inHg", 0.2953f, "%.2f", 28, 32, 28, 0.5f, 8, "%.1f"},
};

} // namespace

namespace BarometerUnits {

// Clamping means -3 reads as hPa and 9 reads as inHg.
const BarometerUnit& unit(int code) {
    return kUnits[std::clamp(code, 0, kCount - 1)];
}

// The product is taken in single precision and then widened: 101.325 kPa in hPa comes out near
// 1013.25.
double nativePressure(double kilopascals, int code) {
    return float(kilopascals) * unit(code).factor;
}

std::string readout(double kilopascals, int code) {
    // The test is written this way so that NaN and the screen's -1 for an unknown pressure both
    // fail it.
    if (!(kilopascals > 0))
        return "N/A";
    char text[48];
    std::snprintf(text, sizeof text, unit(code).readoutFormat, nativePressure(kilopascals, code));
    return text;
}

double needleAngle(double value, int code) {
    const BarometerUnit& u = unit(code);
    const double mid = (u.lowest + u.highest) / 2;
    // For hPa, mid is 1020 and 120/60 gives 2 degrees per hPa, so 1013.25 gives -13.5; a value of
    // 900 is first held at 960 and gives -120.
    return 120 / (u.highest - mid) * (std::clamp(value, u.lowest, u.highest) - mid);
}

double faceAngle(int division, int divisions) {
    return 150 + division * 240.0 / divisions;
}

} // namespace BarometerUnits
