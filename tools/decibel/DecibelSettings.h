#pragma once
// The meter's two settings as the level engine reads them. The settings file is outside input: a
// value that is not a number falls back to the default, and a number outside the range that the
// meter's settings page offers is held at the nearer end of it.

// The settings page's ranges: updates 2 to 10 times a second, calibration within 10 dB either way.
inline constexpr double kDecibelShortestUpdateInterval = 0.1;
inline constexpr double kDecibelLongestUpdateInterval = 0.5;
inline constexpr double kDecibelDefaultUpdateInterval = 0.1;
inline constexpr double kDecibelLowestCalibration = -10.0;
inline constexpr double kDecibelHighestCalibration = 10.0;

// kSettingDecibelSensitivity, seconds between level updates, within 0.1 to 0.5 s; 0.1 when it is not a
// number.
double decibelUpdateInterval();
// kSettingDecibelCalibration, dB added to every level, within -10 to +10 dB; 0 when it is not a number.
double decibelCalibrationSetting();
// Whether the device is a tablet, whose microphone needs no offset (phones add 7 dB).
bool decibelDeviceIsTablet();
