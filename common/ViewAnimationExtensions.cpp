/*
 * Builds keyframe animations through the platform's ui layer and attaches them to a view: a turn
 * about the z axis under the key "transform" and a decaying horizontal shake under "position". It
 * also picks random colours. The shorter entry points only fill in defaults and forward to the
 * fullest variant.
 */
#include "common/ViewAnimationExtensions.h"

#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

#include <random>

namespace i7Rotate360 {

void rotate360WithDurationRepeatCountTimingMode(ui::View& view, double duration, double repeatCount,
                                                int timingMode) {
    ui::KeyframeAnimation spin;
    spin.property = ui::KeyframeAnimation::Property::RotationZ;
    spin.values = {0, 3.13, 6.26};
    spin.duration = duration;
    spin.repeatCount = repeatCount;
    spin.cumulative = true;
    // Three values make two segments, so mode 0 gives each segment its own curve; any other mode
    // leaves timingFunctions as constructed.
    if (timingMode == 0)
        spin.timingFunctions = {ui::AnimationCurve::EaseIn, ui::AnimationCurve::EaseOut};
    ui::addKeyframeAnimation(view, "transform", spin);
}

void rotate360WithDurationTimingMode(ui::View& view, double duration, int timingMode) {
    rotate360WithDurationRepeatCountTimingMode(view, duration, 1, timingMode);
}

void rotate360WithDuration(ui::View& view, double duration) {
    rotate360WithDurationTimingMode(view, duration, 0);
}

} // namespace i7Rotate360

namespace I7ShakeAnimation {

std::vector<double> shakeXValues(double centerX, double offset, double breakFactor, int maxShakes) {
    std::vector<double> values;
    double d = offset;
    // Example with shakeX's numbers around x = 100: the values start 60, 134, then 71.1, 124.565,
    // as d falls 40, 28.9, and so on. The loop stops after 26 pairs, so maxShakes 30 never binds.
    // An offset of 0.01 or less gives no values.
    for (int pairs = 0; d > 0.01 && pairs < maxShakes; ++pairs) {
        values.push_back(centerX - d);
        values.push_back(centerX + breakFactor * d);
        d *= breakFactor * breakFactor;
    }
    return values;
}

void shakeXWithOffsetBreakFactorDurationMaxShakes(ui::View& view, double offset, double breakFactor,
                                                  double duration, int maxShakes) {
    ui::KeyframeAnimation shake;
    shake.property = ui::KeyframeAnimation::Property::PositionX;
    shake.values = shakeXValues(view.center().x, offset, breakFactor, maxShakes);
    shake.duration = duration;
    ui::addKeyframeAnimation(view, "position", shake);
}

void shakeX(ui::View& view) {
    shakeXWithOffsetBreakFactorDurationMaxShakes(view, 40, 0.85, 1.5, 30);
}

} // namespace I7ShakeAnimation

namespace randomColor {

graphics::Color randomColor() {
    // Seeded once per process. mt19937 yields 32-bit values, so % 256 splits them evenly, and each
    // component is one of 256 steps from 0 to 1, with full opacity.
    static std::mt19937 generator{std::random_device{}()};
    auto component = [] { return static_cast<double>(generator() % 256) / 255.0; };
    double r = component(), g = component(), b = component();
    return {r, g, b, 1};
}

} // namespace randomColor
