#pragma once
// A recording heard as the microphone would hear it: mono, at the microphone's rate, starting over
// at its end. Channels are averaged and the rate converted by linear interpolation as the samples
// are read, so a long file costs no more memory than its decoded samples.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/media/WavFile.h"

namespace media {

class RecordingStream {
public:
    RecordingStream(std::shared_ptr<const WavAudio> audio, int outputRate);

    // Fills out with the next count samples, wrapping around at the end of the recording.
    void read(std::int32_t* out, std::size_t count);
    // Samples in one pass through the recording at the output rate.
    std::size_t length() const { return mLength; }
    std::size_t position() const { return mPosition; }

private:
    std::int64_t monoFrame(std::size_t frame) const;
    std::int32_t sampleAt(std::size_t index) const;

    // Shared: every capture stream made from one file reads the same decoded samples.
    std::shared_ptr<const WavAudio> mAudio;
    int mOutputRate;
    std::size_t mFrames;
    std::size_t mLength;
    std::size_t mPosition = 0;
};

} // namespace media
