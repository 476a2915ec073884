#pragma once
// One-shot and repeating timers on a run loop. A scheduled timer is held by its run loop, and its
// callback (with whatever the callback keeps alive) lives until the timer is invalidated or, for a
// one-shot timer, has fired.

#include <functional>
#include <memory>

namespace foundation {

class RunLoop;

class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Callback = std::function<void(Timer&)>;

    // Schedules on the given run loop (the main one by default); the first fire is after interval.
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Callback callback,
                                            RunLoop* loop = nullptr);
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, std::function<void()> callback,
                                            RunLoop* loop = nullptr);

    void invalidate();
    bool isValid() const { return mValid; }
    double interval() const { return mInterval; }
    bool repeats() const { return mRepeats; }
    double fireTime() const { return mFireTime; }
    // How much later than its fire time the timer may fire, so that a wakeup for other work (the
    // window's next frame) takes it along instead of one of its own; 0, the default, fires it on time,
    // and so does every timer on a virtual clock. A repeating timer keeps its pace all the same.
    void setTolerance(double seconds) { mTolerance = seconds > 0 ? seconds : 0; }
    double tolerance() const { return mTolerance; }
    // Fires now, out of schedule; a one-shot timer is then done.
    void fire();

    Timer(double interval, bool repeats, Callback callback);

private:
    friend class RunLoop;
    double mInterval;
    bool mRepeats;
    Callback mCallback;
    bool mValid = true;
    double mFireTime = 0;
    double mTolerance = 0;
    std::uint64_t mSequence = 0;
    RunLoop* mLoop = nullptr;
};

} // namespace foundation
