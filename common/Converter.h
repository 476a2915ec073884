#pragma once
// Texts of an angle for the read-outs, one operation per AngleUnit. Class operations only.

#include <string>

class Converter {
public:
    Converter() = delete;

    // Degrees, minutes and seconds, "D° M′  S″".
    static std::string getClockDegreeFromRadian(float x);
    static std::string getDegreeFromRadian(float x);
    static std::string getRadianFromRadian(float x);
    static std::string getGradFromRadian(float x);
    static std::string getSlopeFromRadian(float x);
    static std::string getRevolutionFromRadian(float x);
};
