#include "platform/media/MicrophoneInput.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioSession.h"
#include "platform/media/DeviceCapture.h"
#include "platform/media/MicrophoneConfig.h"
#include "platform/media/PulseCapture.h"
#include "platform/media/RecordingCapture.h"
#include "platform/media/WavFile.h"
#include "platform/media/detail/PulseLibrary.h"

namespace media {

namespace {

std::mutex gInputMutex;
std::string gLastSaid;

// Said when the stand-in changes, not on every pause and start.
void sayOnce(const std::string& message) {
    {
        std::lock_guard lock(gInputMutex);
        if (gLastSaid == message)
            return;
        gLastSaid = message;
    }
    // Logged after the lock is released, so logging never runs while gInputMutex is held.
    foundation::logInfo(message);
}

// Cached across calls: the file is read again only when the resolved path changes. A failed read
// caches null under that path, so it is not retried, and RecordingCapture is then given null.
std::shared_ptr<const WavAudio> builtInRecording(const MicrophoneConfig& config) {
    static std::mutex mutex;
    static std::string loadedPath;
    static std::shared_ptr<const WavAudio> loaded;
    std::string path = config.builtInRecording.empty()
                           ? foundation::Paths::bundleResource("sounds/ambient.wav")
                           : config.builtInRecording;
    std::lock_guard lock(mutex);
    if (path != loadedPath) {
        auto audio = std::make_shared<WavAudio>();
        std::string error;
        loaded = readWavFile(path, *audio, error) ? std::move(audio) : nullptr;
        loadedPath = path;
        if (!loaded)
            foundation::logError("the built-in recording cannot be read, the meter hears silence: " + error);
    }
    return loaded;
}

std::unique_ptr<CaptureSource> chooseSource() {
    const MicrophoneConfig& config = microphoneConfig();
    // True when either the configuration asks for the virtual clock or the main run loop's clock
    // already is virtual; real capture devices are then skipped below.
    bool onRunLoop = config.virtualClock || foundation::RunLoop::main().clock().isVirtual();
    if (!AudioSession::shared().recordPermissionGranted()) {
        sayOnce("the microphone was refused: the meter hears silence");
        return std::make_unique<RecordingCapture>(nullptr, onRunLoop);
    }
    if (auto audio = configuredAudioFile()) {
        sayOnce("measuring the audio file " + config.audioFile + " instead of the microphone");
        return std::make_unique<RecordingCapture>(std::move(audio), onRunLoop);
    }
    std::string why;
    // A PulseAudio server is heard directly, unless the user named another of SDL's audio drivers.
    // SDL's audio, where PulseAudio is wanted, connects to the same server, and waits for one that
    // hangs without a limit of its own (the client library's half a minute) and on this thread, where
    // a termination signal is not acted on until it returns: a server that took the connection but
    // did not answer is not asked again that way.
    if (onRunLoop) {
        why = "the clock is virtual";
    } else if (auto pulse = detail::sdlAudioWantsPulse() ? PulseCapture::open(why) : nullptr) {
        std::lock_guard lock(gInputMutex);
        gLastSaid.clear();
        return pulse;
    } else if (auto device = detail::sdlAudioWouldHang() ? nullptr : DeviceCapture::open(why)) {
        std::lock_guard lock(gInputMutex);
        gLastSaid.clear();
        return device;
    }
    sayOnce("no microphone (" + why + "): measuring the built-in recording");
    return std::make_unique<RecordingCapture>(builtInRecording(config), onRunLoop);
}

// Turns chooseSource's unique_ptr into the shared_ptr the facility hands out.
foundation::Facility<CaptureSource> gMicrophone{[] { return std::shared_ptr<CaptureSource>(chooseSource()); }};

} // namespace

foundation::Facility<CaptureSource>& microphoneFacility() { return gMicrophone; }

std::unique_ptr<MicrophoneInput> MicrophoneInput::create() {
    return std::make_unique<MicrophoneInput>(gMicrophone.make());
}

MicrophoneInput::MicrophoneInput(std::shared_ptr<CaptureSource> source) : mSource(std::move(source)) {
    // Counts streams constructed and not yet destroyed, for liveCount().
    sLiveCount.fetch_add(1);
}

MicrophoneInput::~MicrophoneInput() {
    // Stops the source, whose callback captures this, before the object goes away.
    stop();
    sLiveCount.fetch_sub(1);
}

void MicrophoneInput::setInputCallback(InputCallback callback, void* context) {
    mCallback = callback;
    mContext = context;
}

bool MicrophoneInput::initialize() {
    // Initialisation only checks that a source exists; with a null source start() stays refused.
    mInitialized = mSource != nullptr;
    return mInitialized;
}

void MicrophoneInput::uninitialize() {
    stop();
    mInitialized = false;
}

bool MicrophoneInput::start() {
    // Reports the current state: true when already running, false when not initialised.
    if (!mInitialized || mRunning)
        return mRunning;
    mRunning =
        mSource->start([this](const std::int32_t* samples, std::size_t frames) { deliver(samples, frames); });
    return mRunning;
}

void MicrophoneInput::stop() {
    if (!mRunning)
        return;
    mSource->stop();
    mRunning = false;
}

int MicrophoneInput::deliver(const std::int32_t* samples, std::size_t frames) {
    // Without a callback the block is dropped and reported as fine.
    if (!mCallback)
        return kRenderOk;
    // mReady and mReadyFrames are set only for the length of the callback, so a render() outside
    // it returns kRenderNoData.
    mReady = samples;
    mReadyFrames = frames;
    int status = mCallback(mContext, *this, frames);
    mReady = nullptr;
    mReadyFrames = 0;
    return status;
}

int MicrophoneInput::render(std::int32_t* buffer, std::size_t bufferFrames, std::size_t frameCount) {
    // With 1024 frames ready, asking for 2048 gives kRenderNoData; asking for 512 into a 256-frame
    // buffer passes this check and gives kRenderTooManyFrames.
    if (!mReady || frameCount > mReadyFrames)
        return kRenderNoData;
    if (frameCount > bufferFrames)
        return kRenderTooManyFrames;
    // One int32_t per frame, copied from the start of the block; asking for fewer frames than are
    // ready copies only the first ones.
    std::memcpy(buffer, mReady, frameCount * sizeof(std::int32_t));
    return kRenderOk;
}

} // namespace media
