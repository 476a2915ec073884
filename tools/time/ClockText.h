#pragma once
// The clock texts of the stopwatch and the timers: hours, minutes, seconds and hundredths, each at
// least two digits. The stopwatch rounds the hundredths and carries a full second on; the timers
// cut them, so a countdown never shows a second that has not yet begun.

#include <cstdint>
#include <string>

namespace ClockText {

struct Parts {
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;
    std::int64_t hundredths = 0;
};

// Negative or not-a-number times read as zero.
Parts roundedParts(double seconds);
Parts cutParts(double seconds);
// Fills "%.2d<sep>%.2d<sep>%.2d<point>%.2d".
std::string format(const Parts& parts, const std::string& separator, const std::string& point);

} // namespace ClockText
