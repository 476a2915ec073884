#pragma once
// The facts of the camera mode's read-outs that the screen and the stamped photo share: the levels
// as the integers both show, their texts, the needle's turn, the place-and-time text and its
// patterns, and when the place is worth naming again.

#include "platform/device/Location.h"
#include "tools/decibel/DecibelDial.h"

#include <optional>
#include <string>

struct CameraReadouts {
    int current = 0;
    int average = 0;
    int peak = 0;
    int max = 0;

    // Each level truncated toward zero; a level that is not a number reads 0.
    static CameraReadouts fromLevels(float current, float average, float peak, float max);
    static int truncated(double level);

    std::string currentText() const;
    std::string averageText() const; // "AVG: 67"
    std::string peakText() const;    // "PEAK: 70"
    std::string maxText() const;     // "MAX: 81"

    // The needle's turn from upright, radians: the meter's own dial (55 dB upright, 0 and 110 dB
    // about 55.4 degrees to either side), not limited to the scale.
    static constexpr double needleAngle(double level) { return DecibelDial::angleForLevel(level); }
    // The gauge's artwork in its own points: its height; how far below its bottom edge the needle
    // turns (the capture button's centre, half the button's height); and how far from there its marks
    // reach, the outer end of the longest and the half of their stroke.
    static constexpr double kGaugeHeight = 80;
    static constexpr double kGaugePivotBelow = 36;
    static constexpr double kGaugeOuterRadius = 100;
    static constexpr double kGaugeMajorMarkWidth = 2.5;
    static constexpr double kGaugeReach = kGaugeOuterRadius + kGaugeMajorMarkWidth / 2;

    // The short time and the full date of the place-and-time labels.
    static constexpr const char* kShortTimePattern = "h:mm a";
    static constexpr const char* kFullDatePattern = "EEEE, MMMM d, y";
    // "Paris, 9:41 AM", or the time alone without a place.
    static std::string placeAndTime(const std::optional<std::string>& place, const std::string& time);
};

// Reverse geocoding goes over the network: the camera mode asks again only once the device has moved
// this far from where it last asked.
class PlaceThrottle {
public:
    static constexpr double kMinimumMove = 100; // metres
    bool shouldGeocode(const device::Coordinate& at) const;
    void didRequest(const device::Coordinate& at) { mLast = at; }
    // Forgets the last place asked for (an answer failed): the next position is asked again.
    void reset() { mLast.reset(); }

private:
    std::optional<device::Coordinate> mLast;
};
