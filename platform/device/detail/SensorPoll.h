#pragma once
// A reading taken again and again on the main run loop, at the interval a tool sets: what every
// sensor manager runs on, so that readings land at exact times on the virtual clock.

#include <functional>
#include <memory>

namespace foundation {
class Timer;
}

namespace device::detail {

class SensorPoll {
public:
    static constexpr double kDefaultInterval = 0.1;

    ~SensorPoll() { stop(); }
    // Seconds between ticks, 0.01 to 60 (a value beyond is brought within, one that is not a number
    // is the default); a running poll takes it at once, its next tick one new interval from now.
    void setInterval(double seconds);
    double interval() const { return mInterval; }
    // Ticks from one interval from now until stop. The tick must hold its owner weakly: the timer
    // keeps it alive until the poll stops.
    void start(std::function<void()> tick);
    void stop();
    bool isRunning() const { return mTimer != nullptr; }

private:
    void schedule();

    double mInterval = kDefaultInterval;
    std::function<void()> mTick;
    std::shared_ptr<foundation::Timer> mTimer;
};

} // namespace device::detail
