#pragma once
// The microphone where a PulseAudio server runs: a record stream of the default source, mono 16-bit at
// 44,100 Hz (the server converts from what the source has), gathered into blocks of 1,024 frames.
// Nothing waits on the stream: the server keeps what it sends until catchUp reads it, on the main
// thread just before the level is read. The meter reads the same blocks at the same moments as a
// capture thread would hand them over, without a thread that the server wakes ten times a second.

#include <functional>
#include <memory>
#include <string>

#include "platform/media/CaptureSource.h"
#include "platform/media/SampleBlocks.h"

struct pa_context;
struct pa_stream;

namespace media {

namespace detail {
class PulseLoop;
}

class PulseCapture final : public CaptureSource {
public:
    // Connects to the server and opens a stream of its default source; nothing, with the reason in
    // error, without the client library, a server or a source, or with one that does not answer
    // within its time-out (detail::sdlAudioWouldHang() says so afterwards).
    static std::unique_ptr<PulseCapture> open(std::string& error);
    ~PulseCapture() override;
    // Whether a server answers with a source again. Opening can wait up to its time-out for a server
    // that hangs, so each ask runs on a thread of its own and the caller never waits: a call starts
    // an ask when none is under way, and says true once one has come back with a source.
    static std::function<bool()> serverProbe();

    bool start(Deliver deliver) override;
    void stop() override;
    void catchUp() override;

private:
    PulseCapture() = default;
    bool connect(std::string& error, bool& unanswered);
    // Runs the client's loop without waiting: what is to be sent goes out, what arrived is read.
    void pump();
    // Whether context and stream are ready, as their state callbacks last told: asking the library at
    // every reading costs a system call for each (it checks the process id on every call).
    bool healthy() const { return mContextReady && mStreamReady; }
    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    // Hands over (or, without a receiver, drops) every fragment the stream holds.
    void drain();

    std::unique_ptr<detail::PulseLoop> mLoop;
    pa_context* mContext = nullptr;
    pa_stream* mStream = nullptr;
    Deliver mDeliver;
    SampleBlocks mBlocks;
    bool mLost = false;
    bool mContextReady = false;
    bool mStreamReady = false;
};

} // namespace media
