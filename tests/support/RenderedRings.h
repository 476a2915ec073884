#pragma once
// What an alarm on an offline beat output should sound like: its sound decoded as the player decodes
// it, laid at the samples where each ring begins, to hold against the render sample by sample.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/media/PcmSound.h"

namespace testing_support {

inline std::vector<float> decodedSound(const std::string& path, int sampleRate) {
    std::string error;
    auto sound = media::PcmSound::load(path, sampleRate, error);
    EXPECT_TRUE(sound) << error;
    return sound ? sound->samples() : std::vector<float>{};
}

// The first frames of rings of sound, one every period samples from sample 0, as many as fit or count.
inline std::vector<float> rings(const std::vector<float>& sound, std::int64_t period, std::int64_t frames,
                                std::int64_t count = std::numeric_limits<std::int64_t>::max()) {
    std::vector<float> out(std::size_t(frames), 0.0f);
    for (std::int64_t k = 0; k < count && k * period < frames; ++k)
        for (std::size_t i = 0; i < sound.size() && k * period + std::int64_t(i) < frames; ++i)
            out[std::size_t(k * period) + i] += sound[i];
    return out;
}

// Every sample as expected, up to the rounding of a sum; the first that is not is reported.
inline void expectHeard(const std::vector<float>& heard, const std::vector<float>& expected) {
    ASSERT_EQ(heard.size(), expected.size());
    for (std::size_t i = 0; i < heard.size(); ++i)
        if (std::fabs(heard[i] - expected[i]) > 1e-6f) {
            ADD_FAILURE() << "sample " << i << " is " << heard[i] << ", not " << expected[i];
            return;
        }
}

} // namespace testing_support
