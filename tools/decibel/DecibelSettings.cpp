#include "tools/decibel/DecibelSettings.h"

#include <algorithm>
#include <cmath>

#include "common/Dimens.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"

namespace {

double settingValue(const char* key) {
    if (!gSettings)
        return 0;
    return (*gSettings)[key].floatValue();
}

// A stored number held within the range; something that is not a number gives the fallback.
double withinRange(double value, double lowest, double highest, double fallback) {
    if (std::isnan(value))
        return fallback;
    return std::clamp(value, lowest, highest);
}

} // namespace

double decibelUpdateInterval() {
    return withinRange(settingValue(kSettingDecibelSensitivity), kDecibelShortestUpdateInterval,
                       kDecibelLongestUpdateInterval, kDecibelDefaultUpdateInterval);
}

double decibelCalibrationSetting() {
    return withinRange(settingValue(kSettingDecibelCalibration), kDecibelLowestCalibration,
                       kDecibelHighestCalibration, 0.0);
}

bool decibelDeviceIsTablet() {
    return gIsIpad;
}
