// Acceleration recordings (accdata.txt) given with --acceleration-file. A recording that is read
// holds finite samples only, never more than its count states, says when it holds fewer, and writes
// back to the same bytes as far as it was read.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/device/AccelerationRecording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto recording = device::decodeAccelerationRecording({data, size}, error);
    if (!recording) {
        if (error.empty())
            std::abort();
        return 0;
    }
    const auto& samples = recording->samples;
    std::int32_t stated = 0;
    std::memcpy(&stated, data, 4);
    if (samples.size() > std::size_t(stated) ||
        (samples.size() < std::size_t(stated)) != recording->statedCount.has_value())
        std::abort();
    for (const auto& s : samples)
        if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z))
            std::abort();
    const auto bytes = device::encodeAccelerationRecording(samples);
    if (bytes.size() != 4 + 24 * samples.size() ||
        std::memcmp(bytes.data() + 4, data + 4, bytes.size() - 4) != 0)
        std::abort();
    return 0;
}
