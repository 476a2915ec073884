/*
 * Maps the stored unit number onto the unit enum and gives each unit's factor and text. Any stored
 * value other than 1 means microtesla.
 */
#include "tools/magnetometer/TeslameterSettings.h"

TeslameterUnit teslameterUnit() {
    return settingValue(kTeslameterUnit) == 1 ? TeslameterUnitMilligauss : TeslameterUnitMicrotesla;
}

double teslameterUnitFactor(TeslameterUnit unit) {
    return unit == TeslameterUnitMilligauss ? 10 : 1;
}

std::string teslameterUnitText(TeslameterUnit unit) {
    return unit == TeslameterUnitMilligauss ? "mG" : "\u00b5T";
}

std::string teslameterLedUnitText(TeslameterUnit unit) {
    return teslameterUnitText(unit);
}
