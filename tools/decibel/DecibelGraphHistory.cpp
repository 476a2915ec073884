/*
 * Moves each kept level one slot older on every append, a step left of the slot before it, and
 * counts appends and clearings so readers can tell the two apart.
 */
#include "tools/decibel/DecibelGraphHistory.h"

void DecibelGraphHistory::append(double level, double x, double step) {
    if (mCount < kCapacity)
        ++mCount;
    mPositions[0] = x;
    for (int i = mCount - 1; i >= 1; --i) {
        mValues[std::size_t(i)] = mValues[std::size_t(i - 1)];
        mPositions[std::size_t(i)] = mPositions[std::size_t(i - 1)] - step;
    }
    mValues[0] = level;
    ++mAppends;
}

void DecibelGraphHistory::clear() {
    for (std::int32_t i = 0; i < mCount; ++i)
        mValues[std::size_t(i)] = 0;
    mCount = 0;
    ++mClears;
}
