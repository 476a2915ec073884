#pragma once
// The tilt sensing of the spirit level and the surface level: each sample of the accelerometer is
// smoothed by a first-order low-pass filter, three times (once per plane angle, as the read-outs have
// always been tuned), and the smoothed gravity vector gives three angles: angle 1 the tilt along the
// long axis of the screen, angle 2 across it, angle 3 the roll in the screen's plane, each in
// (−π, π], all 0 for a device lying face up.

namespace device {
struct Acceleration;
}

struct LevelAngles {
    float angle1 = 0, angle2 = 0, angle3 = 0;
};

class LevelTiltFilter {
public:
    explicit LevelTiltFilter(float filteringFactor = 0.03f) : mFilteringFactor(filteringFactor) {}

    // Takes a new weight (0 < k ≤ 1); any other value keeps the weight in force.
    void setFilteringFactor(float k);
    float filteringFactor() const { return mFilteringFactor; }

    // One filter step with the raw sample, then the angle of an axis pair: 0 (y over x), 1 (z over
    // x), 2 (z over y).
    float getAngleWithAcceleration(double x, double y, double z, int axis);
    // The whole step for one sample: three filter steps, the validated plane angles, and the angles
    // the screens take. A sample that is not a number is passed over (the angles of the last).
    LevelAngles outputAccelerationData(double x, double y, double z);
    // The angles of the last sample, for a read-out that changes its unit between samples.
    LevelAngles angles() const;

    double mAccelerationX = 0, mAccelerationY = 0, mAccelerationZ = 0;
    float mAngleOxy = 0, mAngleOzy = 0, mAngleOzx = 0;

private:
    float mFilteringFactor;
};
