#pragma once
// The beat output that is heard: an SDL audio device of its own, whose callback mixes the players'
// steps into each buffer at their exact samples. The device's stream is continuous, so a step lands
// on its sample however late the main thread or the callback run; nothing is timed by the run loop.
// Events leave the callback through a lock-free queue and a semaphore, and a small thread of the
// output hands them to the main run loop, which tells the players when the buffer is heard.

#include <semaphore.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/media/BeatOutput.h"

namespace media {

class DeviceBeatOutput final : public BeatOutput {
public:
    // Null, with the reason in error, when no audio device opens.
    static std::shared_ptr<DeviceBeatOutput> open(int sampleRate, std::string& error);
    ~DeviceBeatOutput() override;
    std::string name() const override { return "audio device"; }

    explicit DeviceBeatOutput(int sampleRate);

private:
    static void fill(void* self, std::uint8_t* stream, int bytes);
    static void signal(void* self);
    void forward();
    double secondsUntilHeard(std::int64_t position) const override;

    std::uint32_t mDevice = 0;
    int mChannels = 2;
    // How long a buffer waits before it is heard.
    double mLatency = 0;
    // The last buffer's first sample and the monotonic time it was asked for, written by the callback
    // under a sequence count (odd while it writes) so that a reader gets one buffer's pair.
    std::atomic<std::uint32_t> mTimingSequence{0};
    std::atomic<std::int64_t> mTimedPosition{0};
    std::atomic<double> mTimedAt{0};
    sem_t mEvents;
    std::atomic<bool> mQuit{false};
    std::atomic<bool> mForwardPending{false};
    std::thread mForwarder;
};

} // namespace media
