/*
 * Turns the meter's float levels into the integers that both the screen and the stamped photo
 * show, and builds their labelled texts. It also joins a place to a time, and decides when a new
 * position lies far enough from the last one asked about to be worth geocoding again.
 */
#include "tools/decibel/camera/CameraReadouts.h"

#include <cmath>
#include <limits>

int CameraReadouts::truncated(double level) {
    if (!std::isfinite(level))
        return 0;
    // Clamping to int's range before the cast keeps every finite level convertible: 1e12 reads
    // INT_MAX, and -3.7 truncates to -3.
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(std::fmin(std::fmax(level, lo), hi)));
}

CameraReadouts CameraReadouts::fromLevels(float current, float average, float peak, float max) {
    return {truncated(current), truncated(average), truncated(peak), truncated(max)};
}

std::string CameraReadouts::currentText() const { return std::to_string(current); }
std::string CameraReadouts::averageText() const { return "AVG: " + std::to_string(average); }
std::string CameraReadouts::peakText() const { return "PEAK: " + std::to_string(peak); }
std::string CameraReadouts::maxText() const { return "MAX: " + std::to_string(max); }

std::string CameraReadouts::placeAndTime(const std::optional<std::string>& place, const std::string& time) {
    // An empty place counts as no place, so the time stands alone rather than as ", 9:41 AM".
    if (!place || place->empty())
        return time;
    return *place + ", " + time;
}

bool PlaceThrottle::shouldGeocode(const device::Coordinate& at) const {
    return !mLast || device::distanceBetween(*mLast, at) >= kMinimumMove;
}
