#pragma once
// Shared pieces of the level engine's tests: the level arithmetic written out as the meter defines
// it, and buffers of known levels.

#include <cmath>
#include <cstdint>
#include <vector>

namespace testing_support {

// The level of a buffer computed with a logarithm for every sample, as the meter defines it.
struct LiteralLevel {
    double last = 0;
    double best = -40;
};

inline LiteralLevel literalLevel(const std::int32_t* samples, std::size_t count) {
    LiteralLevel result;
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum = sum * 0.999 + std::fabs(double(samples[i])) * 0.001;
        result.last = 20.0 * std::log10(sum) - 40.0;
        if (std::isfinite(result.last) && result.last > result.best)
            result.best = result.last;
    }
    return result;
}

inline LiteralLevel literalLevel(const std::vector<std::int32_t>& samples) {
    return literalLevel(samples.data(), samples.size());
}

// A 1,024-frame buffer of one steady magnitude whose level ends near the given one (before any
// offset or calibration).
inline std::vector<std::int32_t> steadyBlock(double level) {
    double magnitude = std::pow(10.0, (level + 40.0) / 20.0) / (1.0 - std::pow(0.999, 1024));
    auto m = std::int32_t(std::lround(magnitude));
    std::vector<std::int32_t> block(1024);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = i & 1 ? -m : m;
    return block;
}

// A single sample at the start of a silent buffer: its best level is the given one, and the buffer
// ends 8.9 dB lower.
inline std::vector<std::int32_t> spikeBlock(double best) {
    std::vector<std::int32_t> block(1024, 0);
    block[0] = std::int32_t(std::lround(std::pow(10.0, (best + 40.0) / 20.0) * 1000.0));
    return block;
}

} // namespace testing_support
