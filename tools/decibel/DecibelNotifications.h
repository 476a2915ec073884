#pragma once
// Notifications of the sound-level meter. Those of the camera mode's share panel
// (kNotifySocialShareSelection, kNotifyCloseSocialShareView) come with the panel's kit.

#include "common/NotificationNames.h"

// Posted by the meter's settings page when the user moves the calibration slider.
inline constexpr const char* kNotifyDecibelCalibrationChanged = "kNotifyDecibelCalibrationChanged";
// Posted by the level graph when it is tapped; the meter screen opens its graph menu.
inline constexpr const char* kNotifyOpenActionView = "kNotifyOpenActionView";
// Posted by the meter's settings page when the update rate changes; the graph changes its step.
inline constexpr const char* kNotifyDecibelSensitivityChanged = "kNotifyDecibelSensitivityChanged";
// Posted by the camera mode when it closes.
inline constexpr const char* kNotifyCloseSonoshot = "kNotifyCloseSonoshot";
// Posted by the camera mode's settings panel when the user confirms "Reset Decibel"; the meter screen
// clears its session (engine, graph, log).
inline constexpr const char* kNotifyResetDecibel = "kNotifyResetDecibel";
