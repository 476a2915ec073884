#include "platform/media/RecordingStream.h"

#include <gtest/gtest.h>

using media::RecordingStream;
using media::SampleEncoding;
using media::WavAudio;

namespace {

std::shared_ptr<const WavAudio> audioOf(int channels, int rate, std::vector<std::int32_t> samples) {
    auto audio = std::make_shared<WavAudio>();
    audio->format = {SampleEncoding::Int16, channels, rate};
    audio->samples = std::move(samples);
    return audio;
}

std::vector<std::int32_t> readAll(RecordingStream& stream, std::size_t count) {
    std::vector<std::int32_t> out(count);
    stream.read(out.data(), count);
    return out;
}

} // namespace

TEST(RecordingStream, PassesAMonoRecordingAtTheOutputRateSampleForSampleAndLoops) {
    RecordingStream stream(audioOf(1, 44100, {5, -7, 9}), 44100);
    EXPECT_EQ(stream.length(), 3u);
    EXPECT_EQ(readAll(stream, 4), (std::vector<std::int32_t>{5, -7, 9, 5}));
    EXPECT_EQ(readAll(stream, 3), (std::vector<std::int32_t>{-7, 9, 5}));
}

TEST(RecordingStream, AveragesChannels) {
    RecordingStream stream(audioOf(3, 44100, {3, 6, 9, -8388608, -8388608, -8388608}), 44100);
    EXPECT_EQ(readAll(stream, 2), (std::vector<std::int32_t>{6, -8388608}));
}

TEST(RecordingStream, ConvertsRatesKeepingTheDuration) {
    // 22,050 Hz doubles: every other sample lies halfway between its neighbours, the last one
    // between the end and the start of the loop.
    RecordingStream up(audioOf(1, 22050, {0, 100, 300}), 44100);
    EXPECT_EQ(up.length(), 6u);
    EXPECT_EQ(readAll(up, 6), (std::vector<std::int32_t>{0, 50, 100, 200, 300, 150}));

    // 48 kHz: one second stays one second, and a constant stays constant.
    RecordingStream down(audioOf(1, 48000, std::vector<std::int32_t>(48000, -1234)), 44100);
    EXPECT_EQ(down.length(), 44100u);
    for (std::int32_t v : readAll(down, 44100))
        ASSERT_EQ(v, -1234);
}
