#pragma once
// Gathers 16-bit samples, however the device hands them over, into blocks of the microphone's block
// size at the meter's sample scale, and hands over each block as it fills.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/media/MicrophoneConfig.h"
#include "platform/media/SampleScale.h"

namespace media {

class SampleBlocks {
public:
    // Forgets a block begun and not finished.
    void reset() { mFilled = 0; }

    // count native-endian 16-bit samples at bytes (not necessarily aligned); full(samples, frames) is
    // called with each block they complete.
    template <class Full> void add(const void* bytes, std::size_t count, Full&& full) {
        const auto* from = static_cast<const std::uint8_t*>(bytes);
        // A run at a time up to the end of the block: a loop the compiler turns into wide steps.
        while (count > 0) {
            const std::size_t run = std::min(count, mBlock.size() - mFilled);
            std::int32_t* to = mBlock.data() + mFilled;
            for (std::size_t i = 0; i < run; ++i) {
                std::int16_t s;
                std::memcpy(&s, from + i * sizeof s, sizeof s);
                to[i] = sampleFromInt16(s);
            }
            from += run * sizeof(std::int16_t);
            count -= run;
            mFilled += run;
            if (mFilled == mBlock.size()) {
                mFilled = 0;
                full(mBlock.data(), mBlock.size());
            }
        }
    }

private:
    std::array<std::int32_t, kMicrophoneBlockFrames> mBlock{};
    std::size_t mFilled = 0;
};

} // namespace media
