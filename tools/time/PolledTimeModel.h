#pragma once
// What the stopwatch and timer models share: a run state and a poll that ticks every 0.01 s on the
// main run loop from the model's creation until preRelease, reading wall-clock instants from the
// loop's clock. The poll holds its model weakly, so a model whose owner forgot preRelease still
// goes away, and holds it during a tick, so a listener may let it go from inside its report.

#include "tools/time/RunState.h"

#include "platform/foundation/Value.h"

#include <memory>
#include <optional>

namespace foundation {
class Timer;
}

class PolledTimeModel : public std::enable_shared_from_this<PolledTimeModel> {
public:
    PolledTimeModel(const PolledTimeModel&) = delete;
    PolledTimeModel& operator=(const PolledTimeModel&) = delete;

    RunState state() const { return mState; }
    void setState(RunState state) { mState = state; }
    bool isRunning() const { return mState == kRunStateRunning; }
    bool isPaused() const { return mState == kRunStatePaused; }
    bool isStopped() const { return mState == kRunStateStopped; }

    // The tick of the poll.
    virtual void pollMethod() = 0;
    bool isPolling() const;

protected:
    PolledTimeModel() = default;
    virtual ~PolledTimeModel();
    void startPollTimer();
    void stopPollTimer();
    // Seconds since 1970 from the main run loop's clock.
    static double wallNow();
    // An instant the model counts from that lies after the reference (a session saved by a clock
    // that was ahead, or this clock set back) would hold the count at zero, and a timer short of its
    // end, until the clock caught up: it is taken as the reference, so counting goes on from there,
    // and the debug log says so. Returns whether it moved.
    static bool keepBehind(std::optional<foundation::Date>& instant, double reference, const char* what);

    RunState mState = kRunStateStopped;

private:
    std::shared_ptr<foundation::Timer> mPollTimer;
};
