#include "platform/media/PulseBeatOutput.h"

#include <sys/time.h>

#include <algorithm>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/detail/PulseLibrary.h"

namespace media {

namespace {

// What the server keeps of the stream, and how much it asks for at a time: two requests a second.
// The server's own buffer adds a little more, which is rewritten alike. Rewriting costs no more for a
// longer stretch ahead than the few milliseconds of mixing it takes.
constexpr double kAheadSeconds = 1.0;
constexpr double kRequestSeconds = 0.5;
// How far after what is heard an order takes effect: time for the rewrite to reach the server and the
// server to render its buffer again. Together with AheadBeatOutput::kStateFrames it is the latency of
// a start, a stop and a tempo change. On a busy machine the server can take more than 30 ms to
// take a rewrite, and then a click's start is already played as silence.
constexpr double kChangeMargin = 0.04;
// Every channel of a beat is alike: one is sent, and the server gives it to each of the device's. Half
// the bytes, and half the pieces of shared memory whose release the server tells the stream of, each
// waking its thread.
constexpr int kChannels = 1;
// Timing reports asked for while the output opens, waiting for one of the stream playing.
constexpr int kFirstReports = 20;

using Pulse = detail::PulseLibrary;

const Pulse& pulse() {
    return detail::pulseLibrary();
}

std::uint32_t bytesFor(double seconds, int sampleRate) {
    return std::uint32_t(seconds * sampleRate) * kChannels * std::uint32_t(sizeof(float));
}

} // namespace

PulseBeatOutput::PulseBeatOutput(int sampleRate)
    : AheadBeatOutput(sampleRate, kChannels), mMainLoop(foundation::RunLoop::mainShared()) {}

std::shared_ptr<PulseBeatOutput> PulseBeatOutput::open(int sampleRate, std::string& error) {
    if (!Pulse::get(error))
        return nullptr;
    auto output = std::make_shared<PulseBeatOutput>(sampleRate);
    bool unanswered = false;
    const bool connected = output->connect(error, unanswered);
    detail::notePulseServerHangs(unanswered);
    if (!connected)
        return nullptr;
    return output;
}

bool PulseBeatOutput::connect(std::string& error, bool& unanswered) {
    const Pulse& pa = pulse();
    mLoop = pa.mainloopNew();
    if (!mLoop) {
        error = "no PulseAudio main loop";
        return false;
    }
    mContext = pa.contextNew(pa.mainloopApi(mLoop), "Metrova");
    if (!mContext) {
        error = "no PulseAudio context";
        return false;
    }
    pa.contextSetStateCallback(
        mContext, [](pa_context*, void* self) { stateChanged(self); }, this);
    // A server that is not running is not started for the beats: the next output is used instead.
    if (pa.contextConnect(mContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        error = pa.strerror(pa.contextErrno(mContext));
        return false;
    }
    if (pa.mainloopStart(mLoop) < 0) {
        error = "the PulseAudio main loop does not start";
        return false;
    }
    pa.mainloopLock(mLoop);
    struct Unlock {
        const Pulse& pa;
        pa_threaded_mainloop* loop;
        ~Unlock() { pa.mainloopUnlock(loop); }
    } unlock{pa, mLoop};
    // A server that takes the connection and hangs is given up after a while of our own, not the
    // client library's half a minute: an event on the loop's clock wakes the waits below then.
    struct Deadline {
        const Pulse& pa;
        pa_threaded_mainloop* loop;
        pa_mainloop_api* api;
        pa_time_event* event = nullptr;
        bool passed = false;
        ~Deadline() {
            if (event)
                api->time_free(event);
        }
    } deadline{pa, mLoop, pa.mainloopApi(mLoop)};
    timeval at{};
    gettimeofday(&at, nullptr);
    at.tv_sec += time_t(detail::kPulseAnswerSeconds);
    deadline.event = deadline.api->time_new(
        deadline.api, &at,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
            auto* reached = static_cast<Deadline*>(data);
            reached->passed = true;
            reached->pa.mainloopSignal(reached->loop, 0);
        },
        &deadline);
    // Waits on the loop's thread until ready() holds; false, with the reason, once failed() does or
    // the deadline passes.
    auto waitFor = [&](auto ready, auto failed) {
        while (!ready()) {
            if (failed() || deadline.passed) {
                unanswered = !failed();
                error = unanswered ? detail::kPulseDoesNotAnswer : pa.strerror(pa.contextErrno(mContext));
                return false;
            }
            pa.mainloopWait(mLoop);
        }
        return true;
    };
    if (!waitFor([&] { return pa.contextState(mContext) == PA_CONTEXT_READY; },
                 [&] { return !PA_CONTEXT_IS_GOOD(pa.contextState(mContext)); }))
        return false;

    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, std::uint32_t(sampleRate()), std::uint8_t(kChannels)};
    // Each write as large as one piece of the shared memory the client and the server pass sound in:
    // the server wakes the stream's thread to take back every piece it has played.
    if (const std::size_t tile = pa.contextGetTileSize(mContext, &spec); tile != std::size_t(-1) && tile > 0)
        setChunkFrames(int(tile / (sizeof(float) * kChannels)));
    mStream = pa.streamNew(mContext, "Beats", &spec, nullptr);
    if (!mStream) {
        error = pa.strerror(pa.contextErrno(mContext));
        return false;
    }
    pa.streamSetStateCallback(
        mStream, [](pa_stream*, void* self) { stateChanged(self); }, this);
    pa.streamSetWriteCallback(mStream, &PulseBeatOutput::requested, this);
    pa_buffer_attr attributes{};
    attributes.maxlength = std::uint32_t(-1);
    attributes.tlength = bytesFor(kAheadSeconds, sampleRate());
    // Playing goes on through a gap rather than waiting to fill again. It begins when the stream is
    // uncorked, once the whole first request is written: a stream that began with the first piece
    // could run dry before the next arrived, and the server would then play what came late from where
    // it stopped, every later beat that much late.
    attributes.prebuf = 0;
    attributes.minreq = bytesFor(kRequestSeconds, sampleRate());
    attributes.fragsize = std::uint32_t(-1);
    mixer().setEventSignal(&PulseBeatOutput::signal, this);
    if (pa.streamConnectPlayback(mStream, nullptr, &attributes, PA_STREAM_START_CORKED, nullptr, nullptr) <
        0) {
        error = pa.strerror(pa.contextErrno(mContext));
        return false;
    }
    if (!waitFor([&] { return pa.streamState(mStream) == PA_STREAM_READY; },
                 [&] { return !PA_STREAM_IS_GOOD(pa.streamState(mStream)); }))
        return false;
    // A report of the stream playing, before any order needs to know what is heard: one from before
    // the first write says nothing of it. A few are asked for at most; the writes ask for more anyway.
    for (int asked = 0; asked < kFirstReports && !timedYet() && !deadline.passed; ++asked)
        if (pa_operation* operation = pa.streamUpdateTimingInfo(mStream, &PulseBeatOutput::timed, this)) {
            // The stream answered: past the deadline it is kept, and the writes' reports tell.
            while (pa.operationState(operation) == PA_OPERATION_RUNNING && !deadline.passed)
                pa.mainloopWait(mLoop);
            pa.operationUnref(operation);
        }
    return true;
}

