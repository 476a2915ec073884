/*
 * Converts angles between radians and the four units the protractor shows, turns a touch into an
 * angle on the half circle, picks tick and snap steps from per-unit tables, formats the read-out
 * and applies typed keys under per-unit digit limits. Each function first folds any unit code
 * outside 0, 1, 2 and 4 to degrees through validUnit, so any stored int is accepted. unitRow maps
 * code 4 to row 3 so the four-row tables cover every valid unit. No state is kept between calls:
 * callers hold the typed text and its firstInput flag.
 */
#include "tools/protractor/ProtractorModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/CommonFunctions.h"

namespace protractor {

namespace {

// Rows follow unitRow (degree, radian, gradian, revolution) and columns the snap index 0 to 2, in
// the unit itself; the revolution row is 10, 20 and 30 degrees as fractions of a turn.
constexpr double kSnapSteps[4][3] = {
    {1, 5, 10},
    {0.01, 0.05, 0.1},
    {1, 5, 10},
    {1.0 / 36, 1.0 / 18, 1.0 / 12},
};
// The spacing of the minor ticks in each row, in that row's unit.
constexpr double kTickSteps[4] = {5, 0.01, 5, 1.0 / 36};

// Digits allowed before and after the decimal point while typing, and the largest typed value
// accepted, in the unit.
struct EntryLimits {
    int before;
    int after;
    double highest;
};
// Radians allow one digit and two decimals up to 3.14, gradians three and one up to 200,
// revolutions one and three up to 0.5, and degrees three and one up to 180.
EntryLimits entryLimits(int unit) {
    switch (validUnit(unit)) {
    case 1:
        return {1, 2, 3.14};
    case 2:
        return {3, 1, 200};
    case 4:
        return {1, 3, 0.5};
    default:
        return {3, 1, 180};
    }
}

// "%.1f" of the value as a float, with a zero that never shows its sign.
std::string oneDecimal(double value) {
    // Rounding through float first keeps the text in step with a float value; a result such as
    // "-0.0" has no nonzero digit and becomes "0.0".
    std::string text = fixedDecimals(double(float(value)), 1);
    if (text.find_first_of("123456789") == std::string::npos)
        return "0.0";
    return text;
}

} // namespace

int validUnit(int unit) {
    return unit == 0 || unit == 1 || unit == 2 || unit == 4 ? unit : 0;
}

int unitRow(int unit) {
    const int u = validUnit(unit);
    return u == 4 ? 3 : u;
}

int nextUnit(int unit) {
    switch (validUnit(unit)) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 4;
    default:
        return 0;
    }
}

// NaN becomes straight up; the upper bound is pi rounded to float, not the double constant.
double clampAngle(double radians) {
    if (std::isnan(radians))
        return kProtractorPi / 2;
    return std::clamp(radians, 0.0, double(float(kProtractorPi)));
}

// With W=200 and H=100, the point (150, 100) gives dx=50, dy=0 and atan2(0, -50)=pi; the point
// (100, 0) gives dx=0, dy=100 and pi/2.
double angleFromPoint(graphics::Point point, double width, double height) {
    const double dx = point.x - width / 2;
    const double dy = std::max(0.0, height - point.y);
    if (dx == 0 && dy == 0)
        return kProtractorPi / 2;
    return clampAngle(std::atan2(dy, -dx));
}

double toUnit(int unit, double radians) {
    switch (validUnit(unit)) {
    case 0:
        return radians * 180 / kProtractorPi;
    case 2:
        return radians * 200 / kProtractorPi;
    case 4:
        return radians * 0.5 / kProtractorPi;
    default:
        return radians;
    }
}

double fromUnit(int unit, double value) {
    switch (validUnit(unit)) {
    case 0:
        return value * kProtractorPi / 180;
    case 2:
        return value * kProtractorPi / 200;
    case 4:
        // The inverse of toUnit's radians*0.5/pi: 0.25 rev gives pi/2.
        return value * kProtractorPi * 2;
    default:
        return value;
    }
}

