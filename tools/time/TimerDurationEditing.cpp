/*
 * Splits a duration into whole hours, minutes and seconds, steps one of them with wrap-around, and
 * rebuilds the seconds through CTimeData. The drag and swipe tests compare the angle of the
 * finger's offset from its touch-down point.
 */
#include "tools/time/TimerDurationEditing.h"

#include <cmath>
#include <numbers>

#include "tools/time/CTimeData.h"

namespace TimerDurationEditing {

namespace {

// A remainder that is never negative: wrap(-1, 60) is 59 and wrap(61, 60) is 1, where % alone
// would give -1 for -1.
int wrap(int value, int modulus) {
    const int r = value % modulus;
    return r < 0 ? r + modulus : r;
}

} // namespace

int unitAtX(double x, const std::array<int, 3>& separatorCentres) {
    for (int u = 0; u < 3; ++u)
        if (x < separatorCentres[u])
            return u;
    return -1;
}

double changeUnit(double duration, int unit, int n) {
    // Whole parts as the read-out shows them; the hundredths are not edited.
    int h = int(duration / 60 / 60);
    int m = int(duration / 60 - h * 60);
    int s = int(duration - h * 3600 - m * 60);
    switch (unit) {
    case 0:
        // For example, 5 hours with n = -7 gives wrap(-2, 100) = 98 hours.
        h = wrap(h + n % 100, 100);
        break;
    case 1:
        m = wrap(m + n % 60, 60);
        break;
    case 2:
        s = wrap(s + n % 60, 60);
        break;
    default:
        break;
    }
    return CTimeData::getTimeIntervalWithHours(h, m, s);
}

bool isVerticalDrag(graphics::Point down, graphics::Point now) {
    return std::atan2(std::abs(now.x - down.x), std::abs(now.y - down.y)) <= std::numbers::pi / 4;
}

double durationForDrag(double originDuration, int unit, graphics::Point down, graphics::Point now) {
    // Only whole 10-point moves count: a drag 25 points up gives 2 steps, so 10 minutes become 12.
    const int steps = int(std::abs(now.y - down.y) / 10);
    return changeUnit(originDuration, unit, now.y < down.y ? steps : -steps);
}

bool isResetSwipe(graphics::Point down, graphics::Point up, double rowWidth) {
    const double dx = std::abs(up.x - down.x), dy = std::abs(up.y - down.y);
    return dx >= rowWidth / 3 && std::atan2(dy, dx) <= std::numbers::pi / 6;
}

} // namespace TimerDurationEditing