PulseBeatOutput::~PulseBeatOutput() {
    if (!mLoop)
        return;
    const Pulse& pa = pulse();
    // The loop's thread ends first; then nothing renders or calls back any more.
    pa.mainloopStop(mLoop);
    if (mStream) {
        pa.streamSetWriteCallback(mStream, nullptr, nullptr);
        pa.streamSetStateCallback(mStream, nullptr, nullptr);
        pa.streamDisconnect(mStream);
        pa.streamUnref(mStream);
    }
    if (mContext) {
        pa.contextSetStateCallback(mContext, nullptr, nullptr);
        pa.contextDisconnect(mContext);
        pa.contextUnref(mContext);
    }
    pa.mainloopFree(mLoop);
}

void PulseBeatOutput::stateChanged(void* context) {
    pulse().mainloopSignal(static_cast<PulseBeatOutput*>(context)->mLoop, 0);
}

void PulseBeatOutput::requested(pa_stream* stream, std::size_t bytes, void* context) {
    auto* self = static_cast<PulseBeatOutput*>(context);
    self->renderAhead(std::int64_t(bytes / (sizeof(float) * kChannels)));
    if (!self->mUncorked) {
        // The first request is the whole buffer: with it written, the stream may play.
        self->mUncorked = true;
        if (pa_operation* operation = pulse().streamCork(stream, 0, nullptr, nullptr))
            pulse().operationUnref(operation);
        std::lock_guard lock(self->mTimingMutex);
        self->mUncorkedAt = foundation::RealClock().now();
    }
    // A report with every request keeps the idea of what is heard fresh, at no wake-up of its own.
    if (pa_operation* operation = pulse().streamUpdateTimingInfo(stream, &PulseBeatOutput::timed, self))
        pulse().operationUnref(operation);
    self->forgetStatesBefore(std::int64_t(self->heardPosition(foundation::RealClock().now())));
}

