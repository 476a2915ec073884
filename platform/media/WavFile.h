#pragma once
// WAV files in and out. Samples are kept in the microphone's scale, signed 8.24 fixed point in 32-bit
// integers with full scale at +/-16,777,216 (SampleScale.h): a 16-bit sample s is s x 512, a 24-bit
// sample s x 2, a 32-bit sample loses its low 7 bits and a float sample f is f x 16,777,216, so the
// same sound has the same level whatever the file's sample size.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace media {

enum class SampleEncoding { Int16, Int24, Int32, Float32 };

struct WavFormat {
    SampleEncoding encoding = SampleEncoding::Int16;
    int channels = 1;
    int sampleRate = 44100;
};

struct WavAudio {
    WavFormat format;
    // Interleaved frames, 8.24.
    std::vector<std::int32_t> samples;
    std::size_t frameCount() const { return format.channels > 0 ? samples.size() / format.channels : 0; }
};

// Files larger than this are refused rather than read whole into memory.
inline constexpr std::size_t kMaxWavFileBytes = 256u << 20;

int bytesPerSample(SampleEncoding encoding);

// Decodes a WAV image. On failure returns false and says why in error, a sentence for the user.
bool decodeWav(std::span<const std::uint8_t> bytes, WavAudio& out, std::string& error);
bool readWavFile(const std::string& path, WavAudio& out, std::string& error);

// A canonical WAV image around sample bytes already in the format's encoding (little-endian).
std::vector<std::uint8_t> encodeWav(const WavFormat& format, std::span<const std::uint8_t> sampleBytes);

} // namespace media
