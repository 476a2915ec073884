#pragma once
// How a finger on a stopped timer's read-out edits its duration: which unit a touch picks, how far a
// drag goes, whether a release was a swipe. Pure functions of points and numbers, so that the row's
// touch handlers only feed them and the cases can be checked without a screen.

#include <array>

#include "platform/graphics/Geometry.h"

namespace TimerDurationEditing {

// The unit a touch edits: 0 hours, 1 minutes, 2 seconds, -1 none. separatorCentres are the
// separators' centres in the row's coordinates (after hours, after minutes, before the hundredths);
// a touch left of a separator's centre edits the unit before it.
int unitAtX(double x, const std::array<int, 3>& separatorCentres);

// The duration with n added to (or, negative, taken from) one unit of it. The hundredths are
// dropped; hours wrap within 0-99, minutes and seconds within 0-59, and no unit carries into
// another, so the result never exceeds 99:59:59. Any other unit leaves the duration's whole seconds.
double changeUnit(double duration, int unit, int n);

// Whether the finger's offset from the touch-down point is at least as vertical as horizontal.
bool isVerticalDrag(graphics::Point down, graphics::Point now);
// The duration a vertical drag gives: one step of the unit per 10 points, up adds, down takes away,
// always counted from the duration at touch-down.
double durationForDrag(double originDuration, int unit, graphics::Point down, graphics::Point now);
// A release after a drag that resets the row: at least a third of the row's width sideways, within
// 30 degrees of the horizontal.
bool isResetSwipe(graphics::Point down, graphics::Point up, double rowWidth);

} // namespace TimerDurationEditing
