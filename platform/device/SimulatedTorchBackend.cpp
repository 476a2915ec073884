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
    const bool changed = mStep.exchange(step) != step;
    // Each change with the run loop's time, so that a light's timing can be read from the log: the
    // moment the state changed, read before anything else is done.
    const double changedAt = changed ? foundation::RunLoop::main().clock().now() : 0;
    const std::string state = describe(step);
    if (changed && foundation::debugLoggingEnabled()) {
        char at[48];
        std::snprintf(at, sizeof at, " at %.6f s", changedAt);
        foundation::logDebug("simulated " + state + at);
    }
    const std::uint64_t change = ++*mChanges;
    if (std::this_thread::get_id() == mOwner) {
        foundation::NotificationCenter::defaultCenter().post(kSimulatedTorchDidChangeNotification, state);
        return true;
    }
    // Observers live on the main thread; one that has heard of a later change keeps it.
    foundation::RunLoop::main().post([changes = mChanges, change, state] {
        if (changes->load() == change)
            foundation::NotificationCenter::defaultCenter().post(kSimulatedTorchDidChangeNotification, state);
    });
    return true;
}

} // namespace device
