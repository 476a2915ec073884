#include "platform/media/DeviceCapture.h"

#include <SDL.h>

#include <cstring>

#include "platform/foundation/Timer.h"
#include "platform/media/AudioSession.h"
#include "platform/media/SampleScale.h"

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

} // namespace

std::unique_ptr<DeviceCapture> DeviceCapture::open(std::string& error) {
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
        SDL_CloseAudioDevice(mDevice);
}

bool DeviceCapture::start(Deliver deliver) {
    SDL_LockAudioDevice(mDevice);
    mDeliver = std::move(deliver);
    mFilled = 0;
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
    std::size_t count = std::size_t(length) / sizeof(std::int16_t);
    for (std::size_t i = 0; i < count; ++i) {
        std::int16_t s;
        std::memcpy(&s, stream + i * sizeof s, sizeof s);
        capture->mBlock[capture->mFilled++] = sampleFromInt16(s);
        if (capture->mFilled == capture->mBlock.size()) {
            capture->mFilled = 0;
            capture->mDeliver(capture->mBlock.data(), capture->mBlock.size());
        }
    }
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
