#pragma once
// Where a capture stream's samples come from: a capture device, a recording, or silence.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace media {

class CaptureSource {
public:
    // Receives one block of mono 8.24 samples at the microphone's rate.
    using Deliver = std::function<void(const std::int32_t* samples, std::size_t frames)>;

    virtual ~CaptureSource() = default;
    // Begins calling deliver, block after block, on the source's own thread (or from the main run
    // loop for a recording under the virtual clock, or from catchUp).
    virtual bool start(Deliver deliver) = 0;
    // Returns when no delivery is running and none will follow.
    virtual void stop() = 0;
    // Called on the main thread just before the level is read: a source that is read there, rather
    // than on a thread of its own, delivers every block that has arrived since.
    virtual void catchUp() {}
};

} // namespace media
