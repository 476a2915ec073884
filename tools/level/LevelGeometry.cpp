/*
 * Computes where each level's bubble stands and what its read-out says. The spirit level chooses
 * flat or edge mode from angle2, then picks a raw angle and a calibration slot for landscape 3 or
 * 4. It adds the offset, wraps the sum into (−π, π] and turns it into a displacement scaled by
 * scaleFor and held at the tube's ends. The surface level builds a whole Reading from the three
 * angles: it remaps them per orientation, scales sines into points, adds the point offsets and
 * holds the result on the rim.
 */
#include "tools/level/LevelGeometry.h"

#include <algorithm>
#include <cmath>

#include "common/AccelerometerCore.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr float kQuarterTurn = 0.7853982f;

// K = travel / sin S; a sensitivity whose sine is 0 (or not a number) would put every tilt at the
// end: the default quarter turn's scale is used instead.
double scaleFor(double travel, float sensitivity) {
    const double sine = std::sin(double(sensitivity));
    if (!std::isfinite(sine) || std::abs(sine) < 1e-6)
        return travel;
    return float(travel / sine);
}
} // namespace

namespace SpiritLevelGeometry {

bool isFlatMode(float angle2) {
    // The boundary itself counts as edge mode: 0.5 rad is flat, while 1.0 rad and exactly π/4 are
    // edge.
    return std::abs(double(angle2)) < kPi / 4;
}

float displayAngle(const LevelAngles& angles, int orientation) {
    const bool flat = isFlatMode(angles.angle2);
    switch (orientation) {
    case 3:
        return flat ? angles.angle1 : AccelerometerCore::rotateAngle(angles.angle3, 3);
    case 4:
        return flat ? -angles.angle1 : AccelerometerCore::rotateAngle(angles.angle3, 4);
    default:
        return 0;
    }
}

// These slots match the settings' slot order: landscape left and right on an edge are 2 and 3, and
// flat are 4 and 5.
int calibrationSlot(int orientation, float angle2) {
    const bool flat = isFlatMode(angle2);
    if (orientation == 3)
        return flat ? 4 : 2;
    if (orientation == 4)
        return flat ? 5 : 3;
    return -1;
}

float shownAngle(float raw, float offset) {
    // An offset taken at one end and a reading at the other add up beyond half a turn: the read-out
    // shows the same tilt the short way round.
    double a = std::remainder(double(raw) + double(offset), 2 * kPi);
    // std::remainder can return exactly −π, so that value is moved to π to keep the range
    // half-open; 3.0 + 0.5 gives 3.5 − 2π ≈ −2.78.
    if (a <= -kPi)
        a += 2 * kPi;
    return float(a);
}

double displacement(double travel, float sensitivity, float shown) {
    const double w = float(scaleFor(travel, sensitivity) * std::sin(double(shown)));
    // With travel 100, S = π/6 (K = 200) and θ = 0.6, w ≈ 112.9, so the bubble is held at 100.
    if (std::abs(w) <= travel)
        return w;
    return w < 0 ? -travel : travel;
}

} // namespace SpiritLevelGeometry

namespace SurfaceLevelGeometry {

float fold(float x) {
    const double v = x;
    if (std::abs(v) <= kPi / 2)
        return x;
    // 2.0 folds to π − 2 ≈ 1.14, and −2.0 folds to −1.14.
    return float((v < 0 ? -1 : 1) * (kPi - std::abs(v)));
}

Reading reading(const LevelAngles& angles, int orientation, double travel, float sensitivity,
                const Offsets& offsets) {
    float a1 = angles.angle1, a2 = angles.angle2, a3 = angles.angle3;
    // Orientation 3 only rotates angle3, while orientation 4 also flips angles 1 and 2; any other
    // orientation keeps the raw angles.
    if (orientation == 3) {
        a3 = AccelerometerCore::rotateAngle(a3, 3);
    } else if (orientation == 4) {
        a1 = AccelerometerCore::flipAngle(a1);
        a2 = AccelerometerCore::flipAngle(a2);
        a3 = AccelerometerCore::rotateAngle(a3, 4);
    }
    const double K = scaleFor(travel, sensitivity);
    Reading r;
    double G, D;
    // Past the threshold this axis reads the rotated roll angle instead, and offsets.angleY is not
    // added in this branch.
    if (std::abs(a1) > kQuarterTurn) {
        const float g = AccelerometerCore::rotateAngle(a3, 3);
        D = -K * std::sin(double(g));
        r.y = -fold(g);
    } else {
        r.y = a2 + offsets.angleY;
        D = K * std::sin(double(a2));
    }
    if (std::abs(a2) > kQuarterTurn) {
        const float i = AccelerometerCore::rotateAngle(a3, 1);
        G = K * std::sin(double(i));
        r.x = fold(i);
    } else {
        r.x = a1 + offsets.angleX;
        G = K * std::sin(double(a1));
    }
    // fx and fy are kept before the point offsets so that calibration can take them off.
    r.fx = float(G);
    r.fy = float(D);
    G += offsets.pointX;
    D += offsets.pointY;
    const double J = std::sqrt(G * G + D * D);
    if (J > travel) {
        const double theta = std::atan2(G, D);
        // Because sin θ = G/J and cos θ = D/J, the point is pulled onto the rim along its own
        // direction: G 300, D 400, travel 100 gives J 500 and (60, 80).
        G = travel * (G < 0 ? -1 : 1) * std::abs(std::sin(theta));
        D = travel * (D < 0 ? -1 : 1) * std::abs(std::cos(theta));
    }
    r.dx = float(G);
    r.dy = float(D);
    r.distance = float(J);
    // J = 25 with travel 100 gives an alpha of 0.75, and any J at or beyond travel gives 0.
    r.indicatorAlpha = travel > 0 ? float(std::max(0.0, 1 - J / travel)) : 0.f;
    return r;
}

float rescaledPointOffset(float offset, float oldSensitivity, float newSensitivity) {
    const double from = std::sin(double(oldSensitivity)), to = std::sin(double(newSensitivity));
    if (!std::isfinite(from) || !std::isfinite(to) || std::abs(to) < 1e-6)
        return offset;
    // Offset 10 moving from S = π/2 to S = π/6 becomes 20, which keeps the same tilt.
    return float(offset * from / to);
}

} // namespace SurfaceLevelGeometry
