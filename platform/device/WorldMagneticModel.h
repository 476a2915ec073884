#pragma once
// The Earth's main magnetic field from the World Magnetic Model (epoch 2025.0, valid to 2030.0), the
// model that navigation systems use: the field's north, east and down parts at a place and a time,
// and from them the declination that turns a magnetic heading into a true one. The coefficients are
// the published ones, built in; the synthesis follows the model's published formulas.

#include <optional>

#include "platform/device/Declination.h"

namespace device {

struct GeomagneticElements {
    double north = 0; // X, nanotesla
    double east = 0;  // Y
    double down = 0;  // Z
    double horizontal() const;
    double total() const;
    // Degrees east of true north; meaningless where the horizontal field vanishes.
    double declination() const;
};

class WorldMagneticModel final : public DeclinationProvider {
public:
    static constexpr double kEpoch = 2025.0;
    static constexpr double kValidUntil = 2030.0;

    // latitude and longitude in degrees (WGS 84), height in kilometres above the ellipsoid, the time
    // as a decimal year. None outside the model's years or at a geographic pole.
    static std::optional<GeomagneticElements> fieldAt(double latitude, double longitude, double heightKm,
                                                      double decimalYear);
    // The year with its elapsed fraction, in UTC, of a wall time (seconds since 1970).
    static double decimalYear(double wallTime);

    // None where the model does not hold (outside its years, at the poles) or where the horizontal
    // field is too weak to point anywhere (near the magnetic poles).
    std::optional<double> declinationAt(const Location& place, double wallTime) const override;
};

} // namespace device
