/*
 * Tests WAV decoding against a single fixed-point scale in which ±1.0 is ±16,777,216. It covers
 * every supported sample format, the extensible format chunk with extra chunks to skip, and
 * truncated recordings that keep only their whole frames. It also checks that damaged headers are
 * refused with a reason, and that reading from a path names the file and accepts only regular
 * files. Input bytes come from sampleBytes and encodeWav, and expected values from
 * inMicrophoneScale, so the decoder is never checked against its own output.
 */
#include "platform/media/WavFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tests/platform/media/WavTestFiles.h"
#include "tests/support/TestSupport.h"

using media::SampleEncoding;
using media::WavAudio;
using media::WavFormat;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Sample bytes written the way a recorder would, independently of the reader under test.
Bytes sampleBytes(SampleEncoding encoding, const std::vector<double>& values) {
    Bytes out;
    for (double v : values) {
        // Copies the float's bytes in host order, which matches WAV's little-endian order on a
        // little-endian host.
        if (encoding == SampleEncoding::Float32) {
            float f = float(v);
            std::uint8_t b[4];
            std::memcpy(b, &f, 4);
            out.insert(out.end(), b, b + 4);
            continue;
        }
        // Writes the low bytes of the two's-complement value, lowest first, as many as the
        // encoding uses; for example, -1 at 24 bits gives FF FF FF.
        auto raw = std::uint32_t(std::int32_t(v));
        for (int i = 0; i < media::bytesPerSample(encoding); ++i)
            out.push_back(std::uint8_t(raw >> (8 * i)));
    }
    return out;
}

bool decode(const Bytes& bytes, WavAudio& audio, std::string& error) {
    return media::decodeWav(bytes, audio, error);
}

// Writes v little-endian at the given offset, and at() throws if the offset runs past the end.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.at(at + i) = std::uint8_t(v >> (8 * i));
}

struct FormatCase {
    const char* name;
    SampleEncoding encoding;
    int channels;
    int rate;
    // What +/-1.0 is in the file's own sample size.
    double fileFullScale;
    std::vector<double> stored;
};

// The meter's scale: +/-1.0 is +/-16,777,216 (8.24 fixed point). A sample keeps its fraction of full
// scale, rounded down, held within the 32-bit range.
std::vector<std::int32_t> inMicrophoneScale(const FormatCase& c) {
    std::vector<std::int32_t> out;
    for (double v : c.stored) {
        // A 16-bit value of 1 gives 1/32768*16777216 = 512, and -1 gives -512; the float 0.5 gives
        // 8388608.
        double scaled = std::floor(v / c.fileFullScale * 16777216.0);
        // The floats 200.0 and -200.0 scale to ±3,355,443,200, which lies outside int32 and is
        // clamped to 2147483647 and -2147483648.
        out.push_back(std::int32_t(std::clamp(scaled, -2147483648.0, 2147483647.0)));
    }
    return out;
}

} // namespace

TEST(WavFile, DecodesEverySupportedFormatToTheMicrophoneScale) {
    const FormatCase cases[] = {
        {"16-bit", SampleEncoding::Int16, 1, 44100, 32768, {0, 1, -1, 32767, -32768}},
        {"24-bit", SampleEncoding::Int24, 1, 48000, 8388608, {0, 1, -1, 8388607, -8388608}},
        {"32-bit",
         SampleEncoding::Int32,
         1,
         22050,
         2147483648.0,
         {128, -128, 255, 2147483647, -2147483648.0}},
        {"float", SampleEncoding::Float32, 1, 44100, 1.0, {0.0, 0.5, -1.0, 1.0, 0.25, 200.0, -200.0}},
        {"stereo 16-bit", SampleEncoding::Int16, 2, 44100, 32768, {100, -100, 7, 9}},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        WavFormat format{c.encoding, c.channels, c.rate};
        WavAudio audio;
        std::string error;
        ASSERT_TRUE(decode(media::encodeWav(format, sampleBytes(c.encoding, c.stored)), audio, error))
            << error;
        EXPECT_EQ(audio.format.encoding, c.encoding);
        EXPECT_EQ(audio.format.channels, c.channels);
        EXPECT_EQ(audio.format.sampleRate, c.rate);
        const std::vector<std::int32_t> expected = inMicrophoneScale(c);
        EXPECT_EQ(audio.samples, expected);
        // Frames count interleaved samples per channel; the stereo case's four samples make two
        // frames.
        EXPECT_EQ(audio.frameCount(), expected.size() / c.channels);
    }
}

TEST(WavFile, ReadsTheExtensibleFormatAndSkipsOtherChunks) {
    // fmt with the extensible tag and a float sub-format, a LIST chunk of odd size with its pad byte
    // before the data.
    Bytes b;
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            b.push_back(std::uint8_t(t[i]));
    };
    auto u16 = [&](std::uint32_t v) {
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    tag("RIFF");
    // The RIFF size is left at zero, and decoding is still expected to succeed.
    u32(0);
    tag("WAVE");
    tag("fmt ");
    // 40 bytes: the 16 standard bytes, a 2-byte extension size, then 22 extension bytes.
    u32(40);
    // Extensible tag, one channel, 48 kHz, 192,000 bytes a second, 4-byte frames, 32 bits, 22
    // extension bytes, 32 valid bits, channel mask 4.
    u16(0xFFFE);
    u16(1);
    u32(48000);
    u32(48000 * 4);
    u16(4);
    u16(32);
    u16(22);
    u16(32);
    u32(4);
    // The sub-format GUID is 16 bytes: this 2-byte 3, which marks float, followed by 14 zero
    // bytes.
    u16(3); // float
    for (int i = 0; i < 14; ++i)
        b.push_back(0);
    tag("LIST");
    // The size is 3 but four bytes follow, because a chunk of odd size is padded to an even length
    // and the reader must skip the pad.
    u32(3);
    for (char c : {'a', 'b', 'c', '\0'})
        b.push_back(std::uint8_t(c));
    tag("data");
    Bytes samples = sampleBytes(SampleEncoding::Float32, {0.25, -0.25});
    u32(std::uint32_t(samples.size()));
    b.insert(b.end(), samples.begin(), samples.end());

    WavAudio audio;
    std::string error;
    ASSERT_TRUE(decode(b, audio, error)) << error;
    EXPECT_EQ(audio.format.encoding, SampleEncoding::Float32);
    // A quarter of full scale (+/-1.0 is +/-16,777,216).
    EXPECT_EQ(audio.samples, (std::vector<std::int32_t>{16777216 / 4, -16777216 / 4}));
}

