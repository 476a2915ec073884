#include "platform/media/PulseCapture.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>

#include "platform/foundation/Clock.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MicrophoneConfig.h"
#include "platform/media/detail/PulseLibrary.h"
#include "platform/media/detail/PulseLoop.h"

namespace media {

namespace {

// The server sends four blocks at a time, as the device capture asks its driver to: the level is
// read every 0.1 s at the fastest, and each block is still measured on its own.
constexpr std::uint32_t kFragmentBytes = 4 * kMicrophoneBlockFrames * sizeof(std::int16_t);
// Turns of the client's loop a catch-up takes at most: a fragment is read in one, what it sets off
// in the next.
constexpr int kMostTurns = 4;

using detail::PulseLibrary;

const PulseLibrary& library() {
    return detail::pulseLibrary();
}

} // namespace

std::function<bool()> PulseCapture::serverProbe() {
    auto answer = std::make_shared<std::future<bool>>();
    return [answer] {
        if (!answer->valid())
            *answer = std::async(std::launch::async, [] {
                std::string unused;
                return PulseCapture::open(unused) != nullptr;
            });
        if (answer->wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return false;
        return answer->get();
    };
}

std::unique_ptr<PulseCapture> PulseCapture::open(std::string& error) {
    if (!PulseLibrary::get(error))
        return nullptr;
    std::unique_ptr<PulseCapture> capture(new PulseCapture());
    bool unanswered = false;
    const bool connected = capture->connect(error, unanswered);
    detail::notePulseServerHangs(unanswered);
    if (!connected)
        return nullptr;
    return capture;
}

bool PulseCapture::connect(std::string& error, bool& unanswered) {
    const PulseLibrary& pa = library();
    mLoop = std::make_unique<detail::PulseLoop>();
    mContext = pa.contextNew(mLoop->api(), "Metrova");
    if (!mContext) {
        error = "no PulseAudio context";
        return false;
    }
    pa.contextSetStateCallback(mContext, &PulseCapture::onContextState, this);
    // A server that is not running is not started for the meter: the next way to capture is tried.
    if (pa.contextConnect(mContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        error = pa.strerror(pa.contextErrno(mContext));
        return false;
    }
    const foundation::RealClock clock;
    const double deadline = clock.now() + detail::kPulseAnswerSeconds;
    // Runs the loop until ready() holds; false, with the reason, once failed() does or time is up.
    auto waitFor = [&](auto ready, auto failed) {
        while (!ready()) {
            const double left = deadline - clock.now();
            if (failed() || left <= 0) {
                unanswered = !failed();
                error = unanswered ? detail::kPulseDoesNotAnswer
                                   : pa.strerror(pa.contextErrno(mContext));
                return false;
            }
            if (mLoop->iterate(left) < 0) {
                error = "the PulseAudio main loop failed";
                return false;
            }
        }
        return true;
    };
    if (!waitFor([&] { return pa.contextState(mContext) == PA_CONTEXT_READY; },
                 [&] { return !PA_CONTEXT_IS_GOOD(pa.contextState(mContext)); }))
        return false;

    const pa_sample_spec spec{PA_SAMPLE_S16NE, std::uint32_t(kMicrophoneSampleRate), 1};
    mStream = pa.streamNew(mContext, "Microphone", &spec, nullptr);
    if (!mStream) {
        error = pa.strerror(pa.contextErrno(mContext));
        return false;
    }
    pa.streamSetStateCallback(mStream, &PulseCapture::onStreamState, this);
    pa_buffer_attr attributes{};
    attributes.maxlength = std::uint32_t(-1);
    attributes.tlength = std::uint32_t(-1);
    attributes.prebuf = std::uint32_t(-1);
    attributes.minreq = std::uint32_t(-1);
    attributes.fragsize = kFragmentBytes;
    // Recording starts with start(), from the moment it is asked for.
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    if (pa.streamConnectRecord(mStream, nullptr, &attributes, flags) < 0) {
        error = pa.strerror(pa.contextErrno(mContext));
        return false;
    }
    return waitFor([&] { return pa.streamState(mStream) == PA_STREAM_READY; },
                   [&] { return !PA_STREAM_IS_GOOD(pa.streamState(mStream)); });
}

PulseCapture::~PulseCapture() {
    if (!mLoop)
        return;
    const PulseLibrary& pa = library();
    if (mStream) {
        pa.streamSetStateCallback(mStream, nullptr, nullptr);
        pa.streamDisconnect(mStream);
        pa.streamUnref(mStream);
    }
    if (mContext) {
        pa.contextSetStateCallback(mContext, nullptr, nullptr);
        pa.contextDisconnect(mContext);
        pa.contextUnref(mContext);
    }
    mLoop.reset();
}

void PulseCapture::pump() {
    // A turn sends what is to be sent and reads everything that arrived; another is taken only for
    // what that set off to be sent.
    for (int turn = 0; turn < kMostTurns; ++turn)
        if (mLoop->iterate(0) <= 0 || !mLoop->hasDeferred())
            break;
}

void PulseCapture::onContextState(pa_context* context, void* self) {
    static_cast<PulseCapture*>(self)->mContextReady = library().contextState(context) == PA_CONTEXT_READY;
}

void PulseCapture::onStreamState(pa_stream* stream, void* self) {
    static_cast<PulseCapture*>(self)->mStreamReady = library().streamState(stream) == PA_STREAM_READY;
}

void PulseCapture::drain() {
    const PulseLibrary& pa = library();
    const void* data = nullptr;
    std::size_t bytes = 0;
    while (pa.streamPeek(mStream, &data, &bytes) == 0 && bytes > 0) {
        // A gap in the stream (no data, a length) is skipped, as the device capture skips it.
        if (data && mDeliver)
            mBlocks.add(data, bytes / sizeof(std::int16_t), mDeliver);
        pa.streamDrop(mStream);
    }
}

bool PulseCapture::start(Deliver deliver) {
    stop();
    // What arrived while stopped is not heard.
    pump();
    drain();
    mDeliver = std::move(deliver);
    mBlocks.reset();
    if (pa_operation* operation = library().streamCork(mStream, 0, nullptr, nullptr))
        library().operationUnref(operation);
    pump();
    return healthy();
}

void PulseCapture::stop() {
    if (!mDeliver)
        return;
    mDeliver = nullptr;
    if (pa_operation* operation = library().streamCork(mStream, 1, nullptr, nullptr))
        library().operationUnref(operation);
    pump();
}

void PulseCapture::catchUp() {
    if (!mDeliver || mLost)
        return;
    pump();
    if (!healthy()) {
        // The server went away or took the source: the meter pauses until one can be opened again.
        mLost = true;
        AudioSession::shared().captureDeviceLost(serverProbe());
        return;
    }
    drain();
}

} // namespace media
