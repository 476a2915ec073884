#pragma once
// Where the bubbles of the two levels stand and what their read-outs say, for the angles of
// LevelTiltFilter, the screen's orientation (3 landscape left, 4 landscape right), the travel of the
// bubble in points and the sensitivity S (the tilt at which the bubble reaches the end of its
// travel). Both screens call these on every sample; the calibrations are the screens' settings.

#include <array>

#include "tools/level/LevelTilt.h"

namespace SpiritLevelGeometry {

// The two modes: lying on its back the tube measures the long axis (flat); standing on a long edge
// it measures the roll in the screen's plane (edge).
bool isFlatMode(float angle2);
// The raw display angle of the mode for the orientation; 0 for an orientation other than 3 or 4.
float displayAngle(const LevelAngles& angles, int orientation);
// The calibration slot (0 to 7) for the orientation and mode, or −1 for an orientation without one.
int calibrationSlot(int orientation, float angle2);
inline constexpr int kCalibrationSlots = 8;
// The shown angle: the raw one plus the offset, brought into (−π, π].
float shownAngle(float raw, float offset);
// The bubble's displacement from the centre: travel · sin θ / sin S, held at the ends of the tube.
double displacement(double travel, float sensitivity, float shown);

} // namespace SpiritLevelGeometry

namespace SurfaceLevelGeometry {

struct Offsets {
    float angleX = 0, angleY = 0;
    float pointX = 0, pointY = 0;
};

struct Reading {
    // The read-outs, X along the long axis and Y across it, radians.
    float x = 0, y = 0;
    // The displacement before the point offsets (what calibration takes off), points.
    float fx = 0, fy = 0;
    // The bubble's displacement held on the dish's rim, points; positive dy moves the bubble up.
    float dx = 0, dy = 0;
    // The distance after the point offsets, not held (the beep's), and the centre indicator's alpha.
    float distance = 0;
    float indicatorAlpha = 1;
};

Reading reading(const LevelAngles& angles, int orientation, double travel, float sensitivity,
                const Offsets& offsets);
// x when |x| ≤ π/2, else folded back towards 0 on the same side.
float fold(float x);
// The point offsets scale with 1 / sin S, as the bubble's displacement does.
float rescaledPointOffset(float offset, float oldSensitivity, float newSensitivity);

} // namespace SurfaceLevelGeometry
