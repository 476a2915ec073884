/*
 * Decodes a RIFF/WAVE byte image into interleaved samples in the 8.24 scale, and builds a
 * canonical WAV image around raw sample bytes. decodeWav walks the chunks after the 12-byte RIFF
 * header and keeps the first data chunk and the last fmt chunk. It then checks the encoding,
 * channel count, sample rate and block alignment, and only then writes out, converting each sample
 * through decodeSample. readWavFile reads the whole file up to kMaxWavFileBytes before decoding
 * it, and encodeWav writes the 44-byte header plus an even-length pad.
 */
#include "platform/media/WavFile.h"

#include "platform/foundation/Files.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>

#include "platform/media/SampleScale.h"

namespace media {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 64;
constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 768000;

// Little-endian reads: p must hold 2 (le16) or 4 (le32) bytes; e.g. bytes 34 12 give 0x1234.
std::uint16_t le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// Low byte first, so put32 of 0x12345678 appends 78 56 34 12.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(tag[i]));
}

// p points at bytesPerSample(encoding) bytes of one sample; the scaling to 8.24 is done by the
// SampleScale functions.
std::int32_t decodeSample(const std::uint8_t* p, SampleEncoding encoding) {
    switch (encoding) {
    case SampleEncoding::Int16:
        return sampleFromInt16(std::int16_t(le16(p)));
    case SampleEncoding::Int24: {
        // Shift into the top of a 32-bit word and back down to extend the sign.
        std::uint32_t raw = std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 24;
        // Bytes FF FF 7F give raw 0x7FFFFF00 and then 8388607; bytes 00 00 80 give raw 0x80000000
        // and then -8388608.
        return sampleFromInt24(std::int32_t(raw) >> 8);
    }
    case SampleEncoding::Int32:
        return sampleFromInt32(std::int32_t(le32(p)));
    case SampleEncoding::Float32: {
        std::uint32_t bits = le32(p);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return sampleFromFloat(f);
    }
    }
    // Reached only for a value outside the enumerators; it decodes as silence.
    return 0;
}

// The fields of the basic 16-byte fmt body; for an extensible file, tag is replaced by the
// sub-format's tag.
struct FormatChunk {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};

// Reads offsets 0, 2, 4, 12 and 14, skipping the byte rate at 8. An extensible chunk needs 40
// bytes and an extension size of at least 22 before its sub-format at offset 24 is read.
bool parseFormat(std::span<const std::uint8_t> body, FormatChunk& fmt, std::string& error) {
    if (body.size() < 16) {
        error = "its format chunk is too short";
        return false;
    }
    fmt.tag = le16(&body[0]);
    fmt.channels = le16(&body[2]);
    fmt.sampleRate = le32(&body[4]);
    fmt.blockAlign = le16(&body[12]);
    fmt.bitsPerSample = le16(&body[14]);
    if (fmt.tag == kFormatExtensible) {
        // The real format is the first two bytes of the sub-format identifier.
        if (body.size() < 40 || le16(&body[16]) < 22) {
            error = "its extended format chunk is too short";
            return false;
        }
        fmt.tag = le16(&body[24]);
    }
    return true;
}

// Only 16-, 24- and 32-bit integer PCM and 32-bit float are accepted; 8-bit PCM or 64-bit float
// yields nullopt.
std::optional<SampleEncoding> encodingOf(const FormatChunk& fmt) {
    if (fmt.tag == kFormatPcm) {
        switch (fmt.bitsPerSample) {
        case 16:
            return SampleEncoding::Int16;
        case 24:
            return SampleEncoding::Int24;
        case 32:
            return SampleEncoding::Int32;
        default:
            return std::nullopt;
        }
    }
    if (fmt.tag == kFormatFloat && fmt.bitsPerSample == 32)
        return SampleEncoding::Float32;
    return std::nullopt;
}

} // namespace

// The stride used by decodeWav and encodeWav and the sample size in the frame-size check; 0 only
// for a value outside the enumerators.
int bytesPerSample(SampleEncoding encoding) {
    switch (encoding) {
    case SampleEncoding::Int16:
        return 2;
    case SampleEncoding::Int24:
        return 3;
    case SampleEncoding::Int32:
    case SampleEncoding::Float32:
        return 4;
    }
    return 0;
}