void PulseBeatOutput::timed(pa_stream*, int success, void* context) {
    auto* self = static_cast<PulseBeatOutput*>(context);
    if (success)
        self->takeTiming();
    pulse().mainloopSignal(self->mLoop, 0);
}

void PulseBeatOutput::takeTiming() {
    const pa_timing_info* timing = pulse().streamTimingInfo(mStream);
    if (!timing || timing->read_index_corrupt || !timing->playing)
        return;
    // The report says what the server had read of the stream and how long its own buffer then was, at
    // a moment of the wall clock; the monotonic clock's moment is found from how long ago that was.
    const foundation::RealClock clock;
    const double now = clock.now();
    const double reported = double(timing->timestamp.tv_sec) + double(timing->timestamp.tv_usec) * 1e-6;
    const double at = now - (clock.wallTime() - reported);
    const double frame = double(timing->read_index) / (sizeof(float) * kChannels) -
                         double(timing->sink_usec) * 1e-6 * sampleRate();
    std::lock_guard lock(mTimingMutex);
    mHeardFrame = frame;
    mHeardAt = at;
    mTimed = true;
}

bool PulseBeatOutput::timedYet() const {
    std::lock_guard lock(mTimingMutex);
    return mTimed;
}

double PulseBeatOutput::heardPosition(double now) const {
    std::lock_guard lock(mTimingMutex);
    // Before the first report nothing is known to be heard: every kept state may still be gone back to.
    if (!mTimed)
        return 0;
    return mHeardFrame + (now - mHeardAt) * sampleRate();
}

double PulseBeatOutput::mostHeardPosition(double now) const {
    {
        std::lock_guard lock(mTimingMutex);
        // Before the first report of the stream playing, no more can have been heard than has been
        // played since it was uncorked, and nothing before.
        if (!mTimed)
            return mUncorkedAt < 0 ? 0 : std::max(0.0, now - mUncorkedAt) * sampleRate();
    }
    return heardPosition(now);
}

void PulseBeatOutput::signal(void* context) {
    auto* self = static_cast<PulseBeatOutput*>(context);
    // One delivery at a time waits on the main loop; it takes every event there is.
    if (self->mForwardPending.exchange(true))
        return;
    std::weak_ptr<BeatOutput> weak = self->weak_from_this();
    self->mMainLoop->post([weak] {
        if (auto output = std::static_pointer_cast<PulseBeatOutput>(weak.lock())) {
            output->mForwardPending.store(false);
            output->deliverEvents();
        }
    });
}

void PulseBeatOutput::willGiveOrders() {
    pulse().mainloopLock(mLoop);
}

void PulseBeatOutput::didGiveOrders() {
    AheadBeatOutput::didGiveOrders();
    pulse().mainloopUnlock(mLoop);
}

double PulseBeatOutput::secondsUntilHeard(std::int64_t position) const {
    const double now = foundation::RealClock().now();
    return (double(position) - heardPosition(now)) / sampleRate();
}

std::int64_t PulseBeatOutput::earliestChangeable() const {
    return std::int64_t(mostHeardPosition(foundation::RealClock().now()) + kChangeMargin * sampleRate()) + 1;
}

void PulseBeatOutput::write(const float* samples, int frames, std::int64_t back) {
    const std::int64_t frameBytes = std::int64_t(sizeof(float)) * kChannels;
    pulse().streamWrite(mStream, samples, std::size_t(frames * frameBytes), nullptr, -back * frameBytes,
                        PA_SEEK_RELATIVE);
}

} // namespace media
