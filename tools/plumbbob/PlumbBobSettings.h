#pragma once
// The plumb bob's settings as its screen and page read them, held within the ranges the page offers.

#include "common/SettingsKeys.h"
#include "common/TypedSettings.h"

inline constexpr double kPlumbBobPi = 3.14159265358979323846;
// The smoothing of the samples: no page changes it.
inline constexpr FloatSetting kPlumbBobFilteringFactor{kSettingPlumbBobFilteringFactor, 0.01, 1.0, 0.1};
// The tilt at which the spot reaches the rim: 15° to 90°.
inline constexpr FloatSetting kPlumbBobSensitivity{kSettingPlumbBobSensitivityFactor, 15 * kPlumbBobPi / 180,
                                                   kPlumbBobPi / 2, 1.0};
inline constexpr IntSetting kPlumbBobUnit{kSettingPlumbBobUnit, 0, 3, 0};
