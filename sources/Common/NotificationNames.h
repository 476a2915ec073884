#pragma once
// Notifications between the settings screen, its pages, the option picker and the tools.

inline constexpr const char* kNotifyUpdateSettingsChanged = "kNotifyUpdateSettingsChanged";
inline constexpr const char* kNotifyOpenUnitPicker = "kNotifyOpenUnitPicker";
inline constexpr const char* kNotifyCloseUnitPicker = "kNotifyCloseUnitPicker";
inline constexpr const char* kUpdateAxisSetting = "kUpdateAxisSetting";
inline constexpr const char* kNotifyOpenSettings = "kNotifyOpenSettings";
inline constexpr const char* kNotifyShowHelp = "kNotifyShowHelp";
inline constexpr const char* kNotifyHideHelp = "kNotifyHideHelp";
