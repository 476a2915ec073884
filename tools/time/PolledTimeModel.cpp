/*
 * Runs a repeating 0.01 s timer on the main run loop that calls pollMethod through a weak
 * reference. It also provides the wall clock and a clamp that keeps a counted-from instant at or
 * before a reference.
 */
#include "tools/time/PolledTimeModel.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"

#include <cstdio>

namespace {

constexpr double kPollInterval = 0.01;

} // namespace

PolledTimeModel::~PolledTimeModel() {
    stopPollTimer();
}

bool PolledTimeModel::isPolling() const {
    return mPollTimer && mPollTimer->isValid();
}

void PolledTimeModel::startPollTimer() {
    // Stopping first means a repeated start never leaves two polls firing.
    stopPollTimer();
    // This is empty unless the model is already owned by a shared_ptr; if it is empty, every tick
    // does nothing.
    std::weak_ptr<PolledTimeModel> weak = weak_from_this();
    mPollTimer = foundation::Timer::scheduled(kPollInterval, true, [weak]() {
        if (auto self = weak.lock())
            self->pollMethod();
    });
}

void PolledTimeModel::stopPollTimer() {
    if (mPollTimer) {
        mPollTimer->invalidate();
        mPollTimer.reset();
    }
}

double PolledTimeModel::wallNow() {
    return foundation::RunLoop::main().clock().wallTime();
}

bool PolledTimeModel::keepBehind(std::optional<foundation::Date>& instant, double reference,
                                 const char* what) {
    if (!instant || !(instant->secondsSince1970 > reference))
        return false;
    char ahead[32];
    std::snprintf(ahead, sizeof ahead, "%.2f", instant->secondsSince1970 - reference);
    foundation::logDebug(std::string(what) + " lay " + ahead +
                         " s ahead of the clock (set back, or the session saved by a clock that was ahead); "
                         "counting from the clock's time");
    // For example, an instant of 1000.5 against a reference of 1000 logs "0.50" and becomes 1000.
    instant->secondsSince1970 = reference;
    return true;
}
