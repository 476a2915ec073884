#pragma once
// Where the two strips of the magnetometer's tape meter stand. The tape is two long strips of ticks,
// each labelled over 200 µT; the active one slides so that the strength stands under the pointer, and
// when the strength leaves the middle of its strip the spare one is relabelled around it and brought
// in beside the first, so the tape seems endless. Positions are in points of the tape's view.

#include <array>

class TeslameterTape {
public:
    struct Metrics {
        double stripWidth; // each strip
        double stripHeight;
        double pointsPerUnit; // points per µT
        double pointerOffset; // µT between a strip's first label and the pointer
        double majorStep;     // points between labelled ticks (10 µT)
        double parkedX;       // where a strip that leaves goes
    };
    static Metrics metrics(bool tablet);

    // What one reading does to the strips.
    struct Move {
        // The spare strip, relabelled around middle (µT) and placed at spareStartX first, without
        // animation; -1 when the active strip only slides.
        int relabelled = -1;
        int middle = 0;
        double spareStartX = 0;
        // Then both strips slide, in one animation, to these places.
        std::array<double, 2> x{};
    };

    explicit TeslameterTape(bool tablet);

    // The strength v follows the one shown before, previous (both µT).
    Move danceWithValue(double v, double previous);

    // The middle label value of a strip (µT, a multiple of 10) and where it stands.
    int middleValue(int strip) const { return mMiddle[strip]; }
    double stripX(int strip) const { return mX[strip]; }
    int activeStrip() const { return mActive; }
    int minLevel() const { return mMinLevel; }
    int maxLevel() const { return mMaxLevel; }
    const Metrics& tapeMetrics() const { return mMetrics; }

    // The value of label i (0 to 20) of a strip around middle, in the unit's factor (1 µT, 10 mG).
    static int labelValue(int middle, int i, int unitFactor) { return (middle - 100 + 10 * i) * unitFactor; }

private:
    Metrics mMetrics;
    std::array<int, 2> mMiddle{100, 260};
    std::array<double, 2> mX{0, -5000};
    int mActive = 0;
    int mMinLevel = 20;
    int mMaxLevel = 180;
};
