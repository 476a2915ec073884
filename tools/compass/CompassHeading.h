#pragma once
// What the compass shows for a heading and a place: the heading of the north the user chose (true
// north falls back to magnetic while the true heading is not known), in whole degrees with its
// sector's name, and the map link of a place.

#include <optional>
#include <string>

#include "common/SettingsKeys.h"
#include "common/TypedSettings.h"

// CompassHeadingType: 0 true north, 1 magnetic north.
enum CompassHeadingType { CompassHeadingTrueNorth = 0, CompassHeadingMagneticNorth = 1 };
inline constexpr IntSetting kCompassHeadingType{kSettingCompassHeadingType, 0, 1, 0};

namespace CompassHeading {

// The heading to show, degrees: the true heading when chosen and known (not negative), else the
// magnetic one.
double chosenHeading(CompassHeadingType type, double magneticHeading, double trueHeading);
// The localisation key of the sector of a whole heading: "NORTH", "NORTH EAST", ... "NORTH WEST".
const char* sectorKey(int wholeDegrees);
// The https link of a map centred on the place; none without a place.
std::optional<std::string> mapLink(const std::optional<double>& latitude,
                                   const std::optional<double>& longitude);

} // namespace CompassHeading
