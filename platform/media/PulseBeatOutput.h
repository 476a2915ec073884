#pragma once
// The beat output that is heard where a PulseAudio server runs: a playback stream of its own, written
// about a second ahead in the largest pieces the server takes, so that its thread wakes a few times a
// second rather than every few milliseconds; an order rewrites what is not yet heard (AheadBeatOutput),
// so a start, a stop or a new tempo is heard some 40 ms later all the same. The stream starts corked
// and plays once its first request, the whole buffer, is written; it never stops when it runs dry, so
// every sample keeps its place on the stream's time line. Where a step is heard on the monotonic clock
// follows from the server's timing reports, asked for with every write.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/media/AheadBeatOutput.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace foundation {
class RunLoop;
}

namespace media {

class PulseBeatOutput final : public AheadBeatOutput {
public:
    // Null, with the reason in error, without the client library or a server to talk to, or with one
    // that does not answer within its time-out (detail::sdlAudioWouldHang() says so afterwards).
    static std::shared_ptr<PulseBeatOutput> open(int sampleRate, std::string& error);
    ~PulseBeatOutput() override;
    std::string name() const override { return "PulseAudio"; }

    explicit PulseBeatOutput(int sampleRate);

private:
    bool connect(std::string& error, bool& unanswered);
    static void stateChanged(void* self);
    static void requested(pa_stream* stream, std::size_t bytes, void* self);
    static void timed(pa_stream* stream, int success, void* self);
    static void signal(void* self);
    void takeTiming();
    // What is heard now as far as the last timing report tells (0 before one).
    double heardPosition(double now) const;
    // The most that may have been heard by now: what the report tells, and before one, all that may
    // have played since the stream was uncorked. Orders never take effect before it.
    double mostHeardPosition(double now) const;
    bool timedYet() const;

    void willGiveOrders() override;
    void didGiveOrders() override;
    double secondsUntilHeard(std::int64_t position) const override;
    std::int64_t earliestChangeable() const override;
    void write(const float* samples, int frames, std::int64_t back) override;

    pa_threaded_mainloop* mLoop = nullptr;
    pa_context* mContext = nullptr;
    pa_stream* mStream = nullptr;
    // The position heard at a moment of the monotonic clock, from the last timing report.
    mutable std::mutex mTimingMutex;
    double mHeardFrame = 0;
    double mHeardAt = 0;
    bool mTimed = false;
    // When the stream was uncorked, once its first request was written (below 0 before then). Set on
    // the loop's thread, under the timing mutex.
    double mUncorkedAt = -1;
    bool mUncorked = false;
    std::atomic<bool> mForwardPending{false};
    std::shared_ptr<foundation::RunLoop> mMainLoop;
};

} // namespace media
