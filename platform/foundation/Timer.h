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
    std::uint64_t mSequence = 0;
    RunLoop* mLoop = nullptr;
};

} // namespace foundation
