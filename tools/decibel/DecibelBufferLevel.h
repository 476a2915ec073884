#pragma once
// The level of one microphone buffer: a running mean of the sample magnitudes, restarted with every
// buffer, read as 20 log10(mean) - 40 dB (before the device offset and the calibration).

#include <cstddef>
#include <cstdint>

struct DecibelBufferLevel {
    // The level after the last sample (minus infinity after digital silence, 0 for no samples).
    double last = 0;
    // The highest finite level reached in the buffer, never below -40.
    double best = -40;
};

// samples are signed 8.24 fixed point. The logarithm rises with its argument, so the highest level
// is the level of the highest mean: one logarithm for the buffer's peak and one for its end give
// the numbers that a logarithm per sample gives, at a fraction of the cost.
DecibelBufferLevel measureDecibelBuffer(const std::int32_t* samples, std::size_t count);
