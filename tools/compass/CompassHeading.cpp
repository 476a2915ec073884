#include "tools/compass/CompassHeading.h"

#include <cmath>
#include <cstdio>

namespace CompassHeading {

double chosenHeading(CompassHeadingType type, double magneticHeading, double trueHeading) {
    // The platform gives a negative true heading while it cannot know one (no place yet).
    if (type == CompassHeadingTrueNorth && trueHeading >= 0 && std::isfinite(trueHeading))
        return trueHeading;
    return magneticHeading;
}

const char* sectorKey(int h) {
    struct Sector {
        int above, upTo;
        const char* key;
    };
    static constexpr Sector kSectors[] = {
        {23, 68, "NORTH EAST"},   {68, 113, "EAST"},  {113, 158, "SOUTH EAST"}, {158, 203, "SOUTH"},
        {203, 248, "SOUTH WEST"}, {248, 293, "WEST"}, {293, 338, "NORTH WEST"},
    };
    for (const Sector& s : kSectors)
        if (h > s.above && h <= s.upTo)
            return s.key;
    return "NORTH";
}

std::optional<std::string> mapLink(const std::optional<double>& latitude,
                                   const std::optional<double>& longitude) {
    if (!latitude || !longitude || !std::isfinite(*latitude) || !std::isfinite(*longitude) ||
        std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180)
        return std::nullopt;
    char link[128];
    // The place passes through single precision, as the map service is given it.
    std::snprintf(link, sizeof link, "https://www.google.com/maps?q=%f,%f", double(float(*latitude)),
                  double(float(*longitude)));
    return std::string(link);
}

} // namespace CompassHeading
