/*
 * Converts recordings to and from their byte form: four little-endian bytes of sample count,
 * followed by 24-byte samples of three doubles. Decoding checks the count, reads only whole
 * samples and refuses any value that is not finite. Reading passes a size bound to the file reader
 * first, and writing hands the encoded bytes to an atomic file write.
 */
#include "platform/device/AccelerationRecording.h"

#include "platform/foundation/Files.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace device {

namespace {

constexpr std::size_t kCountBytes = 4;
constexpr std::size_t kSampleBytes = 24;

std::uint64_t readLittle64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    // Reading from the last byte down shifts byte 0 into the lowest eight bits, so the order is
    // the same on any host.
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

double readDouble(const std::uint8_t* p) {
    return std::bit_cast<double>(readLittle64(p));
}

void appendLittle(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

} // namespace

std::optional<AccelerationRecording> decodeAccelerationRecording(std::span<const std::uint8_t> bytes,
                                                                 std::string& error) {
    if (bytes.size() < kCountBytes) {
        error = "is too short to be an acceleration recording";
        return std::nullopt;
    }
    // Read as a signed 32-bit value, a count with its top bit set is negative and is refused
    // below.
    const auto count = std::int32_t(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                    std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24);
    if (count < 0) {
        error = "is not an acceleration recording (it states " + std::to_string(count) + " samples)";
        return std::nullopt;
    }
    // Only whole samples are read: 100 bytes leave 96 after the count, room for 4 samples. A
    // stated count of 5 keeps those 4 and sets statedCount; a stated count of 3 reads 3 and
    // ignores the remaining bytes.
    const std::size_t whole =
        std::min<std::size_t>(std::size_t(count), (bytes.size() - kCountBytes) / kSampleBytes);
    AccelerationRecording recording;
    recording.samples.reserve(whole);
    for (std::size_t i = 0; i < whole; ++i) {
        const std::uint8_t* p = bytes.data() + kCountBytes + i * kSampleBytes;
        Acceleration sample{readDouble(p), readDouble(p + 8), readDouble(p + 16)};
        // One sample that is not a number would stay in every smoothed value after it.
        if (!std::isfinite(sample.x) || !std::isfinite(sample.y) || !std::isfinite(sample.z)) {
            error = "holds a sample that is not a number (sample " + std::to_string(i + 1) + ")";
            return std::nullopt;
        }
        recording.samples.push_back(sample);
    }
    if (whole < std::size_t(count))
        recording.statedCount = count;
    return recording;
}

std::optional<AccelerationRecording> readAccelerationRecording(const std::string& path, std::string& error) {
    foundation::ReadFailure failure;
    // The size limit goes to the reader; when the read fails, the reader's reason becomes the
    // error.
    const auto bytes = foundation::readFile(path, kMaxAccelerationRecordingBytes, &failure);
    if (!bytes) {
        error = failure.reason;
        return std::nullopt;
    }
    return decodeAccelerationRecording(*bytes, error);
}

std::vector<std::uint8_t> encodeAccelerationRecording(const std::vector<Acceleration>& samples) {
    std::vector<std::uint8_t> out;
    out.reserve(kCountBytes + samples.size() * kSampleBytes);
    appendLittle(out, std::uint32_t(samples.size()), 4);
    for (const auto& s : samples)
        for (double v : {s.x, s.y, s.z})
            appendLittle(out, std::bit_cast<std::uint64_t>(v), 8);
    return out;
}

bool writeAccelerationRecording(const std::string& path, const std::vector<Acceleration>& samples) {
    return foundation::writeFileAtomically(path, encodeAccelerationRecording(samples));
}

} // namespace device
