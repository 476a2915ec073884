/*
 * Derives the seconds between samples and the mask of switched-on axes from the stored settings.
 */
#include "tools/seismometer/SeismometerSettings.h"

double seismometerUpdateInterval() {
    // The default 30 samples a second gives about 0.033 s.
    return 1.0 / settingValue(kSeismometerFrequency);
}

int seismometerAxisMask() {
    return (settingValue(kSeismometerAxisX) ? kAxisMaskX : 0) |
           (settingValue(kSeismometerAxisY) ? kAxisMaskY : 0) |
           (settingValue(kSeismometerAxisZ) ? kAxisMaskZ : 0);
}
