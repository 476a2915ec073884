#pragma once
// The meter's two settings as the level engine and the meter's settings page read them. The settings
// file is outside input: a value that is not a number falls back to the default, and a number outside
// the range that the page offers is held at the nearer end of it.

#include "common/SettingsKeys.h"
#include "common/TypedSettings.h"

// Seconds between level updates: 2 to 10 updates a second, 10 by default.
inline constexpr FloatSetting kDecibelUpdateInterval{kSettingDecibelSensitivity, 0.1, 0.5, 0.1};
// Decibels added to every level, within 10 dB either way.
inline constexpr FloatSetting kDecibelCalibration{kSettingDecibelCalibration, -10.0, 10.0, 0.0};

double decibelUpdateInterval();
double decibelCalibrationSetting();
// Whether the device is a tablet, whose microphone needs no offset (phones add 7 dB).
bool decibelDeviceIsTablet();
