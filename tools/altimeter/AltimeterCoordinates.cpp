/*
 * Formats a decimal coordinate as degrees, minutes and seconds text, using "~" as the degree mark.
 */
#include "tools/altimeter/AltimeterCoordinates.h"

#include <cmath>
#include <cstdio>

namespace AltimeterCoordinates {

std::string dmsText(double coordinate) {
    const int d = int(std::trunc(coordinate));
    // For -12.5, d is -12, f is 0.5, minutes 30 and seconds 0.00.
    const double f = std::fabs(coordinate - d);
    const int m = int(f * 60);
    const double s = f * 3600 - m * 60;
    char text[64];
    std::snprintf(text, sizeof text, "%d~ %d' %.2f\"", d, m, s);
    return text;
}

} // namespace AltimeterCoordinates
