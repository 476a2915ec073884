#pragma once
// The seismometer alarm's thresholds: the plotted offset (points) a sample must exceed to raise the
// alarm, by level (0 High, 1 Medium, 2 Low) and scale (0 linear, 1 logarithmic), doubled on a tablet
// as the offsets are. Any other level has none.

#include <optional>

namespace SeismometerAlarm {

inline std::optional<float> threshold(int level, int scaleType, bool isTablet) {
    if (level < 0 || level > 2)
        return std::nullopt;
    const float linear[] = {20, 40, 60};
    const float logarithmic[] = {40, 60, 80};
    const float t = scaleType == 1 ? logarithmic[level] : linear[level];
    return isTablet ? t * 2 : t;
}

inline bool exceeds(float value, int level, int scaleType, bool isTablet) {
    const auto t = threshold(level, scaleType, isTablet);
    return t && (value > *t || -value > *t);
}

} // namespace SeismometerAlarm
