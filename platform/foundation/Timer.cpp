#include "platform/foundation/Timer.h"

#include "platform/foundation/RunLoop.h"

namespace foundation {

Timer::Timer(double interval, bool repeats, Callback callback)
    : mInterval(interval < 0 ? 0 : interval), mRepeats(repeats), mCallback(std::move(callback)) {}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Callback callback, RunLoop* loop) {
    auto t = std::make_shared<Timer>(interval, repeats, std::move(callback));
    (loop ? *loop : RunLoop::main()).schedule(t);
    return t;
}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, std::function<void()> callback,
                                        RunLoop* loop) {
    return scheduled(
        interval, repeats, [cb = std::move(callback)](Timer&) { cb(); }, loop);
}

void Timer::invalidate() {
    if (!mValid)
        return;
    mValid = false;
    // Releasing the callback releases what it keeps alive; a callback that invalidates its own timer
    // runs from a copy (see RunLoop::fireDueTimers), so it is not destroyed while it runs.
    Callback dropped = std::move(mCallback);
    mCallback = nullptr;
}

void Timer::fire() {
    if (!mValid)
        return;
    auto self = shared_from_this();
    Callback cb = mCallback;
    if (!mRepeats)
        invalidate();
    if (cb)
        cb(*this);
}

} // namespace foundation
