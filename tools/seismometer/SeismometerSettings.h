#pragma once
// The seismometer's settings as its screen, its engine and its settings page read them. The settings
// file is outside input: a missing or damaged entry reads as the default, and a number outside the
// range the page offers is held at the nearer end (a rate of 0 would make an endless interval).

#include "common/SettingsKeys.h"
#include "common/TypedSettings.h"

// Samples a second.
inline constexpr FloatSetting kSeismometerFrequency{kSettingSeismometerFrequency, 20.0, 100.0, 30.0};
// 0 linear, 1 logarithmic.
inline constexpr IntSetting kSeismometerScaleType{kSettingSeismometerScaleType, 0, 1, 0};
inline constexpr BoolSetting kSeismometerTimelineEnable{kSettingSeismometerTimelineEnable, false};
inline constexpr BoolSetting kSeismometerAlarmEnable{kSettingSeismometerAlarmEnable, false};
// 0 High, 1 Medium, 2 Low.
inline constexpr IntSetting kSeismometerAlarmLevel{kSettingSeismometerAlarmLevel, 0, 2, 0};
inline constexpr StringSetting kSeismometerAlarmSound{kSettingSeismometerAlarmSound, "alarm 3.mp3"};
inline constexpr BoolSetting kSeismometerAxisX{kSettingSeismometerAxisX, true};
inline constexpr BoolSetting kSeismometerAxisY{kSettingSeismometerAxisY, true};
inline constexpr BoolSetting kSeismometerAxisZ{kSettingSeismometerAxisZ, true};

// Axis masks of a record: X = 1, Y = 2, Z = 4.
inline constexpr int kAxisMaskX = 1, kAxisMaskY = 2, kAxisMaskZ = 4;

// Seconds between samples for the stored rate, within the page's range.
double seismometerUpdateInterval();
// The masks of the axes switched on now.
int seismometerAxisMask();
