#include "tools/time/ClockText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ClockText {
namespace {

// Far beyond any time the tools show (about 11 million years), small enough that the parts stay
// exact in 64-bit integers.
constexpr double kLongest = 3.6e14;

double sane(double x) {
    if (!(x > 0))
        return 0;
    return std::min(x, kLongest);
}

// The whole hours, the minutes past them and the seconds past those, in double arithmetic as the
// duration editor does.
Parts wholeParts(double x) {
    Parts p;
    p.hours = std::int64_t(std::trunc(x / 3600));
    p.minutes = std::int64_t(std::trunc(x / 60 - 60.0 * double(p.hours)));
    p.seconds = std::int64_t(std::trunc(x - 3600.0 * double(p.hours) - 60.0 * double(p.minutes)));
    return p;
}

} // namespace

Parts roundedParts(double seconds) {
    const double x = sane(seconds);
    Parts p = wholeParts(x);
    p.hundredths = std::int64_t(std::round((x - std::floor(x)) * 100));
    // 59.996 s is a minute, not 00:00:59.100.
    if (p.hundredths >= 100) {
        p.hundredths = 0;
        if (++p.seconds >= 60) {
            p.seconds = 0;
            if (++p.minutes >= 60) {
                p.minutes = 0;
                ++p.hours;
            }
        }
    }
    return p;
}

Parts cutParts(double seconds) {
    const double x = sane(seconds);
    Parts p = wholeParts(x);
    p.hundredths = std::int64_t(std::trunc((x - std::floor(x)) * 100));
    return p;
}

std::string format(const Parts& parts, const std::string& separator, const std::string& point) {
    char h[24], m[24], s[24], c[24];
    std::snprintf(h, sizeof h, "%.2lld", static_cast<long long>(parts.hours));
    std::snprintf(m, sizeof m, "%.2lld", static_cast<long long>(parts.minutes));
    std::snprintf(s, sizeof s, "%.2lld", static_cast<long long>(parts.seconds));
    std::snprintf(c, sizeof c, "%.2lld", static_cast<long long>(parts.hundredths));
    return std::string(h) + separator + m + separator + s + point + c;
}

} // namespace ClockText
