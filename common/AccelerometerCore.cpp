#include "common/AccelerometerCore.h"

#include <cmath>

#include "common/AngleConversions.h"

namespace {
constexpr double kTwoPi = 2.0 * kAnglePi;
}

float AccelerometerCore::validateAngle(float x) {
    double v = x;
    if (v < 0) {
        double y = -kAnglePi / 2 - v;
        return float(y < 0 ? y + kTwoPi : y);
    }
    if (v > 0)
        return float(3 * kAnglePi / 2 - v);
    // Exactly 0 (either sign) takes the value its neighbours approach from both sides, so that a
    // sensor that reads an exact 0 (a recording, a device standing on its edge) does not jump by
    // three quarters of a turn. A non-number stays as it is.
    if (v == 0)
        return float(3 * kAnglePi / 2);
    return x;
}

float AccelerometerCore::reverseAngle(float x) {
    return float(kTwoPi - double(x));
}

float AccelerometerCore::to180(float x) {
    return double(x) <= kAnglePi ? x : float(double(x) - kTwoPi);
}

float AccelerometerCore::rotateAngle(float x, unsigned direction) {
    double v = x;
    switch (direction) {
    case 1:
        return x;
    case 2:
        return float(v >= 0 ? v - kAnglePi : v + kAnglePi);
    case 3:
        return float(v >= -kAnglePi && v <= -kAnglePi / 2 ? v + 3 * kAnglePi / 2 : v - kAnglePi / 2);
    case 4:
        return float(v >= kAnglePi / 2 && v <= kAnglePi ? v - 3 * kAnglePi / 2 : v + kAnglePi / 2);
    default:
        return 0;
    }
}

float AccelerometerCore::rotate360Angle(float a, float b) {
    float d = a - b;
    if (d < 0)
        d = float(double(d) + kTwoPi);
    double v = d;
    return float(v - kTwoPi * std::floor(v / kTwoPi));
}

float AccelerometerCore::flipAngle(float x) {
    return -x;
}
