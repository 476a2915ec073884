#pragma once
// Two animation extensions of views (a full turn, a horizontal shake) and a random colour. Nothing in
// the application calls them; they complete the kit.

#include "platform/graphics/Color.h"

#include <vector>

namespace ui {
class View;
}

namespace i7Rotate360 {

// One or more full turns about the anchor point under the key "transform"; timing mode 0 eases in
// and out, any other value keeps an even pace.
void rotate360WithDurationRepeatCountTimingMode(ui::View& view, double duration, double repeatCount,
                                                int timingMode);
void rotate360WithDurationTimingMode(ui::View& view, double duration, int timingMode);
void rotate360WithDuration(ui::View& view, double duration);

} // namespace i7Rotate360

namespace I7ShakeAnimation {

// The x positions a shake passes through, in pairs (x - d, x + f d), d shrinking by f squared per
// pair while above 0.01, at most maxShakes pairs.
std::vector<double> shakeXValues(double centerX, double offset, double breakFactor, int maxShakes);
void shakeXWithOffsetBreakFactorDurationMaxShakes(ui::View& view, double offset, double breakFactor,
                                                  double duration, int maxShakes);
void shakeX(ui::View& view);

} // namespace I7ShakeAnimation

namespace randomColor {

graphics::Color randomColor();

} // namespace randomColor
