#pragma once
// The scale of every sample the meter hears: signed 8.24 fixed point in a 32-bit integer, where full
// scale (+/-1.0) is +/-16,777,216. Each source converts to it here, so that the same sound reads the
// same level whether it comes from a capture device or a file of any sample size.

#include <cmath>
#include <cstdint>
#include <limits>

namespace media {

inline constexpr std::int32_t kFullScale = std::int32_t(1) << 24;

// A 16-bit sample s: full scale 32,768 becomes 16,777,216 (s x 512).
constexpr std::int32_t sampleFromInt16(std::int16_t s) {
    return std::int32_t(s) * (kFullScale >> 15);
}

// A 24-bit sample held sign-extended in an int32_t: full scale 8,388,608 (s x 2).
constexpr std::int32_t sampleFromInt24(std::int32_t s) {
    return s * (kFullScale >> 23);
}

// A 32-bit sample: full scale 2^31 keeps its top 25 bits (s / 128, rounded towards minus infinity).
constexpr std::int32_t sampleFromInt32(std::int32_t s) {
    return s >> (31 - 24);
}

// A float sample: full scale 1.0. Values beyond the 32-bit range are held at its ends; not a number is
// silence.
inline std::int32_t sampleFromFloat(float f) {
    if (std::isnan(f))
        return 0;
    double v = std::round(double(f) * double(kFullScale));
    v = std::fmax(v, double(std::numeric_limits<std::int32_t>::min()));
    v = std::fmin(v, double(std::numeric_limits<std::int32_t>::max()));
    return std::int32_t(v);
}

} // namespace media
