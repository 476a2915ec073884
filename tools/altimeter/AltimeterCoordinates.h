#pragma once
// SEAM: the altimeter's latitude and longitude in degrees, minutes and seconds. The shared formatting
// of the compass takes this place once it is in the tree; until then the read-out is written here.

#include <string>

namespace AltimeterCoordinates {

// "48~ 51' 30.24"" ("~" is the LED font's degree sign).
std::string dmsText(double coordinate);

} // namespace AltimeterCoordinates
