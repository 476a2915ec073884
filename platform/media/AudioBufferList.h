#pragma once
// The buffer that a capture stream renders one block of mono 8.24 samples into.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace media {

class AudioBufferList {
public:
    explicit AudioBufferList(std::size_t frames) : mSamples(frames, 0) { sLiveCount.fetch_add(1); }
    ~AudioBufferList() { sLiveCount.fetch_sub(1); }
    AudioBufferList(const AudioBufferList&) = delete;
    AudioBufferList& operator=(const AudioBufferList&) = delete;

    std::int32_t* data() { return mSamples.data(); }
    const std::int32_t* data() const { return mSamples.data(); }
    std::size_t frameCapacity() const { return mSamples.size(); }
    std::size_t byteSize() const { return mSamples.size() * sizeof(std::int32_t); }

    // How many buffers exist in the process.
    static int liveCount() { return sLiveCount.load(); }

private:
    std::vector<std::int32_t> mSamples;
    static inline std::atomic<int> sLiveCount{0};
};

} // namespace media
