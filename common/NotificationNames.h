#pragma once
// Notifications between the settings screen, its pages, the option picker and the tools.

inline constexpr const char* kNotifyUpdateSettingsChanged = "kNotifyUpdateSettingsChanged";
inline constexpr const char* kNotifyOpenUnitPicker = "kNotifyOpenUnitPicker";
inline constexpr const char* kNotifyCloseUnitPicker = "kNotifyCloseUnitPicker";
inline constexpr const char* kUpdateAxisSetting = "kUpdateAxisSetting";
inline constexpr const char* kNotifyOpenSettings = "kNotifyOpenSettings";
inline constexpr const char* kNotifyShowHelp = "kNotifyShowHelp";
inline constexpr const char* kNotifyHideHelp = "kNotifyHideHelp";
// Object: the index (0 to 9) of the timer whose settings page the settings screen opens. The name is
// spelled so by every poster and observer.
inline constexpr const char* kNotifyOpenTimerCellSettings = "kNotifyOpenUnitPifscker";
// Posted by the compass when the heading source changes; the heading-type picker redraws its rows.
inline constexpr const char* kNotifyUpdateCompassHeadingType = "kNotifyUpdateCompassHeadingType";
// Posted by the camera mode's share panel: the chosen target's caption as object, then (no object)
// that the panel has slid away, for its owner to remove it.
inline constexpr const char* kNotifySocialShareSelection = "kNotifySocialShareSelection";
inline constexpr const char* kNotifyCloseSocialShareView = "kNotifyCloseSocialShareView";
