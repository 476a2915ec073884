#include "tools/flashlight/BrightnessKnob.h"

#include <algorithm>
#include <cmath>

namespace brightness_knob {

namespace {

// The knob's place on its arc, -60 (dimmest) to 60 (brightest); an angle off the arc goes to the
// nearer stop.
double onArc(double degrees) {
    if (!std::isfinite(degrees))
        return 0;
    double a = std::fmod(degrees, 360.0);
    if (a < 0)
        a += 360;
    if (a > 180)
        a -= 360;
    return std::clamp(a, -60.0, 60.0);
}

double toDegrees(double place) {
    return place < 0 ? place + 360 : place;
}

} // namespace

double angleForBrightness(double brightness) {
    if (!std::isfinite(brightness))
        brightness = 1;
    return toDegrees(std::clamp(brightness, 0.0, 1.0) * 120 - 60);
}

double brightnessForAngle(double degrees) {
    return (onArc(degrees) + 60) / 120;
}

double turned(double degrees, double delta) {
    if (!std::isfinite(delta))
        delta = 0;
    return toDegrees(std::clamp(onArc(degrees) + delta, -60.0, 60.0));
}

} // namespace brightness_knob
