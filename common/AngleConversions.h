#pragma once
// Angles are radians held as float. The conversions compute in double and round the result to float,
// so that every tool shows the same digits for the same stored angle.

// The read-out unit of the angle tools.
enum AngleUnit : int {
    AngleUnitDegree = 0,
    AngleUnitRadian = 1,
    AngleUnitGradian = 2,
    AngleUnitSlope = 3,
    AngleUnitRevolution = 4,
};

inline constexpr double kAnglePi = 3.141592653589793;

float radiansToDegrees(float x);
float degreesToRadians(float x);
float radiansToGradians(float x);
float gradiansToRadians(float x);
float radiansToRevolutions(float x);
float revolutionsToRadians(float x);
