#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <chrono>

namespace foundation {

namespace {
// Never destroyed: a background thread that finishes, or an object let go of, while the process exits
// still finds the main loop (closed by then) instead of freed memory.
struct MainSlot {
    std::mutex mutex;
    std::shared_ptr<RunLoop> loop;
};
MainSlot& mainSlot() {
    static MainSlot* slot = new MainSlot;
    return *slot;
}

bool later(const auto& a, const auto& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
} // namespace

RunLoop::RunLoop(std::shared_ptr<Clock> clock) : mClock(std::move(clock)) {}

RunLoop::~RunLoop() {
    // Timers still scheduled let go of their callbacks with the loop.
    for (auto& e : mTimers)
        e.timer->invalidate();
}

RunLoop& RunLoop::main() { return *mainShared(); }

std::shared_ptr<RunLoop> RunLoop::mainShared() {
    MainSlot& slot = mainSlot();
    std::lock_guard lock(slot.mutex);
    if (!slot.loop)
        slot.loop = std::make_shared<RunLoop>();
    return slot.loop;
}

void RunLoop::setMain(std::shared_ptr<RunLoop> loop) {
    MainSlot& slot = mainSlot();
    std::shared_ptr<RunLoop> old;
    {
        std::lock_guard lock(slot.mutex);
        old = std::move(slot.loop);
        slot.loop = std::move(loop);
    }
}

void RunLoop::post(std::function<void()> fn) {
    std::function<void()> waker;
    {
        std::lock_guard lock(mMutex);
        // A closed loop drops the call as the caller returns, outside the lock: what it holds may
        // post again as it goes.
        if (mClosed)
            return;
        mPosted.push_back(std::move(fn));
        waker = mWaker;
    }
    mWake.notify_all();
    if (waker)
        waker();
}

void RunLoop::setWaker(std::function<void()> waker) {
    std::lock_guard lock(mMutex);
    mWaker = std::move(waker);
}

std::shared_ptr<Timer> RunLoop::callAfter(double delay, std::function<void()> fn) {
    return Timer::scheduled(delay, false, std::move(fn), this);
}

void RunLoop::schedule(const std::shared_ptr<Timer>& timer) {
    bool closed = false;
    {
        std::lock_guard lock(mMutex);
        closed = mClosed;
    }
    if (closed) {
        timer->invalidate();
        return;
    }
    std::function<void()> waker;
    {
        std::lock_guard lock(mMutex);
        timer->mLoop = this;
        timer->mFireTime = mClock->now() + timer->mInterval;
        timer->mSequence = mNextSeq++;
        mTimers.push_back({timer->mFireTime, timer->mSequence, timer});
        std::push_heap(mTimers.begin(), mTimers.end(), [](auto& a, auto& b) { return later(a, b); });
        waker = mWaker;
    }
    mWake.notify_all();
    if (waker)
        waker();
}

bool RunLoop::runPosted() {
    // A deque takes memory as soon as it is made: none is made on the many turns that find nothing.
    std::unique_lock lock(mMutex);
    if (mPosted.empty())
        return false;
    std::deque<std::function<void()>> batch;
    batch.swap(mPosted);
    lock.unlock();
    for (auto& fn : batch)
        fn();
    return !batch.empty();
}

void RunLoop::pruneInvalid() {
    auto cmp = [](auto& a, auto& b) { return later(a, b); };
    while (!mTimers.empty() && !mTimers.front().timer->isValid()) {
        std::pop_heap(mTimers.begin(), mTimers.end(), cmp);
        mTimers.pop_back();
    }
}

bool RunLoop::fireDueTimers() {
    auto cmp = [](auto& a, auto& b) { return later(a, b); };
    double now = mClock->now();
    std::vector<std::shared_ptr<Timer>> due;
    {
        std::lock_guard lock(mMutex);
        pruneInvalid();
        while (!mTimers.empty() && mTimers.front().due <= now) {
            std::pop_heap(mTimers.begin(), mTimers.end(), cmp);
            auto e = std::move(mTimers.back());
            mTimers.pop_back();
            if (e.timer->isValid())
                due.push_back(std::move(e.timer));
        }
    }
    // Fired in due order; a timer invalidated by an earlier one in this turn does not fire, nor does
    // any after one that closed the loop.
    for (auto& t : due) {
        if (isClosed())
            t->invalidate();
        if (!t->isValid())
            continue;
        Timer::Callback cb = t->mCallback;
        if (t->mRepeats) {
            double next = t->mFireTime + std::max(t->mInterval, 1e-6);
            // A loop that fell behind skips the missed fires rather than bursting.
            if (next <= now)
                next = now + std::max(t->mInterval, 1e-6);
            std::lock_guard lock(mMutex);
            t->mFireTime = next;
            t->mSequence = mNextSeq++;
            mTimers.push_back({next, t->mSequence, t});
            std::push_heap(mTimers.begin(), mTimers.end(), cmp);
        } else {
            t->invalidate();
        }
        if (cb)
            cb(*t);
    }
    return !due.empty();
}

std::optional<double> RunLoop::nextTimerDue() const {
    std::lock_guard lock(mMutex);
    const_cast<RunLoop*>(this)->pruneInvalid();
    if (mTimers.empty())
        return std::nullopt;
    return mTimers.front().due;
}

std::optional<double> RunLoop::nextTimerDeadline() const {
    if (mClock->isVirtual())
        return nextTimerDue();
    std::lock_guard lock(mMutex);
    std::optional<double> deadline;
    for (const auto& e : mTimers)
        if (e.timer->isValid() && (!deadline || e.due + e.timer->tolerance() < *deadline))
            deadline = e.due + e.timer->tolerance();
    return deadline;
}

bool RunLoop::hasPosted() const {
    std::lock_guard lock(mMutex);
    return !mPosted.empty();
}

std::size_t RunLoop::timerCount() const {
    std::lock_guard lock(mMutex);
    return std::count_if(mTimers.begin(), mTimers.end(), [](auto& e) { return e.timer->isValid(); });
}

void RunLoop::jumpVirtualClockTo(double t) {
    if (auto* v = dynamic_cast<VirtualClock*>(mClock.get()))
        v->advanceTo(t);
}

bool RunLoop::runOnce(double maxWait) {
    bool ran = runPosted();
    ran = fireDueTimers() || ran;
    if (ran || maxWait <= 0)
        return ran;

    double now = mClock->now();
    double until = now + maxWait;
    if (auto due = nextTimerDeadline())
        until = std::min(until, *due);
    if (mClock->isVirtual()) {
        if (!hasPosted())
            jumpVirtualClockTo(until);
    } else {
        std::unique_lock lock(mMutex);
        auto wait = std::chrono::duration<double>(std::max(0.0, until - now));
        mWake.wait_for(lock, wait, [&] { return !mPosted.empty() || mStopRequested; });
    }
    ran = runPosted();
    return fireDueTimers() || ran;
}

void RunLoop::runFor(double seconds) {
    double end = mClock->now() + seconds;
    {
        std::lock_guard lock(mMutex);
        mStopRequested = false;
    }
    for (;;) {
        {
            std::lock_guard lock(mMutex);
            if (mStopRequested) {
                mStopRequested = false;
                return;
            }
        }
        double left = end - mClock->now();
        if (left <= 0) {
            // Calls posted right at the end still run.
            runOnce(0);
            return;
        }
        runOnce(left);
    }
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeout) {
    double end = mClock->now() + timeout;
    {
        std::lock_guard lock(mMutex);
        mStopRequested = false;
    }
    while (!done()) {
        double left = end - mClock->now();
        if (left <= 0)
            break;
        {
            std::lock_guard lock(mMutex);
            if (mStopRequested) {
                mStopRequested = false;
                break;
            }
        }
        // Short waits so that a condition set by another thread without a post is seen soon.
        runOnce(mClock->isVirtual() ? left : std::min(left, 0.01));
    }
    return done();
}

void RunLoop::stop() {
    std::function<void()> waker;
    {
        std::lock_guard lock(mMutex);
        mStopRequested = true;
        waker = mWaker;
    }
    mWake.notify_all();
    if (waker)
        waker();
}

void RunLoop::close() {
    std::deque<std::function<void()>> posted;
    std::vector<Entry> timers;
    std::function<void()> waker;
    {
        std::lock_guard lock(mMutex);
        mClosed = true;
        mStopRequested = true;
        posted.swap(mPosted);
        timers.swap(mTimers);
        waker.swap(mWaker);
    }
    mWake.notify_all();
    // Outside the lock: what the calls and timers held ends here, and may post as it goes.
    for (auto& e : timers)
        e.timer->invalidate();
}

bool RunLoop::isClosed() const {
    std::lock_guard lock(mMutex);
    return mClosed;
}

} // namespace foundation
