#include "tools/time/PolledTimeModel.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"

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
    stopPollTimer();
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
