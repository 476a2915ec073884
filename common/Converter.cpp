#include "common/Converter.h"

#include <cmath>
#include <cstdio>

#include "common/AngleConversions.h"
#include "common/CommonFunctions.h"

namespace {

// A one-decimal read-out with no significant digit shows "0.0", so that a tiny negative angle never
// reads "-0.0".
std::string oneDecimal(float v) {
    std::string text = fixedDecimals(v, 1);
    return text.find_first_of("123456789") == std::string::npos ? "0.0" : text;
}

} // namespace

std::string Converter::getClockDegreeFromRadian(float x) {
    float d = radiansToDegrees(x);
    double degrees = std::floor(double(d));
    double m = (double(d) - degrees) * 60.0;
    double minutes = std::floor(m);
    // Seconds that round up to 60 stay 60: the read-out never carried into the minutes.
    double seconds = std::round((m - minutes) * 60.0);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.0f\u00b0 %.0f\u2032  %.0f\u2033", degrees, minutes, seconds);
    return buffer;
}

std::string Converter::getDegreeFromRadian(float x) {
    return oneDecimal(radiansToDegrees(x));
}

std::string Converter::getRadianFromRadian(float x) {
    return oneDecimal(x);
}

std::string Converter::getGradFromRadian(float x) {
    return oneDecimal(radiansToGradians(x));
}

std::string Converter::getSlopeFromRadian(float x) {
    return oneDecimal(float(std::tan(double(x)) * 100.0));
}

std::string Converter::getRevolutionFromRadian(float x) {
    return fixedDecimals(radiansToRevolutions(x), 2);
}
