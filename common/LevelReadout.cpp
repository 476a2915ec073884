#include "common/LevelReadout.h"

#include "common/Converter.h"

namespace LevelReadout {

std::string angleText(int unit, float radians) {
    switch (unit) {
    case 0:
        return Converter::getDegreeFromRadian(radians);
    case 1:
        return Converter::getRadianFromRadian(radians);
    case 2:
        return Converter::getGradFromRadian(radians);
    default:
        return Converter::getSlopeFromRadian(radians);
    }
}

const char* unitText(int unit) {
    switch (unit) {
    case 0:
        return "~";
    case 1:
        return "rad";
    case 2:
        return "grad";
    default:
        return "%";
    }
}

const char* unitName(int unit) {
    switch (unit) {
    case 0:
        return "Degree";
    case 1:
        return "Radian";
    case 2:
        return "Gradian";
    default:
        return "Slope";
    }
}

bool usesSmallUnitFont(int unit) {
    return unit == 1 || unit == 2;
}

int nextUnit(int unit) {
    return unit >= 0 && unit < kUnitCount - 1 ? unit + 1 : 0;
}

} // namespace LevelReadout
