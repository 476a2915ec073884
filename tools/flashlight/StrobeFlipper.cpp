#include "tools/flashlight/StrobeFlipper.h"

#include <cmath>

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

StrobeFlipper::StrobeFlipper(Clock::time_point start, double periodSeconds, Flip flip, Wait wait)
    : mStart(start), mPeriod(periodSeconds > 0 ? periodSeconds : 1), mFlip(std::move(flip)),
      mWait(std::move(wait)) {
    mThread = std::thread([this] { run(); });
}

StrobeFlipper::~StrobeFlipper() {
    stop();
}

void StrobeFlipper::stop() {
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    if (mThread.joinable())
        mThread.join();
}

StrobeFlipper::Clock::time_point StrobeFlipper::due(std::uint64_t n) const {
    return mStart + std::chrono::round<Clock::duration>(std::chrono::duration<double>(double(n) * mPeriod));
}

void StrobeFlipper::run() {
    pthread_setname_np(pthread_self(), "strobe");
    if (!mWait) {
        // The kernel may otherwise gather this thread's wake-ups with others' by up to 50 microseconds.
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        // On a busy machine a woken thread may wait milliseconds for a processor. Where the system
        // grants it, this one, which sleeps nearly all the time and is busy for a moment around each
        // flip, goes before ordinary work at the lowest real-time priority; where it is refused it
        // stays as it was.
        sched_param param{};
        param.sched_priority = sched_get_priority_min(SCHED_FIFO);
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    }
    std::uint64_t n = 1;
    for (;;) {
        const Clock::time_point at = due(n);
        if (mWait) {
            mWait(at);
            if (mStopping.load())
                return;
        } else {
            {
                std::unique_lock lock(mMutex);
                if (mWake.wait_until(lock, at - kSpinLead, [this] { return mStopping.load(); }))
                    return;
            }
            while (Clock::now() < at) {
                if (mStopping.load(std::memory_order_relaxed))
                    return;
            }
        }
        mFlip(n);
        // Flips whose time has passed meanwhile are not shown one after the other: the next is the
        // latest one due, so the light stays on the schedule's phase.
        const double elapsed = std::chrono::duration<double>(Clock::now() - mStart).count();
        const auto passed = std::uint64_t(std::max(0.0, std::floor(elapsed / mPeriod)));
        n = std::max(n + 1, passed);
    }
}
