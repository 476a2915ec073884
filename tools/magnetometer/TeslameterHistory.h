#pragma once
// The magnetometer's recent field strengths, newest first, with where each stands on the graph: the
// graph draws them and the tape meter slides to the latest. Every value is in microtesla.

#include <array>

class TeslameterHistory {
public:
    static constexpr int kCapacity = 300;

    // Adds the newest magnitude at rightEdge (the graph's width less its label strip); every older
    // point moves left by the current spacing, and beyond the capacity the oldest falls off.
    void record(double magnitude, double rightEdge);
    // Empties the history; the latest and previous values stay for the tape meter.
    void clear();

    int sampleCount() const { return mSampleCount; }
    double magnitude(int i) const { return mMagnitudes[i]; }
    double xPosition(int i) const { return mXPositions[i]; }

    // Points the graph moves per reading: the graph's width spans 30 seconds at any rate.
    double pointSpacing() const { return mPointSpacing; }
    void setPointSpacing(double spacing) { mPointSpacing = spacing; }
    static double spacingFor(double intervalSeconds, double graphWidth) {
        return intervalSeconds * graphWidth / 30;
    }

    // The magnitude of the latest reading and the one shown before it (0 before the first).
    double currentValue() const { return mCurrentValue; }
    double previousShownValue() const { return mPreviousShownValue; }
    // A new reading is about to be shown: the latest becomes the previous one.
    void beginReading() { mPreviousShownValue = mCurrentValue; }
    void setCurrentValue(double value) { mCurrentValue = value; }

private:
    int mSampleCount = 0;
    std::array<double, kCapacity> mMagnitudes{};
    std::array<double, kCapacity> mXPositions{};
    double mPointSpacing = 0;
    double mCurrentValue = 0;
    double mPreviousShownValue = 0;
};
