#pragma once
// The meter's dial: where a level sits on the gauge. The build draws the scale's ticks and numbers
// with it and the meter turns the needle with it, so the needle points at the mark of its level.
// Header only and free of the toolkit, so that the bundle generator can use it too.

namespace DecibelDial {

// The level at the top of the dial, where the needle stands upright.
inline constexpr double kUprightLevel = 55;
// The needle's turn from upright at 0 dB (to the left) and at 110 dB (to the right), radians.
inline constexpr double kHalfSweep = 0.966643893412244;

// The needle's turn from upright for a level, radians, clockwise positive, not limited to the scale.
constexpr double angleForLevel(double level) {
    return (level / kUprightLevel - 1) * kHalfSweep;
}

} // namespace DecibelDial
