#include "platform/device/SimulatedTorchBackend.h"

#include <cstdio>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace device {

std::string SimulatedTorchBackend::describe(int step) {
    return step > 0 ? "torch on " + std::to_string(step * 100 / kSteps) + "%" : "torch off";
}

bool SimulatedTorchBackend::setStep(int step) {
    if (step < 0 || step > kSteps)
        return false;
    const bool changed = step != mStep;
    mStep = step;
    const std::string state = describe(step);
    // Each change with the run loop's time, so that a light's timing can be read from the log.
    if (changed && foundation::debugLoggingEnabled()) {
        char at[48];
        std::snprintf(at, sizeof at, " at %.6f s", foundation::RunLoop::main().clock().now());
        foundation::logDebug("simulated " + state + at);
    }
    foundation::NotificationCenter::defaultCenter().post(kSimulatedTorchDidChangeNotification, state);
    return true;
}

} // namespace device
