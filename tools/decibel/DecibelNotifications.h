#pragma once
// Notifications of the sound-level meter.

// Posted by the meter's settings page when the user moves the calibration slider.
inline constexpr const char* kNotifyDecibelCalibrationChanged = "kNotifyDecibelCalibrationChanged";
