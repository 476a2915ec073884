#pragma once
// The tempo wheel's arithmetic: the angle of each tempo on the dial and the snapping of a wheel angle
// to the nearest tempo. Angles are degrees clockwise from straight up. 40 beats a minute sit at 189°,
// 208 at 171°; the 18° between them at the bottom is the dead zone, where no tempo lies.

#include <string>
#include <vector>

namespace tempo_wheel {

inline constexpr double kDeadZoneStart = 171; // 208 beats a minute
inline constexpr double kDeadZoneEnd = 189;   // 40 beats a minute

// The tempo marks, one for each 9° sector from 40 at 189° round to 208.
const std::vector<int>& tempoMarks();

// Any angle, however many turns, brought into [0, 360).
double normalizedDegrees(double degrees);

// The resting angle of a tempo of 40 to 208; 0 for any other.
double angleFromBPM(int bpm);

struct Snap {
    int bpm;
    double degrees;
};
// The tempo an angle stands for and the angle it rests at. An angle in the dead zone is held to the
// nearer end of the dial (208 at 171°, 40 at 189°), so the wheel never stands for no tempo.
Snap snap(double degrees);

// The clockwise angle from straight up of a point about a centre, in radians in [0, 2π) (y grows down).
double angleFromPoint(double x, double y, double centerX, double centerY);

// The turn from the wheel's angle to a tempo's: one phase straight there, or two through straight up
// when the direct way would cross the dead zone. Each phase lasts 0.7 s per full turn.
struct WheelTurn {
    bool twoPhases = false;
    double firstDuration = 0;
    double secondDuration = 0;
    // Radians, about straight up: the first phase ends at 0 when there are two.
    double from = 0;
    double to = 0;
};
WheelTurn turnBetween(double fromRadians, double toRadians);

// A drag step: the wheel at wheelDegrees turned by deltaDegrees, held at the dead zone's edges.
double dragged(double wheelDegrees, double deltaDegrees);

// The Italian names along the dial: text, arc start and end (drawing angles, degrees from 3 o'clock).
struct TempoName {
    const char* text;
    double begin;
    double end;
};
const std::vector<TempoName>& tempoNames();
// The values written round the dial, index i at 270° - 9i; blanks where the dead zone is.
const std::vector<std::string>& dialValues();

} // namespace tempo_wheel
