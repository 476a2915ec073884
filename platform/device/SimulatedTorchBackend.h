#pragma once
// The torch of `--torch sim`, for machines without a light: it keeps its state, tells each change with
// the run loop's time in the debug log as it happens, and posts it (kSimulatedTorchDidChangeNotification,
// the state's text as the object) so that a window can show it in its title. A change made on another
// thread than the one that made the torch is posted on the main run loop's next turn, unless a later
// change has been told by then.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/device/TorchBackend.h"

namespace device {

// Posted on the default centre with the state as text: "torch off", "torch on 40%".
inline constexpr const char* kSimulatedTorchDidChangeNotification = "SimulatedTorchDidChange";

class SimulatedTorchBackend final : public TorchBackend {
public:
    // Steps of one percent, so that a level shows as the percentage it is.
    static constexpr int kSteps = 100;

    std::string name() const override { return "simulated torch"; }
    bool isHardware() const override { return false; }
    bool isAvailable() const override { return true; }
    int stepCount() const override { return kSteps; }
    int step() const override { return mStep.load(); }
    bool setStep(int step) override;

    // The state as the notification tells it.
    static std::string describe(int step);

private:
    std::atomic<int> mStep{0};
    const std::thread::id mOwner = std::this_thread::get_id();
    // Counts changes; shared with the changes posted from another thread, which may outlive the torch.
    const std::shared_ptr<std::atomic<std::uint64_t>> mChanges =
        std::make_shared<std::atomic<std::uint64_t>>(0);
};

} // namespace device
