#include "tools/time/CTimeData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Whole units of a duration, toward zero. A duration far beyond any timer (or not a number) would
// not fit the 32-bit parts; it reads as the nearest limit instead of undefined behaviour.
std::int32_t truncatedPart(double value) {
    if (std::isnan(value))
        return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return std::int32_t(std::trunc(std::clamp(value, lo, hi)));
}

} // namespace

CTimeData CTimeData::timeDataWithDay(std::int32_t day, std::int32_t hour, std::int32_t minute,
                                     double second) {
    CTimeData data;
    data.initWithDay(day, hour, minute, second);
    return data;
}

void CTimeData::initWithDay(std::int32_t day, std::int32_t hour, std::int32_t minute, double second) {
    mDay = day;
    mHour = hour;
    mMinute = minute;
    mSecond = second;
}

double CTimeData::toTimeInterval() const {
    // Summed in 64 bits: 32 bits would wrap to a negative duration past about 24855 days.
    const std::int64_t whole = 86400LL * mDay + 3600LL * mHour + 60LL * mMinute;
    return mSecond + double(whole);
}

double CTimeData::getTimeIntervalWithHours(std::int32_t hours, std::int32_t minutes, std::int32_t seconds) {
    return double(3600LL * hours + 60LL * minutes + seconds);
}

std::int32_t CTimeData::getHoursFromTimeInterval(double seconds) {
    return truncatedPart(seconds / 3600);
}

std::int32_t CTimeData::getMinutesFromTimeInterval(double seconds) {
    const double h = getHoursFromTimeInterval(seconds);
    return truncatedPart(seconds / 60 - 60 * h);
}

std::int32_t CTimeData::getSecondsFromTimeInterval(double seconds) {
    const double h = getHoursFromTimeInterval(seconds);
    const double m = getMinutesFromTimeInterval(seconds);
    return truncatedPart(seconds - 3600 * h - 60 * m);
}
