#include "tools/magnetometer/TeslameterTape.h"

#include <cmath>

TeslameterTape::Metrics TeslameterTape::metrics(bool tablet) {
    if (tablet)
        return {4000, 166, 20, 17.3, 200, -4100};
    return {2000, 83, 10, 14.0, 100, -2100};
}

TeslameterTape::TeslameterTape(bool tablet) : mMetrics(metrics(tablet)) {}

TeslameterTape::Move TeslameterTape::danceWithValue(double v, double previous) {
    const Metrics& k = mMetrics;
    const int active = mActive;
    const int spare = 1 - active;
    const double base = mMinLevel - 20; // the active strip's first label value
    Move move;
    move.x = mX;
    if (!std::isfinite(v))
        return move;
    if (v >= mMinLevel && v <= mMaxLevel) {
        move.x[active] = k.pointsPerUnit * (base + k.pointerOffset - v);
        mX = move.x;
        return move;
    }
    // Beyond every strip a float can label: the tape stays where it is.
    if (std::fabs(v) > 1e8)
        return move;
    const int m = int(std::trunc(v / 10));
    move.relabelled = spare;
    move.middle = 10 * m;
    // The spare strip continues the active one, right or left of it, where the active strip stands
    // for the value shown before.
    const double continuing = k.pointsPerUnit * (base + k.pointerOffset - previous);
    move.spareStartX = v > mMaxLevel ? k.stripWidth + continuing : continuing - k.stripWidth;
    move.x[active] = k.parkedX;
    move.x[spare] = -k.pointsPerUnit * ((v - (10.0 * m - 100)) - k.pointerOffset);
    mMiddle[spare] = 10 * m;
    mX = move.x;
    mActive = spare;
    mMinLevel = 10 * m - 80;
    mMaxLevel = 10 * m + 80;
    return move;
}
