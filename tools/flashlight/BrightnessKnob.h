#pragma once
// The brightness knob's arithmetic: a 120° arc from 300° (dimmest) through straight up (half) to 60°
// (brightest), angles clockwise from straight up. A turn is held at the stops by where it would cross
// them, however large it is, so the knob never jumps across the arc it does not cover.

namespace brightness_knob {

// The knob's angle in degrees [0, 360) for a brightness, held to 0..1.
double angleForBrightness(double brightness);
// The brightness 0..1 of a knob angle on the arc; an angle off the arc gives the nearer stop's.
double brightnessForAngle(double degrees);
// The knob at degrees turned by delta degrees (clockwise positive), held at the stops.
double turned(double degrees, double delta);

} // namespace brightness_knob
