/*
 * Turns an altitude in metres into what the altimeter shows: the whole number in metres or feet,
 * the read-out texts, the unit word, the dial's decade, and the hand's angle and turn. The
 * functions keep no state. The screen calls nativeAltitude first, passes its result to decade and
 * handAngle, and gives handAngle the scale that decade returned.
 */
#include "tools/altimeter/AltimeterModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/Localization.h"

namespace AltimeterModel {

int nativeAltitude(double metres, int system) {
    // System 1 is feet; any other value is treated as metres.
    const double shown = system == 1 ? metres * kFeetPerMetre : metres;
    if (!std::isfinite(shown))
        return 0;
    // Clamping to about ±2e9 keeps the truncated value inside int. For example, 1.9 m becomes 6.23
    // ft, which truncates to 6.
    return int(std::trunc(std::clamp(shown, -2.0e9, 2.0e9)));
}

std::string altitudeText(std::optional<double> metres, int system) {
    if (!metres)
        return "N/A";
    return std::to_string(nativeAltitude(*metres, system));
}

std::string accuracyText(std::optional<double> metres, int system) {
    if (!metres)
        return "N/A";
    return "`" + std::to_string(std::abs(nativeAltitude(*metres, system)));
}

std::string unitWord(int system, int shownAltitude) {
    // Zero and every negative altitude count as singular, so -50 gives "METER".
    const bool singular = shownAltitude < 2;
    const char* key = system == 1 ? (singular ? "Foot" : "Feet") : (singular ? "Meter" : "Meters");
    std::string word = foundation::localizedString(key);
    for (char& c : word)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return word;
}

Decade decade(int nativeAltitude) {
    // Widening to long long before llabs keeps the magnitude of INT_MIN representable.
    const long long n = std::llabs(static_cast<long long>(nativeAltitude));
    if (n < 10)
        return {1, 74.88};
    if (n < 100)
        return {10, 56.16};
    if (n < 1000)
        return {100, 37.44};
    if (n < 10000)
        return {1000, 18.72};
    if (n < 100000)
        return {10000, 0};
    if (n < 1000000)
        return {100000, 0};
    return {1, 0};
}

double handAngle(int nativeAltitude, int scale) {
    const float n = float(std::llabs(static_cast<long long>(nativeAltitude)));
    // With scale 1000, 12345 gives 12.345 × 36 = 444.42, which fmod reduces to 84.42 degrees.
    return std::fmod(n / float(scale) * 36.0f, 360.0f);
}

double handTurn(double from, double to, bool clockwise) {
    // From 350 to 10 clockwise: -340 + 360 = 20. From 10 to 350 counter-clockwise: 340 - 360 =
    // -20. Equal angles give 0.
    double c = to - from;
    if (from > to && clockwise)
        c += 360;
    if (from < to && !clockwise)
        c -= 360;
    return c;
}

} // namespace AltimeterModel
