/*
 * Maps between tempos and wheel angles. The dial is cut into 9° sectors, each starting at a tempo
 * mark, with step sizes that give each sector 2 to 8 tempos. angleFromBPM gives exact resting
 * angles piecewise. snap works the other way through kRanges: it finds an angle's sector mark and
 * its step within the sector, and markAfter carries an angle near a sector's end onto the next
 * mark. turnBetween and dragged move the wheel while keeping it out of the dead zone.
 */
#include "tools/metronome/TempoWheel.h"

#include <cmath>
#include <numbers>

namespace tempo_wheel {

namespace {

constexpr double kPi = std::numbers::pi;

struct Range {
    double from;
    double to; // exclusive, except the last range which takes 171 itself
    double step;
    // The mark of the sector an angle is in: a fixed one, or the mark array at an offset.
    int fixedMark;
    // The mark index is trunc((angle + offset) / 9): with offset -189, 200° gives index 1 (42);
    // with offset 162, 0° gives index 18 (92).
    double offset;
};

// Tested in this order; a fixed-mark range holds the two sectors whose marks are not on the array.
constexpr Range kRanges[] = {
    {189, 279, 4.5, 0, -189}, {342, 351, 4.5, 84, 0},    {279, 315, 3, 0, -189},
    {315, 342, 2.25, 0, -189}, {0, 63, 2.25, 0, 162},     {351, 360, 1.5, 86, 0},
    {63, 99, 1.5, 0, 162},    {99, 171, 1.125, 0, 162},
};

// 84 and 86 are not next to each other on the marks array, where 84 is followed by 92, so they are
// chained here: 84 → 86 → 92. A mark not found, and the last one, give 208.
int markAfter(int mark) {
    if (mark == 84)
        return 86;
    if (mark == 86)
        return 92;
    const auto& marks = tempoMarks();
    for (std::size_t i = 0; i + 1 < marks.size(); ++i)
        if (marks[i] == mark)
            return marks[i + 1];
    return marks.back();
}

} // namespace

const std::vector<int>& tempoMarks() {
    static const std::vector<int> marks = {40,  42,  44,  46,  48,  50,  52,  54,  56,  58,  60,  63,  66,
                                           69,  72,  76,  80,  84,  92,  96,  100, 104, 108, 112, 116, 120,
                                           126, 132, 138, 144, 152, 160, 168, 176, 184, 192, 200, 208};
    return marks;
}

double normalizedDegrees(double degrees) {
    if (!std::isfinite(degrees))
        return 0;
    // fmod keeps the sign: -90 gives -90, which becomes 270. Non-finite input gives 0.
    double l = std::fmod(degrees, 360.0);
    if (l < 0)
        l += 360;
    // fmod of a tiny negative number can round up to 360 itself.
    return l >= 360 ? 0 : l;
}

double angleFromBPM(int b) {
    if (b >= 40 && b <= 59)
        return 189 + (b - 40) * 4.5;
    if (b >= 60 && b <= 71)
        return 279 + (b - 60) * 3;
    if (b >= 72 && b <= 83)
        return 315 + (b - 72) * 2.25;
    if (b >= 84 && b <= 85)
        return 342 + (b - 84) * 4.5;
    if (b >= 86 && b <= 91)
        return 351 + (b - 86) * 1.5;
    if (b >= 92 && b <= 119)
        return (b - 92) * 2.25;
    if (b >= 120 && b <= 143)
        return 63 + (b - 120) * 1.5;
    if (b >= 144 && b <= 208)
        return 99 + (b - 144) * 1.125;
    return 0;
}

Snap snap(double degrees) {
    double h = normalizedDegrees(degrees);
    // The dead zone is no tempo: the wheel stands at whichever end is nearer.
    if (h > kDeadZoneStart && h < kDeadZoneEnd)
        h = h < 180 ? kDeadZoneStart : kDeadZoneEnd;
    // The offset into the 9° sector: 203° gives t = 5.
    const double t = h - std::trunc(h / 9) * 9;
    const auto& marks = tempoMarks();
    for (const Range& r : kRanges) {
        const bool inside = r.to == 171 ? (h >= r.from && h <= r.to) : (h >= r.from && h < r.to);
        if (!inside)
            continue;
        int mark = r.fixedMark;
        if (mark == 0) {
            const auto index = std::size_t(std::trunc((h + r.offset) / 9));
            mark = marks[std::min(index, marks.size() - 1)];
        }
        // Tempos per sector: 2 for a 4.5° step, up to 8 for 1.125°.
        const int steps = int(std::lround(9 / r.step));
        // Within half a step of the sector's end, the angle snaps to the next mark and rests 0.02°
        // short of the boundary.
        if (t > 9 - r.step / 2)
            return {markAfter(mark), h + (9 - t - 0.02)};
        // For 203° in the 4.5° range: t = 5, ceil(5/4.5 - 0.5) = 1, so q = 1 and the result is
        // {43, 202.5}, which matches angleFromBPM(43).
        const int q = t <= r.step / 2 ? 0 : std::min(steps - 1, int(std::ceil(t / r.step - 0.5)));
        return {mark + q, h - t + q * r.step};
    }
    // Returned only if no range matches.
    return {208, kDeadZoneStart};
}

double angleFromPoint(double x, double y, double centerX, double centerY) {
    const double dx = x - centerX;
    const double dy = -(y - centerY);
    // Clockwise from straight up: atan2 of (east, north).
    double a = std::atan2(dx, dy);
    if (a < 0)
        a += 2 * kPi;
    return a >= 2 * kPi ? 0 : a;
}

WheelTurn turnBetween(double fromRadians, double toRadians) {
    auto aboutUp = [](double a) {
        // Turns an angle into one about straight up in [-π, π): negative anticlockwise of the top,
        // positive clockwise.
        a = normalizedDegrees(a * 180 / kPi) * kPi / 180;
        return a < kPi ? a : a - 2 * kPi;
    };
    WheelTurn turn;
    turn.from = aboutUp(fromRadians);
    turn.to = aboutUp(toRadians);
    // Opposite signs put the ends on either side of the top, so the turn goes through 0 instead of
    // the bottom; if either end is exactly 0 there is one phase.
    turn.twoPhases = turn.from * turn.to < 0;
    // 0.7 s per full turn: a quarter turn takes 0.175 s.
    const double perRadian = 0.7 / (2 * kPi);
    if (turn.twoPhases) {
        turn.firstDuration = std::fabs(turn.from) * perRadian;
        turn.secondDuration = std::fabs(turn.to) * perRadian;
    } else {
        turn.firstDuration = std::fabs(turn.to - turn.from) * perRadian;
    }
    return turn;
}

double dragged(double wheelDegrees, double deltaDegrees) {
    const double f = normalizedDegrees(wheelDegrees);
    // A drag that would enter the dead zone stops at its edge: 165° dragged by +10 gives 171°, and
    // 195° dragged by -10 gives 189°.
    if (deltaDegrees > 0 && f <= kDeadZoneStart && f + deltaDegrees >= kDeadZoneStart)
        return kDeadZoneStart;
    if (deltaDegrees < 0 && f >= kDeadZoneEnd && f + deltaDegrees <= kDeadZoneEnd)
        return kDeadZoneEnd;
    return normalizedDegrees(f + deltaDegrees);
}

const std::vector<TempoName>& tempoNames() {
    static const std::vector<TempoName> names = {
        {"LARGO", 99, 189},     {"LARGHETTO", 189, 207}, {"ADAGIO", 207, 234},  {"ANDANTE", 234, 306},
        {"MODERATO", 306, 333}, {"ALLEGRO", 333, 405},   {"PRESTO", 405, 432}, {"PRESTISSIMO", 432, 441},
    };
    return names;
}

const std::vector<std::string>& dialValues() {
    // Index 0 at 270° is "58" (angleFromBPM(58) = 270), index 10 at 180° is the blank in the
    // middle of the dead zone, and index 11 at 171° is "208".
    static const std::vector<std::string> values = {
        "58",  "56",  "54",  "52",  "50",  "48",  "46",  "44",  "42",  "40",  "",    "208", "200", "192",
        "184", "176", "168", "160", "152", "144", "138", "132", "126", "120", "116", "112", "108", "104",
        "100", "96",  "92",  "86",  "84",  "80",  "76",  "72",  "69",  "66",  "63",  "60",  ""};
    return values;
}

} // namespace tempo_wheel
