#pragma once
// The settings of the spirit level and the surface level as their screens and pages read them. The
// settings file is outside input: a value that is no number reads as the default, and a number
// outside the range the pages offer is held at the nearer end.

#include "common/SettingsKeys.h"
#include "common/TypedSettings.h"

inline constexpr double kLevelPi = 3.14159265358979323846;
// The slider's range, 3° to 90°: the tilt at which the bubble reaches the end of its travel.
inline constexpr double kLevelLeastSensitivity = 3 * kLevelPi / 180;
inline constexpr double kLevelMostSensitivity = kLevelPi / 2;

struct LevelSettingKeys {
    FloatSetting filteringFactor;
    FloatSetting sensitivity;
    IntSetting unit;
    IntSetting skin;
    IntSetting lastOrientation;
};

inline constexpr LevelSettingKeys kSpiritLevelSettings{
    {kSettingSpiritLevelFilteringFactor, 0.01, 0.31, 0.03},
    {kSettingSpiritLevelSensitivityFactor, kLevelLeastSensitivity, kLevelMostSensitivity,
     kLevelMostSensitivity},
    {kSettingSpiritLevelUnit, 0, 3, 0},
    {kSettingSpiritLevelSkin, 0, 1, 1},
    {kSettingSpiritLevelLastOrientation, 3, 4, 3},
};

inline constexpr LevelSettingKeys kSurfaceLevelSettings{
    {kSettingSurfaceLevelFilteringFactor, 0.01, 0.31, 0.03},
    {kSettingSurfaceLevelSensitivityFactor, kLevelLeastSensitivity, kLevelMostSensitivity,
     kLevelMostSensitivity},
    {kSettingSurfaceLevelUnit, 0, 3, 0},
    {kSettingSurfaceLevelSkin, 0, 1, 1},
    {kSettingSurfaceLevelLastOrientation, 3, 4, 3},
};

// The spirit level's eight calibration offsets in slot order (portrait, portrait down, landscape
// left and right on an edge, left and right flat, face up, face down), radians.
inline constexpr FloatSetting kSpiritLevelCalibrationSlots[8] = {
    {kSpiritLevelCalibrationPortrait, -kLevelPi, kLevelPi, 0},
    {kSpiritLevelCalibrationPortraitDown, -kLevelPi, kLevelPi, 0},
    {kSpiritLevelCalibrationLandscapeLeft, -kLevelPi, kLevelPi, 0},
    {kSpiritLevelCalibrationLandscapeRight, -kLevelPi, kLevelPi, 0},
    {kSpiritLevelCalibrationVerticalLeft, -kLevelPi, kLevelPi, 0},
    {kSpiritLevelCalibrationVerticalRight, -kLevelPi, kLevelPi, 0},
    {kSpiritLevelCalibrationHorizontalUp, -kLevelPi, kLevelPi, 0},
    {kSpiritLevelCalibrationHorizontalDown, -kLevelPi, kLevelPi, 0},
};

// The surface level's offsets of one landscape orientation: angles (radians) and bubble points.
struct SurfaceLevelOffsetKeys {
    FloatSetting angleX, angleY, angleZ;
    FloatSetting pointX, pointY;
};
inline constexpr double kSurfaceLevelMostPoints = 4096;
inline constexpr SurfaceLevelOffsetKeys kSurfaceLevelLeftOffsets{
    {kSurfaceLevelOffsetLeftX, -kLevelPi, kLevelPi, 0},
    {kSurfaceLevelOffsetLeftY, -kLevelPi, kLevelPi, 0},
    {kSurfaceLevelOffsetLeftZ, -kLevelPi, kLevelPi, 0},
    {kSurfaceLevelPointOffsetLeftX, -kSurfaceLevelMostPoints, kSurfaceLevelMostPoints, 0},
    {kSurfaceLevelPointOffsetLeftY, -kSurfaceLevelMostPoints, kSurfaceLevelMostPoints, 0},
};
inline constexpr SurfaceLevelOffsetKeys kSurfaceLevelRightOffsets{
    {kSurfaceLevelOffsetRightX, -kLevelPi, kLevelPi, 0},
    {kSurfaceLevelOffsetRightY, -kLevelPi, kLevelPi, 0},
    {kSurfaceLevelOffsetRightZ, -kLevelPi, kLevelPi, 0},
    {kSurfaceLevelPointOffsetRightX, -kSurfaceLevelMostPoints, kSurfaceLevelMostPoints, 0},
    {kSurfaceLevelPointOffsetRightY, -kSurfaceLevelMostPoints, kSurfaceLevelMostPoints, 0},
};
// Landscape left (3) keeps its own set; every other orientation uses the right-hand one.
inline const SurfaceLevelOffsetKeys& surfaceLevelOffsetKeys(int orientation) {
    return orientation == 3 ? kSurfaceLevelLeftOffsets : kSurfaceLevelRightOffsets;
}
