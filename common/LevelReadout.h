#pragma once
// The angle read-outs of the tilt tools (spirit level, surface level, plumb bob): the four units the
// user cycles through by touching the LED screen (AngleUnit 0 degree, 1 radian, 2 gradian, 3 slope),
// their texts, and the small unit font of the two longer unit texts. A stored unit outside 0 to 3
// formats as slope.

#include <string>

namespace LevelReadout {

inline constexpr int kUnitCount = 4;

std::string angleText(int unit, float radians);
// "~" (the LED font's degree sign), "rad", "grad", "%".
const char* unitText(int unit);
// The unit's name on the settings pages ("Degree" ...), not localised; slope for any other code.
const char* unitName(int unit);
bool usesSmallUnitFont(int unit);
// The next unit on a touch: 0 → 1 → 2 → 3 → 0, and any other code to 0.
int nextUnit(int unit);

} // namespace LevelReadout
