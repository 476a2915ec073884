#include "common/Converter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/AngleConversions.h"

namespace {

// The value with so many decimals, rounded as printf rounds them ("%.1f"), without printf's cost: the
// read-outs format every sample.
std::string fixed(double v, int decimals) {
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

// A one-decimal read-out with no significant digit shows "0.0", so that a tiny negative angle never
// reads "-0.0".
std::string oneDecimal(float v) {
    std::string text = fixed(v, 1);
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
    return fixed(radiansToRevolutions(x), 2);
}
