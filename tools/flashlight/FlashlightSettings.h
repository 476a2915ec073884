#pragma once
// The flashlight's settings: the steady light's brightness (a fraction of the brightest, 0 to 1), and
// the Morse transmission's speed (1 to 30 words a minute), looping and tone.

#include "common/SettingsKeys.h"
#include "common/TypedSettings.h"

inline constexpr FloatSetting kFlashlightBrightness{kSettingFlashlightBrightness, 0.0, 1.0, 1.0};
inline constexpr IntSetting kFlashlightMorseSpeed{kSettingFlashlightMorseTransmissionSpeed, 1, 30, 8};
inline constexpr BoolSetting kFlashlightMorseLoop{kSettingFlashlightMorseTransmissionLoop, false};
inline constexpr BoolSetting kFlashlightMorseSound{kSettingFlashlightMorseTransmissionSound, true};
