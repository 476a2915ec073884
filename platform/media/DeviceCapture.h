#pragma once
// The machine's microphone through SDL's audio capture: mono 16-bit at 44,100 Hz (SDL converts
// from what the device has), regrouped into blocks of 1,024 frames on SDL's audio thread.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/CaptureSource.h"
#include "platform/media/MicrophoneConfig.h"
#include "platform/media/SampleBlocks.h"

namespace foundation {
class Timer;
}

namespace media {

class DeviceCapture final : public CaptureSource {
public:
    // Opens the default capture device; nothing when the machine has none (SDL's dummy and disk
    // drivers do not count as one). Says why in error.
    static std::unique_ptr<DeviceCapture> open(std::string& error);
    ~DeviceCapture() override;

    bool start(Deliver deliver) override;
    void stop() override;

private:
    explicit DeviceCapture(std::uint32_t device) : mDevice(device) {}
    static void receive(void* self, std::uint8_t* stream, int length);
    void watchForLoss();

    std::uint32_t mDevice;
    Deliver mDeliver;
    SampleBlocks mBlocks;
    std::shared_ptr<foundation::Timer> mWatch;
};

} // namespace media
