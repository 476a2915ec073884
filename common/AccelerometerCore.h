#pragma once
// Re-basing of angles for a screen orientation or a turning direction, shared by the tilt tools, the
// protractor and the menu wheel. Class operations only.

class AccelerometerCore {
public:
    AccelerometerCore() = delete;

    // An angle from a two-argument arc tangent, measured the other way round from straight up, in
    // [0, 2 pi); exactly 0 gives 3 pi / 2 as its neighbours do, a non-number stays as it is.
    static float validateAngle(float x);
    static float reverseAngle(float x);
    // (-pi, pi] for an angle in [0, 2 pi).
    static float to180(float x);
    // direction is a device orientation: 1 portrait, 2 upside down, 3 and 4 the landscapes.
    static float rotateAngle(float x, unsigned direction);
    // a - b wrapped into [0, 2 pi).
    static float rotate360Angle(float a, float b);
    static float flipAngle(float x);
};
