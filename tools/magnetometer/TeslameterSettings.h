#pragma once
// The magnetometer's settings as its screen and settings page read them. The settings file is outside
// input: a value of the wrong kind falls back to the default and a number out of range is held at the
// nearer end of what the page offers.

#include <string>

#include "common/SettingsKeys.h"
#include "common/TypedSettings.h"

// TeslameterUnit: 0 microtesla, 1 milligauss (1 µT = 10 mG).
enum TeslameterUnit { TeslameterUnitMicrotesla = 0, TeslameterUnitMilligauss = 1 };

inline constexpr IntSetting kTeslameterUnit{kSettingTeslameterUnit, 0, 1, 0};
// Seconds between readings: 2 to 10 a second, 5 by default.
inline constexpr FloatSetting kTeslameterInterval{kSettingTeslameterSensitivity, 0.1, 0.5, 0.2};
inline constexpr BoolSetting kTeslameterAlertEnable{kSettingTeslameterAlertEnable, true};
// The alert threshold, always in microtesla: 30 to 99,999.9 µT (300 to 999,999 mG on the page).
inline constexpr FloatSetting kTeslameterAlertThreshold{kSettingTeslameterAlertThreshold, 30, 99999.9, 200};
inline constexpr StringSetting kTeslameterAlertSound{kSettingTeslameterAlertSound, "Sound 4.mp3"};

// The folder of the alert sounds in the bundle, and the value that chooses none.
inline constexpr const char* kTeslameterAlarmFolder = "teslameter_alarm";
inline constexpr const char* kTeslameterNoSound = "No sound";

TeslameterUnit teslameterUnit();
// What a microtesla value is multiplied by to show in the chosen unit: 1 or 10.
double teslameterUnitFactor(TeslameterUnit unit);
// The unit's text in the log and on the read-out: "µT" or "mG".
std::string teslameterUnitText(TeslameterUnit unit);
std::string teslameterLedUnitText(TeslameterUnit unit);

// Posted by the settings page when the update rate changes: the graph takes the new spacing.
inline constexpr const char* kNotifyTeslameterSensitivityChanged = "kNotifyTeslameterSensitivityChanged";
