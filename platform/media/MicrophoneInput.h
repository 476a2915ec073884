#pragma once
// One capture stream, the way the level engine drives it: set the input callback, initialise,
// start; on every block the callback is told how many frames are ready and pulls them into its own
// buffer with render(). Then stop, uninitialise, destroy.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/foundation/Facility.h"
#include "platform/media/CaptureSource.h"

namespace media {

class MicrophoneInput {
public:
    // Runs on the capture thread; returns the status of its render.
    using InputCallback = int (*)(void* context, MicrophoneInput& input, std::size_t frameCount);

    static constexpr int kRenderOk = 0;
    static constexpr int kRenderTooManyFrames = -50;
    static constexpr int kRenderNoData = -10;

    // A stream on a source of its own from microphoneFacility().
    static std::unique_ptr<MicrophoneInput> create();
    explicit MicrophoneInput(std::shared_ptr<CaptureSource> source);
    ~MicrophoneInput();
    MicrophoneInput(const MicrophoneInput&) = delete;
    MicrophoneInput& operator=(const MicrophoneInput&) = delete;

    void setInputCallback(InputCallback callback, void* context);
    bool initialize();
    void uninitialize();
    bool start();
    void stop();
    // Before the level is read (main thread): the source delivers what it holds back until asked.
    void catchUp() {
        if (mRunning)
            mSource->catchUp();
    }
    bool isInitialized() const { return mInitialized; }
    bool isRunning() const { return mRunning; }

    // From the input callback only: copies the frames that are ready into buffer. Asking for more
    // frames than the buffer holds, or than are ready, fails and copies nothing.
    int render(std::int32_t* buffer, std::size_t bufferFrames, std::size_t frameCount);

    // Streams in existence in the process.
    static int liveCount() { return sLiveCount.load(); }
    // Calls the input callback as a block of frames would (tests use it with any frame count).
    int deliver(const std::int32_t* samples, std::size_t frames);

private:
    std::shared_ptr<CaptureSource> mSource;
    InputCallback mCallback = nullptr;
    void* mContext = nullptr;
    bool mInitialized = false;
    bool mRunning = false;
    const std::int32_t* mReady = nullptr;
    std::size_t mReadyFrames = 0;
    static inline std::atomic<int> sLiveCount{0};
};

// Where the sound comes from. The real choice hears, in this order: nothing when the user refused
// the microphone; the configured audio file; the capture device (not under the virtual clock); the
// built-in recording; and says on standard error, once, which stand-in it uses. Tests choose a fake.
foundation::Facility<CaptureSource>& microphoneFacility();

} // namespace media
