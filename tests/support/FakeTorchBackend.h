#pragma once
// A torch for tests: the test sets how many steps it has and whether it may be switched, and reads
// every step the application asked for. installFakeTorch() puts it under the shared manager.

#include <memory>
#include <vector>

#include "platform/device/TorchBackend.h"
#include "platform/device/TorchManager.h"

namespace testing_support {

struct FakeTorch {
    int steps = 10;
    int step = 0;
    bool available = true;
    // The device refuses every change.
    bool refuses = false;
    // Every step asked for, refused or not.
    std::vector<int> asked;
};

class FakeTorchBackend : public device::TorchBackend {
public:
    explicit FakeTorchBackend(std::shared_ptr<FakeTorch> torch) : mTorch(std::move(torch)) {}
    std::string name() const override { return "fake torch"; }
    bool isHardware() const override { return true; }
    bool isAvailable() const override { return mTorch->available; }
    int stepCount() const override { return mTorch->steps; }
    int step() const override { return mTorch->step; }
    bool setStep(int step) override {
        mTorch->asked.push_back(step);
        if (mTorch->refuses || !mTorch->available || step < 0 || step > mTorch->steps)
            return false;
        mTorch->step = step;
        return true;
    }

private:
    std::shared_ptr<FakeTorch> mTorch;
};

// The shared manager on a fake torch, until the shared instances are reset.
inline std::shared_ptr<FakeTorch> installFakeTorch(int steps = 10) {
    auto torch = std::make_shared<FakeTorch>();
    torch->steps = steps;
    device::TorchManager::setShared(
        std::make_shared<device::TorchManager>(std::make_unique<FakeTorchBackend>(torch)));
    return torch;
}

} // namespace testing_support
