#pragma once
// A torch that the kernel offers as an LED class device (/sys/class/leds/<name>): its brightness file
// takes a step from 0 (dark) to the number in max_brightness. Phones and tablets that run Linux name
// their camera light "<device>:<colour>:torch" or ":flash"; a light whose brightness file the user may
// not write is there but not available.

#include <memory>
#include <string>

#include "platform/device/TorchBackend.h"

namespace device {

class LedTorchBackend final : public TorchBackend {
public:
    // The first torch among root's /sys/class/leds, those named torch before those named flash, in
    // the order of their names; null when there is none.
    static std::unique_ptr<LedTorchBackend> find(const std::string& root);

    LedTorchBackend(std::string folder, std::string ledName, int maxBrightness);

    std::string name() const override { return "LED " + mLedName; }
    bool isHardware() const override { return true; }
    bool isAvailable() const override;
    int stepCount() const override { return mMaxBrightness; }
    int step() const override;
    bool setStep(int step) override;

private:
    std::string mFolder;
    std::string mLedName;
    int mMaxBrightness;
};

} // namespace device
