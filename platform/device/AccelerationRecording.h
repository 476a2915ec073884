#pragma once
// Recordings of the accelerometer (`accdata.txt`): a 32-bit sample count n, then n samples of x, y and
// z as 64-bit floating point numbers in g, all little-endian; 4 + 24·n bytes. The acceleration
// recorder writes them and `--acceleration-file` replays one in a loop.

#include "platform/device/SensorSamples.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace device {

struct AccelerationRecording {
    // Only x, y and z are kept; the time stamps are 0.
    std::vector<Acceleration> samples;
    // The count the file stated, when it held fewer whole samples than that (a recording cut short).
    std::optional<std::int64_t> statedCount;
};

// Larger files are refused rather than read whole (64 MB: about 2.8 million samples, three days at
// ten a second).
inline constexpr std::size_t kMaxAccelerationRecordingBytes = 64u << 20;

// Reads a recording. A file cut short keeps its whole samples and says so in statedCount; one
// without a count, with a negative count, or with a value that is not a finite number is refused
// with a sentence for the user in error.
std::optional<AccelerationRecording> decodeAccelerationRecording(std::span<const std::uint8_t> bytes,
                                                                 std::string& error);
std::optional<AccelerationRecording> readAccelerationRecording(const std::string& path, std::string& error);

std::vector<std::uint8_t> encodeAccelerationRecording(const std::vector<Acceleration>& samples);
// Written atomically: a failed write leaves the old recording whole.
bool writeAccelerationRecording(const std::string& path, const std::vector<Acceleration>& samples);

} // namespace device
