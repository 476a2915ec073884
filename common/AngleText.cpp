#include "common/AngleText.h"

#include <cmath>
#include <cstdio>

namespace AngleText {

DegreesMinutesSeconds split(double degrees) {
    DegreesMinutesSeconds parts;
    // Counting in hundredths of a second rounds once, so that 59.999" carries into the next minute
    // instead of printing as 60.00.
    const double hundredths = std::round(std::fabs(degrees) * 360000.0);
    const auto total = std::int64_t(hundredths);
    parts.negative = degrees < 0 && total > 0;
    parts.degrees = total / 360000;
    parts.minutes = int(total % 360000 / 6000);
    parts.seconds = double(total % 6000) / 100.0;
    return parts;
}

std::string coordinate(double degrees) {
    // Beyond this a place is not on the Earth, and the count of hundredths would overflow.
    if (!std::isfinite(degrees) || std::fabs(degrees) > 1e6)
        return "N/A";
    const DegreesMinutesSeconds parts = split(degrees);
    char text[64];
    std::snprintf(text, sizeof text, "%s%lld~ %d' %.2f\"", parts.negative ? "-" : "",
                  static_cast<long long>(parts.degrees), parts.minutes, parts.seconds);
    return text;
}

int wholeHeading(double degrees) {
    if (!std::isfinite(degrees))
        return 0;
    const double whole = std::round(degrees);
    if (whole < 0)
        return int(whole);
    return int(std::fmod(whole, 360.0));
}

} // namespace AngleText