// out is written only once every check has passed, so a failed decode leaves it as it was.
bool decodeWav(std::span<const std::uint8_t> bytes, WavAudio& out, std::string& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "it is not a WAV file";
        return false;
    }
    // The sizes in the header are not trusted: every chunk is checked against the bytes there are.
    std::optional<FormatChunk> fmt;
    std::span<const std::uint8_t> data;
    bool haveData = false;
    // Past "RIFF", its size field (never checked) and "WAVE".
    std::size_t pos = 12;
    // pos stays at or below bytes.size() here, so the subtraction cannot wrap; fewer than 8 bytes
    // left cannot hold a chunk header.
    while (bytes.size() - pos >= 8) {
        const std::uint8_t* header = bytes.data() + pos;
        std::size_t size = le32(header + 4);
        pos += 8;
        std::size_t available = bytes.size() - pos;
        // Only the first data chunk is taken, and it is exempt from the overrun check; a later
        // data chunk goes through the checks below and is skipped.
        if (std::memcmp(header, "data", 4) == 0 && !haveData) {
            // Recorders that never finished their file leave a data size past its end; what is there
            // is still sound.
            data = bytes.subspan(pos, std::min(size, available));
            haveData = true;
        } else if (size > available) {
            error = "it is damaged: a chunk runs past the end of the file";
            return false;
        } else if (std::memcmp(header, "fmt ", 4) == 0) {
            // A later fmt chunk replaces an earlier one.
            fmt.emplace();
            if (!parseFormat(bytes.subspan(pos, size), *fmt, error))
                return false;
        }
        // The chunk reaches the end of the file, or a data chunk was cut short, so nothing after
        // it can be read.
        if (size >= available)
            break;
        // Chunks are padded to even lengths: a 5-byte chunk whose body starts at 20 puts the next
        // header at 26.
        pos += size + (size & 1);
        if (pos > bytes.size())
            break;
    }
    if (!fmt) {
        error = "it has no format chunk";
        return false;
    }
    if (!haveData) {
        error = "it has no data chunk";
        return false;
    }
    std::optional<SampleEncoding> encoding = encodingOf(*fmt);
    if (!encoding) {
        error = "its sample format is not supported (16-, 24- or 32-bit integer or 32-bit float PCM)";
        return false;
    }
    if (fmt->channels < 1 || fmt->channels > kMaxChannels) {
        error = "its channel count " + std::to_string(fmt->channels) + " is not supported";
        return false;
    }
    if (fmt->sampleRate < std::uint32_t(kMinSampleRate) || fmt->sampleRate > std::uint32_t(kMaxSampleRate)) {
        error = "its sample rate " + std::to_string(fmt->sampleRate) + " Hz is not supported";
        return false;
    }
    // Stereo 24-bit gives 2 x 3 = 6, which blockAlign must equal exactly.
    std::size_t frameBytes = std::size_t(fmt->channels) * bytesPerSample(*encoding);
    if (fmt->blockAlign != frameBytes) {
        error = "its frame size does not match its channels and sample size";
        return false;
    }
    // A trailing partial frame is dropped: 1001 data bytes at 4 bytes a frame give 250 frames.
    std::size_t frames = data.size() / frameBytes;
    if (frames == 0) {
        error = "it holds no sound";
        return false;
    }
    out.format = WavFormat{*encoding, int(fmt->channels), int(fmt->sampleRate)};
    std::size_t count = frames * fmt->channels;
    // Reserved, not sized: the built-in recording is decoded as the meter starts, and filling its
    // megabytes with zeros first would cost that start a pass over all of them.
    out.samples.clear();
    out.samples.reserve(count);
    int step = bytesPerSample(*encoding);
    // Sample i starts at byte i x step, so the interleaved channel order is kept.
    for (std::size_t i = 0; i < count; ++i)
        out.samples.push_back(decodeSample(data.data() + i * step, *encoding));
    return true;
}

bool readWavFile(const std::string& path, WavAudio& out, std::string& error) {
    foundation::ReadFailure failure;
    auto bytes = foundation::readFile(path, kMaxWavFileBytes, &failure);
    if (!bytes) {
        // Read failures are joined to the path with a space, decode failures with a colon.
        error = path + " " + failure.reason;
        return false;
    }
    std::string why;
    if (!decodeWav(*bytes, out, why)) {
        error = path + ": " + why;
        return false;
    }
    return true;
}

// sampleBytes is written as given; RIFF size = 4 ("WAVE") + 24 (fmt chunk) + 8 (data header) +
// data + pad. E.g. 1000 bytes mono 16-bit at 44100 Hz give RIFF size 1036, block align 2, byte
// rate 88200.
std::vector<std::uint8_t> encodeWav(const WavFormat& format, std::span<const std::uint8_t> sampleBytes) {
    int sampleSize = bytesPerSample(format.encoding);
    std::uint32_t blockAlign = std::uint32_t(format.channels * sampleSize);
    std::uint32_t dataSize = std::uint32_t(sampleBytes.size());
    std::vector<std::uint8_t> out;
    // 44 header bytes plus a possible pad byte, so the vector never grows again.
    out.reserve(44 + sampleBytes.size() + 1);
    putTag(out, "RIFF");
    put32(out, 36 + dataSize + (dataSize & 1));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, format.encoding == SampleEncoding::Float32 ? kFormatFloat : kFormatPcm);
    put16(out, std::uint32_t(format.channels));
    put32(out, std::uint32_t(format.sampleRate));
    // Byte rate = sample rate x frame bytes.
    put32(out, std::uint32_t(format.sampleRate) * blockAlign);
    put16(out, blockAlign);
    put16(out, std::uint32_t(sampleSize * 8));
    putTag(out, "data");
    put32(out, dataSize);
    out.insert(out.end(), sampleBytes.begin(), sampleBytes.end());
    // The pad byte counts in the RIFF size but not in the data size.
    if (dataSize & 1)
        out.push_back(0);
    return out;
}

} // namespace media
