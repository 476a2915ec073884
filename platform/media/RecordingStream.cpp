/*
 * Turns a decoded recording into mono samples at another rate, as a loop. The constructor computes
 * one pass's length at the output rate. read walks a position through that length, and sampleAt
 * maps each position back to two source frames and blends them.
 */
#include "platform/media/RecordingStream.h"

#include <algorithm>
#include <utility>

namespace media {

RecordingStream::RecordingStream(std::shared_ptr<const WavAudio> audio, int outputRate)
    : mAudio(std::move(audio)), mOutputRate(outputRate), mFrames(mAudio->frameCount()) {
    // A rate of 0 counts as 1, so the divisions never divide by zero.
    int rate = std::max(1, mAudio->format.sampleRate);
    // Rounded, so that a loop keeps the recording's duration.
    std::uint64_t scaled =
        (std::uint64_t(mFrames) * std::uint64_t(outputRate) + std::uint64_t(rate) / 2) / rate;
    // An empty recording has length 0, so read fills silence. Any other has a length of at least
    // one.
    mLength = mFrames == 0 ? 0 : std::max<std::size_t>(1, std::size_t(scaled));
}

std::int64_t RecordingStream::monoFrame(std::size_t frame) const {
    int channels = mAudio->format.channels;
    const std::int32_t* p = mAudio->samples.data() + frame * channels;
    std::int64_t sum = 0;
    for (int c = 0; c < channels; ++c)
        sum += p[c];
    // Integer division truncates toward zero: stereo 3 and -2 give 0.
    return sum / channels;
}

std::int32_t RecordingStream::sampleAt(std::size_t index) const {
    std::uint64_t rate = std::uint64_t(mAudio->format.sampleRate);
    std::uint64_t numerator = std::uint64_t(index) * rate;
    // At 22,050 Hz in and 44,100 Hz out, index 3 gives numerator 66,150, so frame 1 with fraction
    // 22,050, halfway to frame 2.
    std::size_t frame = std::size_t(numerator / mOutputRate);
    std::int64_t fraction = std::int64_t(numerator % mOutputRate);
    std::int64_t a = monoFrame(frame % mFrames);
    if (fraction == 0)
        return std::int32_t(a);
    // The sample after the last one is the first: the recording is heard as a loop.
    std::int64_t b = monoFrame((frame + 1) % mFrames);
    std::int64_t weighted = a * (mOutputRate - fraction) + b * fraction;
    std::int64_t half = mOutputRate / 2;
    // Rounds halves away from zero on both signs.
    std::int64_t rounded = weighted >= 0 ? (weighted + half) / mOutputRate : (weighted - half) / mOutputRate;
    return std::int32_t(rounded);
}

void RecordingStream::read(std::int32_t* out, std::size_t count) {
    if (mLength == 0) {
        std::fill(out, out + count, 0);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = sampleAt(mPosition);
        // Wraps at the output length, which keeps the loop's duration.
        if (++mPosition == mLength)
            mPosition = 0;
    }
}

} // namespace media
