#include "tools/decibel/DecibelSettings.h"

#include <atomic>
#include <cmath>

#include "sources/Common/SettingsKeys.h"
#include "sources/Common/SettingsStore.h"

namespace {

constexpr double kDefaultUpdateInterval = 0.1;
constexpr double kShortestUpdateInterval = 0.01;
constexpr double kLongestUpdateInterval = 10.0;

std::atomic<bool> gDeviceIsTablet{false};

double settingValue(const char* key) {
    if (!gSettings)
        return 0;
    return (*gSettings)[key].floatValue();
}

} // namespace

double decibelUpdateInterval() {
    double interval = settingValue(kSettingDecibelSensitivity);
    // The negated test also catches a value that is not a number.
    if (!(interval >= kShortestUpdateInterval && interval <= kLongestUpdateInterval))
        return kDefaultUpdateInterval;
    return interval;
}

double decibelCalibrationSetting() {
    double calibration = settingValue(kSettingDecibelCalibration);
    return std::isfinite(calibration) ? calibration : 0.0;
}

bool decibelDeviceIsTablet() {
    return gDeviceIsTablet.load();
}

void setDecibelDeviceIsTablet(bool tablet) {
    gDeviceIsTablet.store(tablet);
}
