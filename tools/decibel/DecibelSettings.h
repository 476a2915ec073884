#pragma once
// The meter's two settings as the level engine reads them. The settings file is outside input: a
// value of the wrong kind or out of all reason falls back to a safe one.

// kSettingDecibelSensitivity, seconds between level updates; 0.1 when it is not a number, not
// positive or outside 0.01 to 10 s.
double decibelUpdateInterval();
// kSettingDecibelCalibration, dB added to every level; 0 when it is not a finite number.
double decibelCalibrationSetting();
// Whether the device is a tablet, whose microphone needs no offset (phones add 7 dB).
bool decibelDeviceIsTablet();
// Until the device class is known application-wide, the device profile is told here.
void setDecibelDeviceIsTablet(bool tablet);
