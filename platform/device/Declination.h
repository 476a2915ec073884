#pragma once
// How far magnetic north lies from true north at a place: what turns a magnetic heading into a true
// one. A model of the Earth's field answers it (WorldMagneticModel, the default); where it cannot, the
// declination is unknown and true headings are the magnetic ones.

#include <optional>

namespace device {

struct Location;

class DeclinationProvider {
public:
    virtual ~DeclinationProvider() = default;
    // Degrees east of true north (negative: west) at the place and wall time (seconds since 1970);
    // none when it is not known there.
    virtual std::optional<double> declinationAt(const Location& place, double wallTime) const = 0;
};

class UnknownDeclination final : public DeclinationProvider {
public:
    std::optional<double> declinationAt(const Location&, double) const override { return std::nullopt; }
};

} // namespace device
