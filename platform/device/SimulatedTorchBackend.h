#pragma once
// The torch of `--torch sim`, for machines without a light: it keeps its state, tells each change with
// the run loop's time in the debug log, and posts it (kSimulatedTorchDidChangeNotification, the state's
// text as the object) so that a window can show it in its title.

#include <string>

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
    int step() const override { return mStep; }
    bool setStep(int step) override;

    // The state as the notification tells it.
    static std::string describe(int step);

private:
    int mStep = 0;
};

} // namespace device
