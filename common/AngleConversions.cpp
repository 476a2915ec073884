/*
 * Each conversion scales in double by a ratio built on kAnglePi and rounds once to float: 200
 * gradians map to pi, and one revolution to two pi.
 */
#include "common/AngleConversions.h"

float radiansToDegrees(float x) {
    return float(double(x) * 180.0 / kAnglePi);
}
float degreesToRadians(float x) {
    return float(double(x) * kAnglePi / 180.0);
}
float radiansToGradians(float x) {
    return float(double(x) * 200.0 / kAnglePi);
}
float gradiansToRadians(float x) {
    return float(double(x) * kAnglePi / 200.0);
}
float radiansToRevolutions(float x) {
    return float(double(x) * 0.5 / kAnglePi);
}
float revolutionsToRadians(float x) {
    return float(double(x) * kAnglePi * 2.0);
}
