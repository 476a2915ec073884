#include "platform/media/DeviceCapture.h"

#include <SDL.h>

#include <cstring>
#include <mutex>
#include <thread>

#include "platform/foundation/Timer.h"
#include "platform/media/AudioSession.h"

namespace media {

namespace {

bool captureDevicePresent() {
    return SDL_GetNumAudioDevices(1) > 0;
}

bool audioReady(std::string& error) {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio system: ") + SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    // These drivers stand in for hardware; what they capture is not a microphone.
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0) {
        error = "no audio hardware";
        return false;
    }
    // Sound servers leave some sources (a monitor of an output, for one) out of the list but open
    // them as the default; without a server, an empty list means there is nothing to open.
    const bool soundServer = std::strcmp(driver, "pulseaudio") == 0 || std::strcmp(driver, "pipewire") == 0;
    if (!soundServer && !captureDevicePresent()) {
        error = "no capture device";
        return false;
    }
    return true;
}

// Closing a capture device waits for SDL's capture thread, which wakes only when the sound server next
// hands over data: a source delivered in large chunks kept the caller waiting most of a second, and the
// screen froze when the meter paused for its settings. The last device closes on a thread of its own;
// the next open, and the end of the process, wait for it.
class Closer {
public:
    ~Closer() {
        if (mThread.joinable())
            mThread.join();
    }

    void close(SDL_AudioDeviceID device) {
        std::lock_guard<std::mutex> lock(mMutex);
        finish();
        // SDL's audio stays up while the device closes, whoever else quits it meanwhile.
        mHoldsAudio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        mThread = std::thread([device] { SDL_CloseAudioDevice(device); });
    }

    void wait() {
        std::lock_guard<std::mutex> lock(mMutex);
        finish();
    }

private:
    void finish() {
        if (mThread.joinable())
            mThread.join();
        if (mHoldsAudio)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mHoldsAudio = false;
    }

    std::mutex mMutex;
    std::thread mThread;
    bool mHoldsAudio = false;
};

Closer& closer() {
    static Closer instance;
    return instance;
}

} // namespace

std::unique_ptr<DeviceCapture> DeviceCapture::open(std::string& error) {
    // SDL's list of open devices is not guarded against an open and a close at once.
    closer().wait();
    if (!audioReady(error))
        return nullptr;
    SDL_AudioSpec wanted{};
    wanted.freq = kMicrophoneSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    // The device hands over four blocks at a time: the sound server wakes this process about ten
    // times a second instead of forty, and each block is still measured on its own below. The
    // level is read every 0.1 s at the fastest, so the later arrival is not seen.
    wanted.samples = std::uint16_t(4 * kMicrophoneBlockFrames);
    wanted.callback = &DeviceCapture::receive;
    std::unique_ptr<DeviceCapture> capture(new DeviceCapture(0));
    wanted.userdata = capture.get();
    SDL_AudioSpec obtained{};
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);
    if (device == 0) {
        error = captureDevicePresent() ? std::string("cannot open the capture device: ") + SDL_GetError()
                                       : std::string("no capture device");
        return nullptr;
    }
    capture->mDevice = device;
    return capture;
}

DeviceCapture::~DeviceCapture() {
    stop();
    if (mDevice != 0)
        closer().close(mDevice);
}

bool DeviceCapture::start(Deliver deliver) {
    SDL_LockAudioDevice(mDevice);
    mDeliver = std::move(deliver);
    mBlocks.reset();
    SDL_UnlockAudioDevice(mDevice);
    SDL_PauseAudioDevice(mDevice, 0);
    watchForLoss();
    return true;
}

void DeviceCapture::stop() {
    if (mWatch) {
        mWatch->invalidate();
        mWatch.reset();
    }
    if (mDevice == 0)
        return;
    SDL_PauseAudioDevice(mDevice, 1);
    // Taking the device's lock waits for a callback that is running to return.
    SDL_LockAudioDevice(mDevice);
    mDeliver = nullptr;
    SDL_UnlockAudioDevice(mDevice);
}

void DeviceCapture::receive(void* self, std::uint8_t* stream, int length) {
    auto* capture = static_cast<DeviceCapture*>(self);
    if (!capture->mDeliver)
        return;
    capture->mBlocks.add(stream, std::size_t(length) / sizeof(std::int16_t), capture->mDeliver);
}

void DeviceCapture::watchForLoss() {
    // SDL stops a device that was unplugged; the session then reports an interruption that ends when
    // a capture device is back.
    SDL_AudioDeviceID device = mDevice;
    mWatch = foundation::Timer::scheduled(0.5, true, [device](foundation::Timer& t) {
        if (SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_STOPPED)
            return;
        t.invalidate();
        AudioSession::shared().captureDeviceLost(captureDevicePresent);
    });
}

} // namespace media
