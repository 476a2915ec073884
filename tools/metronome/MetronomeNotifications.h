#pragma once
// The metronome's own notifications, posted without object on the default centre.

// The wheel or the tap pad stored a new tempo: the screen shows it and the beat takes it.
inline constexpr const char* kNotifyMetronomeTempoChanged = "Update when finish rotate Wheel";
// A tempo came from the tap pad or the keypad: the wheel turns to it.
inline constexpr const char* kNotifyMetronomeTapFinished = "Tap finished";
// The settings page switched the flash on or off.
inline constexpr const char* kNotifyUpdateFlashState = "kNotifyUpdateFlashState";
// The save panel gives up the keyboard.
inline constexpr const char* kNotifyMetronomeCloseKeyboard = "Close Keyboard";
