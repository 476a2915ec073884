#include "platform/device/detail/SensorPoll.h"

#include "platform/foundation/Timer.h"

#include <algorithm>
#include <cmath>

namespace device::detail {

void SensorPoll::setInterval(double seconds) {
    const double interval = std::isfinite(seconds) ? std::clamp(seconds, 0.01, 60.0) : kDefaultInterval;
    if (interval == mInterval)
        return;
    mInterval = interval;
    if (mTimer)
        schedule();
}

void SensorPoll::start(std::function<void()> tick) {
    mTick = std::move(tick);
    schedule();
}

void SensorPoll::stop() {
    if (mTimer)
        mTimer->invalidate();
    mTimer.reset();
    mTick = nullptr;
}

void SensorPoll::schedule() {
    if (mTimer)
        mTimer->invalidate();
    mTimer = foundation::Timer::scheduled(mInterval, true, [tick = mTick] {
        if (tick)
            tick();
    });
    // What a reading changes is shown with the window's next frame: taken with that frame's wakeup,
    // it shows the same and costs no wakeup of its own.
    mTimer->setTolerance(mInterval / 2);
}

} // namespace device::detail
