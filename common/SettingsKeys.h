/*
 * Names the string keys under which the tools read and write their stored settings, grouped by
 * tool: general, protractor, ruler, surface level, spirit level, plumb bob, seismometer,
 * stopwatch, timer, metronome, teslameter, decibel, compass, altimeter, barometer and flashlight,
 * then the keys of each timer's own dictionary. Every value except the four point offsets repeats
 * its constant's name letter for letter, so a key found in stored data leads straight to its
 * constant. All the strings differ, so no two constants read or write the same entry.
 */
#pragma once
// Keys of the settings dictionary.

inline constexpr const char* kGeneralLastUsedTool = "kGeneralLastUsedTool";
// The stored string is the key's identity. Changing a value orphans whatever was stored under the
// old string, because a lookup with the new one finds nothing.
inline constexpr const char* kGeneralSoundEnable = "kGeneralSoundEnable";
inline constexpr const char* kGeneralShowHelp = "kGeneralShowHelp";
inline constexpr const char* kGeneralAutoLockScreenDisable = "kGeneralAutoLockScreenDisable";
// The protractor keeps one snap key for each angle unit (degree, radian, gradian, revolution),
// beside the snap switch and the key for which unit snaps.
inline constexpr const char* kProtractorLastAngle = "kProtractorLastAngle";
inline constexpr const char* kSettingProtractorShowHandLine = "kSettingProtractorShowHandLine";
inline constexpr const char* kSettingProtractorSnapEnable = "kSettingProtractorSnapEnable";
inline constexpr const char* kSettingProtractorUnitToSnap = "kSettingProtractorUnitToSnap";
inline constexpr const char* kSettingProtractorDegreeSnap = "kSettingProtractorDegreeSnap";
inline constexpr const char* kSettingProtractorRadianSnap = "kSettingProtractorRadianSnap";
inline constexpr const char* kSettingProtractorGradianSnap = "kSettingProtractorGradianSnap";
inline constexpr const char* kSettingProtractorRevolutionSnap = "kSettingProtractorRevolutionSnap";
inline constexpr const char* kSettingProtractorPrimaryUnit = "kSettingProtractorPrimaryUnit";
inline constexpr const char* kSettingProtractorSecondaryUnit = "kSettingProtractorSecondaryUnit";
// Use these as spelled: the vertical flip key reads kSettingVRulerFlipped and the horizontal one
// kSettingRulerHFlipped, with the letter on different sides of Ruler.
inline constexpr const char* kRulerCurrentPage = "kRulerCurrentPage";
inline constexpr const char* kRulerCurrentX = "kRulerCurrentX";
inline constexpr const char* kSettingVRulerFlipped = "kSettingVRulerFlipped";
inline constexpr const char* kSettingRulerHFlipped = "kSettingRulerHFlipped";
inline constexpr const char* kSettingRulerShowHandLine = "kSettingRulerShowHandLine";
inline constexpr const char* kSettingRulerSnapEnable = "kSettingRulerSnapEnable";
inline constexpr const char* kSettingRulerUnitToSnap = "kSettingRulerUnitToSnap";
// One ruler snap key for each unit: centimeter, inch, pica and pixel.
inline constexpr const char* kSettingRulerCentimeterSnap = "kSettingRulerCentimeterSnap";
inline constexpr const char* kSettingRulerInchSnap = "kSettingRulerInchSnap";
inline constexpr const char* kSettingRulerPicaSnap = "kSettingRulerPicaSnap";
inline constexpr const char* kSettingRulerPixelSnap = "kSettingRulerPixelSnap";
inline constexpr const char* kSettingRulerPrimaryUnit = "kSettingRulerPrimaryUnit";
inline constexpr const char* kSettingRulerSecondaryUnit = "kSettingRulerSecondaryUnit";
inline constexpr const char* kSettingRulerLock = "kSettingRulerLock";
inline constexpr const char* kSettingSurfaceLevelLastOrientation = "kSettingSurfaceLevelLastOrientation";
inline constexpr const char* kSettingSurfaceLevelFilteringFactor = "kSettingSurfaceLevelFilteringFactor";
inline constexpr const char* kSettingSurfaceLevelSensitivityFactor = "kSettingSurfaceLevelSensitivityFactor";
inline constexpr const char* kSettingSurfaceLevelSnapEnable = "kSettingSurfaceLevelSnapEnable";
inline constexpr const char* kSettingSurfaceLevelUnitToSnap = "kSettingSurfaceLevelUnitToSnap";
// The surface level repeats the protractor's snap keys, without a revolution key.
inline constexpr const char* kSettingSurfaceLevelDegreeSnap = "kSettingSurfaceLevelDegreeSnap";
inline constexpr const char* kSettingSurfaceLevelRadianSnap = "kSettingSurfaceLevelRadianSnap";
inline constexpr const char* kSettingSurfaceLevelGradianSnap = "kSettingSurfaceLevelGradianSnap";
inline constexpr const char* kSettingSurfaceLevelUnit = "kSettingSurfaceLevelUnit";
// These six carry X, Y and Z for each side under their full names. The point offsets below carry
// only X and Y under different strings, so neither set reads the other's values.
inline constexpr const char* kSurfaceLevelOffsetLeftX = "kSurfaceLevelOffsetLeftX";
inline constexpr const char* kSurfaceLevelOffsetLeftY = "kSurfaceLevelOffsetLeftY";
inline constexpr const char* kSurfaceLevelOffsetLeftZ = "kSurfaceLevelOffsetLeftZ";
inline constexpr const char* kSurfaceLevelOffsetRightX = "kSurfaceLevelOffsetRightX";
inline constexpr const char* kSurfaceLevelOffsetRightY = "kSurfaceLevelOffsetRightY";
inline constexpr const char* kSurfaceLevelOffsetRightZ = "kSurfaceLevelOffsetRightZ";
// The surface level's bubble offsets in points, kept under these plain names. They are not registered:
// each reads 0 until the first calibration writes it.
inline constexpr const char* kSurfaceLevelPointOffsetLeftX = "LeftX";
inline constexpr const char* kSurfaceLevelPointOffsetLeftY = "LeftY";
inline constexpr const char* kSurfaceLevelPointOffsetRightX = "RightX";
inline constexpr const char* kSurfaceLevelPointOffsetRightY = "RightY";
// The surface level's skin key; the spirit level has its own.
inline constexpr const char* kSettingSurfaceLevelSkin = "kSettingSurfaceLevelSkin";
inline constexpr const char* kSettingSpiritLevelLastOrientation = "kSettingSpiritLevelLastOrientation";
inline constexpr const char* kSettingSpiritLevelFilteringFactor = "kSettingSpiritLevelFilteringFactor";
inline constexpr const char* kSettingSpiritLevelSensitivityFactor = "kSettingSpiritLevelSensitivityFactor";
inline constexpr const char* kSettingSpiritLevelUnit = "kSettingSpiritLevelUnit";
// Eight spirit-level calibration keys, one for each orientation name. A new orientation needs its
// own distinct string.
inline constexpr const char* kSpiritLevelCalibrationPortrait = "kSpiritLevelCalibrationPortrait";
inline constexpr const char* kSpiritLevelCalibrationPortraitDown = "kSpiritLevelCalibrationPortraitDown";
inline constexpr const char* kSpiritLevelCalibrationLandscapeLeft = "kSpiritLevelCalibrationLandscapeLeft";
inline constexpr const char* kSpiritLevelCalibrationLandscapeRight = "kSpiritLevelCalibrationLandscapeRight";
inline constexpr const char* kSpiritLevelCalibrationVerticalLeft = "kSpiritLevelCalibrationVerticalLeft";
inline constexpr const char* kSpiritLevelCalibrationVerticalRight = "kSpiritLevelCalibrationVerticalRight";
inline constexpr const char* kSpiritLevelCalibrationHorizontalUp = "kSpiritLevelCalibrationHorizontalUp";
inline constexpr const char* kSpiritLevelCalibrationHorizontalDown = "kSpiritLevelCalibrationHorizontalDown";
inline constexpr const char* kSettingSpiritLevelSkin = "kSettingSpiritLevelSkin";
// The plumb bob has the same filtering, sensitivity and unit triple as the two levels, but no
// calibration or skin keys.
inline constexpr const char* kSettingPlumbBobFilteringFactor = "kSettingPlumbBobFilteringFactor";
inline constexpr const char* kSettingPlumbBobSensitivityFactor = "kSettingPlumbBobSensitivityFactor";
inline constexpr const char* kSettingPlumbBobUnit = "kSettingPlumbBobUnit";
inline constexpr const char* kSettingSeismometerFrequency = "kSettingSeismometerFrequency";
inline constexpr const char* kSettingSeismometerScaleType = "kSettingSeismometerScaleType";
inline constexpr const char* kSettingSeismometerTimelineEnable = "kSettingSeismometerTimelineEnable";
inline constexpr const char* kSettingSeismometerAlarmEnable = "kSettingSeismometerAlarmEnable";
inline constexpr const char* kSettingSeismometerAlarmLevel = "kSettingSeismometerAlarmLevel";
inline constexpr const char* kSettingSeismometerAlarmSound = "kSettingSeismometerAlarmSound";
// One seismometer key for each axis, X, Y and Z.
inline constexpr const char* kSettingSeismometerAxisX = "kSettingSeismometerAxisX";
inline constexpr const char* kSettingSeismometerAxisY = "kSettingSeismometerAxisY";
inline constexpr const char* kSettingSeismometerAxisZ = "kSettingSeismometerAxisZ";
// The stopwatch and the timer each have a retain key under its own string.
inline constexpr const char* kSettingStopWatchRetainEnable = "kSettingStopWatchRetainEnable";
inline constexpr const char* kSettingStopWatchSplitMode = "kSettingStopWatchSplitMode";
inline constexpr const char* kSettingTimerRetainEnable = "kSettingTimerRetainEnable";
inline constexpr const char* kSettingTimerModeCountdown = "kSettingTimerModeCountdown";
// How many timers the timers screen shows, and their own settings dictionaries (an array of them).
inline constexpr const char* kSettingTimerCount = "kSettingTimerCount";
inline constexpr const char* kSettingTimerCellSettings = "kSettingTimerCellSettings";
inline constexpr const char* kSettingMetronomeMeter = "kSettingMetronomeMeter";
inline constexpr const char* kSettingMetronomeSubBeat = "kSettingMetronomeSubBeat";
inline constexpr const char* kSettingMetronomeSubdivision = "kSettingMetronomeSubdivision";
inline constexpr const char* kSettingMetronomeBPM = "kSettingMetronomeBPM";
inline constexpr const char* kSettingMetronomeVolume = "kSettingMetronomeVolume";
inline constexpr const char* kSettingMetronomeSoundFirstBeat = "kSettingMetronomeSoundFirstBeat";
// Three metronome sound keys: first beat, main beat and sub beat.
inline constexpr const char* kSettingMetronomeSoundMainBeat = "kSettingMetronomeSoundMainBeat";
inline constexpr const char* kSettingMetronomeSoundSubBeat = "kSettingMetronomeSoundSubBeat";
inline constexpr const char* kSettingMetronomeFlashEnable = "kSettingMetronomeFlashEnable";
inline constexpr const char* kSettingMetronomeFlashType = "kSettingMetronomeFlashType";
inline constexpr const char* kSettingMetronomeLastAngleOfWheel = "kSettingMetronomeLastAngleOfWheel";
inline constexpr const char* kSettingTeslameterUnit = "kSettingTeslameterUnit";
inline constexpr const char* kSettingTeslameterSensitivity = "kSettingTeslameterSensitivity";
// The teslameter's alert has an on key, a threshold and a sound, as the seismometer's alarm does.
inline constexpr const char* kSettingTeslameterAlertEnable = "kSettingTeslameterAlertEnable";
inline constexpr const char* kSettingTeslameterAlertThreshold = "kSettingTeslameterAlertThreshold";
inline constexpr const char* kSettingTeslameterAlertSound = "kSettingTeslameterAlertSound";
inline constexpr const char* kSettingDecibelCalibration = "kSettingDecibelCalibration";
inline constexpr const char* kSettingDecibelSensitivity = "kSettingDecibelSensitivity";
inline constexpr const char* kSettingDecibelCameraFlashMode = "kSettingDecibelCameraFlashMode";
inline constexpr const char* kSettingDecibelCameraType = "kSettingDecibelCameraType";
// The camera mode has been opened once; kept in the user defaults, not the settings file.
inline constexpr const char* kSettingDecibelSonoUsed = "kSettingDecibelSonoUsed";
// The compass, the altimeter and the barometer each keep a single key.
inline constexpr const char* kSettingCompassHeadingType = "kSettingCompassHeadingType";
inline constexpr const char* kSettingAltimeterMeasurementSystem = "kSettingAltimeterMeasurementSystem";
inline constexpr const char* kSettingBarometerUnit = "kSettingBarometerUnit";
inline constexpr const char* kSettingFlashlightBrightness = "kSettingFlashlightBrightness";
// Split over two lines only for width; each value is still one literal equal to its name.
inline constexpr const char* kSettingFlashlightMorseTransmissionSpeed =
    "kSettingFlashlightMorseTransmissionSpeed";
inline constexpr const char* kSettingFlashlightMorseTransmissionSound =
    "kSettingFlashlightMorseTransmissionSound";
inline constexpr const char* kSettingFlashlightMorseTransmissionLoop =
    "kSettingFlashlightMorseTransmissionLoop";

// Keys of each timer's own settings dictionary (gTimerSettings), not of the shared settings.
inline constexpr const char* kSettingTimerName = "kSettingTimerName";
// These keys live in each timer's dictionary, apart from the shared settings, so the same string
// there names a separate entry.
inline constexpr const char* kSettingTimerDefaultDuration = "kSettingTimerDefaultDuration";
inline constexpr const char* kSettingTimerRepeat = "kSettingTimerRepeat";
inline constexpr const char* kSettingTimerAlarmSound = "kSettingTimerAlarmSound";
inline constexpr const char* kSettingTimerAlarmSoundRepeat = "kSettingTimerAlarmSoundRepeat";
inline constexpr const char* kSettingTimerMessage = "kSettingTimerMessage";
