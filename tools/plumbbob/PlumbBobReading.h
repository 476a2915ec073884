#pragma once
// What the plumb bob shows for one filtered sample: the sample's offsets through the calibration, the
// spot on the wall indicator, the bob's swing and stretch with the dot on the floor dock, and the two
// read-out angles. Pure arithmetic; PlumbBobView applies it to its views.

#include <cstdint>
#include <optional>

#include "platform/graphics/Geometry.h"

class Matrix;
struct PlumbBobCalibration;

namespace PlumbBobReading {

// fx and fz: the sample's offsets from the calibrated sample across and along the view, in g.
// Nothing when the transform gives no finite point (a matrix whose last column is 0).
std::optional<graphics::Point> offsets(const Matrix& q, double x, double y, double z);

struct Spot {
    // The translation of the spot from its rest at the indicator's centre, held on the rim.
    double x = 0, z = 0;
    // Its distance before it is held: the beep's.
    double distance = 0;
};
// rho: the spot's travel; sine: sin of the sensitivity angle.
Spot spot(graphics::Point f, double rho, double sine);

struct Swing {
    // The bob's turn about its top, radians, and the stretch of its length.
    double angle = 0;
    double scale = 1;
};
// dock: the dock indicator's size; o: the perspective offset (points); hang: the length from the top
// of the screen to the dot at rest.
Swing swing(graphics::Point f, graphics::Size dock, double o, double hang, double sine);

struct Angles {
    float oxy = 0, ozy = 0, ozx = 0;
};
// The raw plane angles of a filtered sample, validated and with the front-back one turned a quarter.
Angles angles(double x, double y, double z);
// The X and Y read-outs, radians, relative to the calibration, as the calibrated orientation reads
// them; 0 and 0 for an orientation outside 1 to 6.
graphics::Point shown(const Angles& raw, const PlumbBobCalibration& calibration);

} // namespace PlumbBobReading