double snapStep(int unit, int index) {
    // Snap indexes outside 0 to 2 are clamped to the nearest end.
    return kSnapSteps[unitRow(unit)][std::clamp(index, 0, 2)];
}

double tickStep(int unit) {
    return kTickSteps[unitRow(unit)];
}

std::optional<double> stepCrossed(double newValue, double oldValue, double step) {
    // A zero, negative or NaN step never reports a crossing.
    if (!(step > 0))
        return std::nullopt;
    // Values a rounding error off a line count as on it (a typed 15 degrees is on the 15 line).
    const double q = newValue / step;
    const double nearest = std::round(q);
    const double onLine = std::abs(q - nearest) < 1e-6 ? nearest : q;
    if (newValue > oldValue) {
        const double line = std::floor(onLine) * step;
        if (line > oldValue + 1e-9)
            return line;
    } else if (newValue < oldValue) {
        const double line = std::ceil(onLine) * step;
        if (line < oldValue - 1e-9)
            return line;
    }
    return std::nullopt;
}

const char* unitText(int unit) {
    switch (validUnit(unit)) {
    case 1:
        return "rad";
    case 2:
        return "grad";
    case 4:
        return "rev";
    default:
        return "~";
    }
}

std::string valueText(int unit, double radians) {
    switch (validUnit(unit)) {
    case 1:
        return fixedDecimals(radians, 2);
    case 2:
        return oneDecimal(radians * 200 / kProtractorPi);
    case 4:
        return fixedDecimals(double(float(radians * 0.5 / kProtractorPi)), 2);
    default:
        return oneDecimal(radians * 180 / kProtractorPi);
    }
}

// Only a single digit or "." is accepted; on the first accepted key the shown text is cleared, so
// typing replaces the value instead of extending it.
bool appendKey(std::string& text, bool& firstInput, const std::string& key, int unit) {
    const bool digit = key.size() == 1 && key[0] >= '0' && key[0] <= '9';
    if (key != "." && !digit)
        return false;
    if (firstInput)
        text.clear();
    const EntryLimits limits = entryLimits(unit);
    const std::size_t point = text.find('.');
    if (key == ".") {
        // A point on empty text gives "0."; a second point is refused.
        if (text.empty())
            text = "0.";
        else if (point != std::string::npos)
            return false;
        else
            text += ".";
        firstInput = false;
        return true;
    }
    // A lone "0" is replaced by the next digit, so "0" then "5" gives "5", not "05".
    if (text == "0") {
        text = key;
    } else if (text.empty()) {
        text = key;
    } else if (point != std::string::npos) {
        // In degrees "12.5" refuses another digit, and "180" refuses a fourth digit before the
        // point.
        if (int(text.size() - point - 1) >= limits.after)
            return false;
        text += key;
    } else {
        if (int(text.size()) >= limits.before)
            return false;
        text += key;
    }
    firstInput = false;
    return true;
}

double typedAngle(const std::string& text, int unit) {
    // strtod reads only the leading number, so "12." gives 12; negative, infinite or NaN values
    // become 0 before the cap, and "180" in degrees becomes pi, then float pi.
    double value = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(value) || value < 0)
        value = 0;
    value = std::min(value, entryLimits(unit).highest);
    return clampAngle(fromUnit(unit, value));
}

// Euclid's algorithm on absolute values: gcd(36, 288) runs 36, 288 -> 288, 36 -> 36, 0 and returns
// 36.
int gcd(int a, int b) {
    a = std::abs(a);
    b = std::abs(b);
    if (a == 0 || b == 0)
        return a + b;
    while (b != 0) {
        const int r = a % b;
        a = b;
        b = r;
    }
    return a;
}

void reduceFraction(int& numerator, int& denominator) {
    const int d = gcd(numerator, denominator);
    // gcd is 0 only when both are 0; the fraction is then left as it is instead of dividing by
    // zero.
    if (d != 0) {
        numerator /= d;
        denominator /= d;
    }
}

} // namespace protractor
