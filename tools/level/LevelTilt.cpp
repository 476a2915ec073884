/*
 * Smooths accelerometer samples and turns them into level angles. Every sample is filtered once
 * per requested angle, so the stored components move three times per sample. The three atan2
 * results are validated and then mapped to the LevelAngles the screens use, with angle1 negated.
 */
#include "tools/level/LevelTilt.h"

#include <cmath>

#include "common/AccelerometerCore.h"

void LevelTiltFilter::setFilteringFactor(float k) {
    // Zero, negative, non-finite and above-1 weights are ignored.
    if (std::isfinite(k) && k > 0 && k <= 1)
        mFilteringFactor = k;
}

float LevelTiltFilter::getAngleWithAcceleration(double x, double y, double z, int axis) {
    const double k = mFilteringFactor;
    // With k = 0.03, a stored 0 and a sample of 1, the stored value becomes 0.03.
    mAccelerationX = x * k + mAccelerationX * (1 - k);
    mAccelerationY = y * k + mAccelerationY * (1 - k);
    mAccelerationZ = z * k + mAccelerationZ * (1 - k);
    switch (axis) {
    case 0:
        return float(std::atan2(mAccelerationY, mAccelerationX));
    case 1:
        return float(std::atan2(mAccelerationZ, mAccelerationX));
    default:
        return float(std::atan2(mAccelerationZ, mAccelerationY));
    }
}

LevelAngles LevelTiltFilter::outputAccelerationData(double x, double y, double z) {
    // A non-finite component leaves every stored value as it was.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return angles();
    // The order 0, 2, 1 matters because each call applies another filter step before reading its
    // angle.
    mAngleOxy = getAngleWithAcceleration(x, y, z, 0);
    mAngleOzy = getAngleWithAcceleration(x, y, z, 2);
    mAngleOzx = getAngleWithAcceleration(x, y, z, 1);
    mAngleOxy = AccelerometerCore::validateAngle(mAngleOxy);
    mAngleOzy = AccelerometerCore::validateAngle(mAngleOzy);
    mAngleOzx = AccelerometerCore::validateAngle(mAngleOzx);
    return angles();
}

LevelAngles LevelTiltFilter::angles() const {
    return {-AccelerometerCore::to180(mAngleOzy), AccelerometerCore::to180(mAngleOzx),
            AccelerometerCore::to180(mAngleOxy)};
}