TEST(WavFile, KeepsTheWholeFramesOfAnUnfinishedRecording) {
    // A data size past the end of the file, and half a frame at the end.
    Bytes b =
        media::encodeWav({SampleEncoding::Int16, 2, 44100}, sampleBytes(SampleEncoding::Int16, {1, 2, 3, 4}));
    // One extra byte is half of a 4-byte stereo frame, so only the first two frames may be kept.
    b.push_back(5);
    // Offset 40 is the data chunk's size field in the 44-byte header: 12 bytes for RIFF, 24 for
    // fmt, then the 4-byte "data" tag.
    put32(b, 40, 0xFFFFFFFF);
    WavAudio audio;
    std::string error;
    ASSERT_TRUE(decode(b, audio, error)) << error;
    EXPECT_EQ(audio.frameCount(), 2u);
}

TEST(WavFile, RefusesDamagedAndHostileFilesWithAReason) {
    const Bytes good =
        media::encodeWav({SampleEncoding::Int16, 1, 44100}, sampleBytes(SampleEncoding::Int16, {1, 2}));
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* reason;
    };
    // Offsets follow the 44-byte header: format tag at 20, channels at 22, rate at 24, frame size
    // at 32, bits per sample at 34. For example, "header only" keeps only the 12-byte RIFF header,
    // and "cut inside fmt" stops at 30, before the fmt chunk ends at 36.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, "not a WAV file"},
        {"not RIFF", [](Bytes& b) { b[0] = 'X'; }, "not a WAV file"},
        {"header only", [](Bytes& b) { b.resize(12); }, "no format chunk"},
        {"cut inside fmt", [](Bytes& b) { b.resize(30); }, "runs past the end"},
        {"fmt too short", [](Bytes& b) { put32(b, 16, 8); }, "too short"},
        {"huge fmt size", [](Bytes& b) { put32(b, 16, 0xFFFFFFF0); }, "runs past the end"},
        {"no data", [](Bytes& b) { b.resize(36); }, "no data chunk"},
        {"empty data",
         [](Bytes& b) {
             // 44 bytes keep the whole header, and a data size of zero leaves no samples.
             b.resize(44);
             put32(b, 40, 0);
         },
         "no sound"},
        {"zero channels", [](Bytes& b) { b[22] = 0; }, "channel count"},
        {"many channels",
         [](Bytes& b) {
             // 65,535 channels must be refused just as zero channels are.
             b[22] = 0xFF;
             b[23] = 0xFF;
         },
         "channel count"},
        {"zero rate", [](Bytes& b) { put32(b, 24, 0); }, "sample rate"},
        {"absurd rate", [](Bytes& b) { put32(b, 24, 0xFFFFFFFF); }, "sample rate"},
        {"8-bit", [](Bytes& b) { b[34] = 8; }, "not supported"},
        {"compressed", [](Bytes& b) { b[20] = 2; }, "not supported"},
        {"frame size lies", [](Bytes& b) { b[32] = 64; }, "frame size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b = good;
        c.damage(b);
        WavAudio audio;
        std::string error;
        EXPECT_FALSE(decode(b, audio, error));
        // Each damaged file must fail, and its error must contain that case's reason.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(WavFile, ReadingAFileNamesItInTheError) {
    testing_support::TempDir dir;
    std::string path = dir.file("broken.wav");
    // A valid RIFF/WAVE header followed by a chunk tag with no size, so the read fails and the
    // error must name the path.
    testing_support::writeBytes(path,
                                {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'j', 'u', 'n', 'k'});
    WavAudio audio;
    std::string error;
    EXPECT_FALSE(media::readWavFile(path, audio, error));
    EXPECT_NE(error.find(path), std::string::npos);
    EXPECT_FALSE(media::readWavFile(dir.file("missing.wav"), audio, error));
    EXPECT_NE(error.find("missing.wav"), std::string::npos);
}

TEST(WavFile, OnlyARegularFileIsRead) {
    testing_support::TempDir dir;
    // A FIFO exists but is not a regular file; the read must refuse it rather than open it.
    ASSERT_EQ(::mkfifo(dir.file("fifo.wav").c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {dir.file("missing.wav"), dir.file("missing.wav") + " does not exist"},
        // An ordinary open of a FIFO waits for a writer for ever.
        {dir.file("fifo.wav"), dir.file("fifo.wav") + " is not a regular file"},
        {dir.path(), dir.path() + " is a directory"},
    };
    // Each message must match exactly, not merely contain the path.
    for (const auto& [path, message] : cases) {
        WavAudio audio;
        std::string error;
        EXPECT_FALSE(media::readWavFile(path, audio, error));
        EXPECT_EQ(error, message);
    }
}
