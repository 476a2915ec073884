#include "tools/magnetometer/TeslameterHistory.h"

void TeslameterHistory::record(double magnitude, double rightEdge) {
    if (mSampleCount < kCapacity)
        ++mSampleCount;
    for (int i = mSampleCount - 1; i >= 1; --i) {
        mMagnitudes[i] = mMagnitudes[i - 1];
        // The point beside the newest stands one spacing left of the right edge.
        mXPositions[i] = (i == 1 ? rightEdge : mXPositions[i - 1]) - mPointSpacing;
    }
    mMagnitudes[0] = magnitude;
    mXPositions[0] = rightEdge;
}

void TeslameterHistory::clear() {
    mMagnitudes.fill(0);
    mSampleCount = 0;
}
