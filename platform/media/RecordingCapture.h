#pragma once
// A capture source that plays a recording in real time: block k of a stream started at t0 arrives
// when it would have been recorded, at t0 + (k + 1) x 1,024 / 44,100 s of the main run loop's clock.
// Without a recording it delivers digital silence, as a microphone the user refused does.

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/media/CaptureSource.h"
#include "platform/media/MicrophoneConfig.h"
#include "platform/media/RecordingStream.h"

namespace foundation {
class Clock;
class RunLoop;
class Timer;
} // namespace foundation

namespace media {

class RecordingCapture final : public CaptureSource {
public:
    // onRunLoop: deliver from timers of the main run loop rather than from a thread of its own.
    RecordingCapture(std::shared_ptr<const WavAudio> audio, bool onRunLoop);
    ~RecordingCapture() override;

    bool start(Deliver deliver) override;
    void stop() override;

private:
    double dueTime(std::uint64_t block) const;
    void deliverNext();
    void scheduleNext();
    void runThread();

    std::optional<RecordingStream> mStream;
    bool mOnRunLoop;
    Deliver mDeliver;
    std::array<std::int32_t, kMicrophoneBlockFrames> mBlock{};
    std::uint64_t mNextBlock = 0;
    double mStartTime = 0;
    std::shared_ptr<foundation::Clock> mClock;
    std::shared_ptr<foundation::RunLoop> mLoop;
    std::shared_ptr<foundation::Timer> mTimer;
    bool mDelivering = false;
    std::thread mThread;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopping = false;
};

} // namespace media
