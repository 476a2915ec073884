#include "platform/device/SimulatedTorchBackend.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"

namespace device {

std::string SimulatedTorchBackend::describe(int step) {
    return step > 0 ? "torch on " + std::to_string(step * 100 / kSteps) + "%" : "torch off";
}

bool SimulatedTorchBackend::setStep(int step) {
    if (step < 0 || step > kSteps)
        return false;
    mStep = step;
    const std::string state = describe(step);
    foundation::logDebug("simulated " + state);
    foundation::NotificationCenter::defaultCenter().post(kSimulatedTorchDidChangeNotification, state);
    return true;
}

} // namespace device
