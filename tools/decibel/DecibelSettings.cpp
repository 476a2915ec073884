/*
 * Reads the meter's two settings through their typed keys and reports the tablet profile.
 */
#include "tools/decibel/DecibelSettings.h"

#include "common/Dimens.h"

double decibelUpdateInterval() {
    return settingValue(kDecibelUpdateInterval);
}

double decibelCalibrationSetting() {
    return settingValue(kDecibelCalibration);
}

bool decibelDeviceIsTablet() {
    return gIsIpad;
}
