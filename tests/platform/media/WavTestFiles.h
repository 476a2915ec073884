/*
 * Helpers that turn 16-bit samples into little-endian bytes and write them to a path, either as
 * raw bytes or wrapped by encodeWav into a WAV file.
 */
#pragma once
// WAV files for tests, written into a test's temporary folder.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/WavFile.h"

namespace testing_support {

// Low byte first, then high byte; for example, -2 becomes FE FF.
inline std::vector<std::uint8_t> int16Bytes(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> bytes;
    for (std::int16_t s : samples) {
        bytes.push_back(std::uint8_t(std::uint16_t(s)));
        bytes.push_back(std::uint8_t(std::uint16_t(s) >> 8));
    }
    return bytes;
}

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A 16-bit file, interleaved samples.
inline void writeWav16(const std::string& path, const std::vector<std::int16_t>& samples, int rate = 44100,
                       int channels = 1) {
    // The samples are interleaved, so a stereo file takes its channels in turn, left then right.
    writeBytes(path, media::encodeWav({media::SampleEncoding::Int16, channels, rate}, int16Bytes(samples)));
}

} // namespace testing_support
