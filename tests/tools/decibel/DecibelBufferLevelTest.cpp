/*
 * Checks measureDecibelBuffer against the literal arithmetic from the test support, and against
 * known levels. The buffers are 1,024 samples: hand-made steady, spike and silent ones, plus 200
 * random ones of widening range.
 */
#include "tools/decibel/DecibelBufferLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "tests/tools/decibel/DecibelTestSupport.h"

namespace {

DecibelBufferLevel literalLevel(const std::vector<std::int32_t>& samples) {
    auto l = testing_support::literalLevel(samples);
    return {l.last, l.best};
}

std::vector<std::int32_t> steady(std::int32_t magnitude, bool alternate = true) {
    std::vector<std::int32_t> b(1024);
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = alternate && (i & 1) ? -magnitude : magnitude;
    return b;
}

std::vector<std::int32_t> spikeAt(std::size_t index, std::int32_t value) {
    std::vector<std::int32_t> b(1024, 0);
    b[index] = value;
    return b;
}

} // namespace

TEST(DecibelBufferLevel, MatchesTheLiteralArithmeticOnEveryKindOfBuffer) {
    std::mt19937 random(7);
    std::vector<std::pair<const char*, std::vector<std::int32_t>>> cases = {
        {"silence", std::vector<std::int32_t>(1024, 0)},
        {"full scale", steady(16777216)},
        {"most negative sample", steady(std::numeric_limits<std::int32_t>::min(), false)},
        {"steady 1000", steady(1000)},
        {"steady 1", steady(1)},
        {"spike at the start", spikeAt(0, 8388608)},
        {"spike at the end", spikeAt(1023, -8388608)},
        {"one sample", {123456}},
    };
    for (int n = 0; n < 200; ++n) {
        std::vector<std::int32_t> b(1024);
        // The range widens from ±1 to ±2^30 as n % 31 grows, then starts again.
        std::uniform_int_distribution<std::int32_t> d(-(1 << (n % 31)), 1 << (n % 31));
        for (auto& x : b)
            x = d(random);
        cases.emplace_back("random", std::move(b));
    }
    for (const auto& [name, samples] : cases) {
        SCOPED_TRACE(name);
        DecibelBufferLevel expected = literalLevel(samples);
        DecibelBufferLevel got = measureDecibelBuffer(samples.data(), samples.size());
        EXPECT_EQ(got.last, expected.last);
        EXPECT_EQ(got.best, expected.best);
    }
}

TEST(DecibelBufferLevel, KnownLevels) {
    // A steady magnitude A ends a 1,024-frame buffer at (1 - 0.999^1024) A, 3.9 dB below 20 log10 A - 40.
    DecibelBufferLevel full = measureDecibelBuffer(steady(16777216).data(), 1024);
    // 0.999^1024 is about 0.359, so the level ends at 0.641 A, which is -3.86 dB. 144.49 - 40 -
    // 3.86 gives about 100.6.
    EXPECT_NEAR(full.last, 20 * std::log10(16777216.0) - 40 - 3.86, 0.01);
    EXPECT_NEAR(full.last, 100.6, 0.05);
    EXPECT_EQ(full.best, full.last);

    // Silence: minus infinity now, -40 at best; nothing at all: 0.
    DecibelBufferLevel silent = measureDecibelBuffer(std::vector<std::int32_t>(1024, 0).data(), 1024);
    EXPECT_TRUE(std::isinf(silent.last) && silent.last < 0);
    EXPECT_EQ(silent.best, -40);
    DecibelBufferLevel none = measureDecibelBuffer(nullptr, 0);
    EXPECT_EQ(none.last, 0);
    EXPECT_EQ(none.best, -40);

    // A spike at the start is the buffer's best and has decayed by its end; at the end it is both.
    DecibelBufferLevel early = measureDecibelBuffer(spikeAt(0, 8388608).data(), 1024);
    // Each sample enters the smoothing at 0.001 of its value, so a lone spike peaks 60 dB below 20
    // log10 A. It then decays by 0.999 for each of the 1023 frames left.
    EXPECT_NEAR(early.best, 20 * std::log10(8388.608) - 40, 1e-9);
    EXPECT_NEAR(early.last, early.best + 20 * std::log10(std::pow(0.999, 1023)), 1e-9);
    DecibelBufferLevel late = measureDecibelBuffer(spikeAt(1023, 8388608).data(), 1024);
    EXPECT_EQ(late.last, late.best);
}
