/*
 * Turns a filtered accelerometer sample into what the plumb bob draws. offsets projects the sample
 * through the calibration matrix and keeps its first and third components. spot scales those into
 * a circle, and swing scales them into the dock's ellipse for the pendulum. angles gives a
 * sample's three plane angles, and shown subtracts the calibration's reference angles and picks
 * two of them for the stored orientation.
 */
#include "tools/plumbbob/PlumbBobReading.h"

#include <algorithm>
#include <cmath>

#include "common/AccelerometerCore.h"
#include "tools/plumbbob/Matrix.h"
#include "tools/plumbbob/PlumbBobCalibration.h"

namespace PlumbBobReading {

namespace {
constexpr double kPi = 3.14159265358979323846;
double sgn(double v) {
    return v < 0 ? -1 : 1;
}
} // namespace

std::optional<graphics::Point> offsets(const Matrix& q, double x, double y, double z) {
    // The row (x, y, z, 1) times q, summed in the order of Matrix::multiply, without making either.
    if (q.rows() != 4 || q.columns() != 4)
        return std::nullopt;
    const double v[4] = {x, y, z, 1};
    const auto column = [&](std::uint32_t j) {
        double sum = 0;
        for (std::uint32_t k = 0; k < 4; ++k)
            sum += v[k] * q.at(k, j);
        return sum;
    };
    // w is the homogeneous component, which is 1 for the matrices computePlumbBobCalibration
    // builds.
    const double w = column(3);
    // Both offsets are rounded to float precision. A w of 0 gives infinity or NaN, which the next
    // check refuses.
    const double fx = float(column(0) / w), fz = float(column(2) / w);
    if (!std::isfinite(fx) || !std::isfinite(fz))
        return std::nullopt;
    return graphics::Point{fx, fz};
}

Spot spot(graphics::Point f, double rho, double sine) {
    // Example: rho 100 and sine 0.5 give k = 200, so f = (0.3, 0.4) becomes (60, 80) at a distance
    // of 100, exactly on the circle.
    const double k = rho / sine;
    Spot s{f.x * k, f.y * k, 0};
    s.distance = std::sqrt(s.x * s.x + s.z * s.z);
    // Beyond rho the spot is pulled back onto the circle in the same direction, since sin θ and
    // cos θ are x/distance and z/distance. distance keeps the unclamped length.
    if (s.distance > rho) {
        const double theta = std::atan2(s.x, s.z);
        s.x = rho * sgn(s.x) * std::abs(std::sin(theta));
        s.z = rho * sgn(s.z) * std::abs(std::cos(theta));
    }
    return s;
}

Swing swing(graphics::Point f, graphics::Size dock, double o, double hang, double sine) {
    const double halfW = dock.width / 2, halfH = dock.height / 2;
    const double dx = -f.x * halfW / sine;
    const double H = halfH / sine, A = (halfH - o) / sine, B = (halfH + o) / sine;
    // Up and down scale differently. With halfH 100, o 20 and sine 1, H = 100, A = 80 and B = 120,
    // so f.y 0.5 gives 72 and f.y −0.5 gives −32.
    const double dy = f.y >= 0 ? f.y * B * B / H : f.y * A * A / H;
    // Inside the dock's ellipse: the sum of the distances to its foci within the long axis.
    const long a = long(std::floor(halfW)), b = long(std::floor(halfH));
    // a and b are floored to whole points. When the dock is at least as tall as it is wide, focus
    // is 0 and the test becomes a circle of radius a.
    const double focus = std::sqrt(double(std::max(0L, a * a - b * b)));
    const double px = std::trunc(dx), py = std::trunc(dy - o);
    const bool outside = std::hypot(focus - px, py) + std::hypot(px + focus, py) > 2.0 * a;
    double vx, vy;
    if (!outside) {
        vx = dx;
        vy = hang + dy;
    } else if (dx == 0) {
        vx = 0;
        vy = hang + o + sgn(dy) * halfH;
    } else {
        // Otherwise it stops where the line of slope m through the ellipse's centre meets the
        // ellipse, on dx's side: x = W·H / √(H² + m²W²).
        const double m = dy / dx;
        const double ex = sgn(dx) * halfW * halfH / std::sqrt(m * m * halfW * halfW + halfH * halfH);
        vx = ex;
        vy = hang + o + m * ex;
    }
    Swing s;
    s.angle = float(std::atan2(vx, vy));
    // A non-positive hang gives scale 1 rather than dividing by it.
    s.scale = hang > 0 ? float(std::hypot(vx, vy)) / hang : 1;
    return s;
}

Angles angles(double x, double y, double z) {
    Angles a;
    a.oxy = AccelerometerCore::validateAngle(float(std::atan2(y, x)));
    a.ozy = AccelerometerCore::validateAngle(float(std::atan2(z, y)));
    a.ozx = AccelerometerCore::validateAngle(float(std::atan2(z, x)));
    a.ozy = AccelerometerCore::rotate360Angle(a.ozy, float(kPi / 2));
    return a;
}

graphics::Point shown(const Angles& raw, const PlumbBobCalibration& c) {
    auto relative = [](float a, float b) {
        return AccelerometerCore::to180(AccelerometerCore::rotate360Angle(a, b));
    };
    const float b1 = relative(raw.oxy, c.mCalibAngleOxy);
    const float b2 = relative(raw.ozy, c.mCalibAngleOzy);
    const float b3 = relative(raw.ozx, c.mCalibAngleOzx);
    // Orientations 1–2 show −oxy and ozy, 3–4 show −oxy and −ozx, and 5–6 show −ozx and ozy. Any
    // other value shows {0, 0}.
    switch (c.mCalibOrientation) {
    case 1:
    case 2:
        return {-b1, b2};
    case 3:
    case 4:
        return {-b1, -b3};
    case 5:
    case 6:
        return {-b3, b2};
    default:
        return {0, 0};
    }
}

} // namespace PlumbBobReading
