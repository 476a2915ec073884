/*
 * Measures a sample buffer's level in decibels from a running average of sample sizes, giving its
 * final value and, when higher than the stored best, its peak.
 */
#include "tools/decibel/DecibelBufferLevel.h"

#include <cmath>

namespace {

double levelOfMean(double mean) {
    // A mean of 100 gives 20·2 − 40 = 0 dB.
    return 20.0 * std::log10(mean) - 40.0;
}

} // namespace

DecibelBufferLevel measureDecibelBuffer(const std::int32_t* samples, std::size_t count) {
    DecibelBufferLevel result;
    if (count == 0)
        return result;
    double sum = 0;
    double highest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Each sample moves the average a thousandth of the way towards its size.
        sum = sum * 0.999 + std::fabs(double(samples[i])) * 0.001;
        if (sum > highest)
            highest = sum;
    }
    result.last = levelOfMean(sum);
    if (highest > 0) {
        double level = levelOfMean(highest);
        if (std::isfinite(level) && level > result.best)
            result.best = level;
    }
    return result;
}
