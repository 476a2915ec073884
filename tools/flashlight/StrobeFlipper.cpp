#include "tools/flashlight/StrobeFlipper.h"

#include <algorithm>
#include <cmath>

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

namespace {

// The processors the flipper's threads sleep on: two apart in the set the process may use, or none
// (the system places the one thread) when it may use only one.
std::vector<int> sleepingProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return {};
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            allowed.push_back(cpu);
    if (allowed.size() < 2)
        return {};
    return {allowed.front(), allowed[allowed.size() / 2]};
}

} // namespace

StrobeFlipper::StrobeFlipper(Clock::time_point start, double periodSeconds, Flip flip, Wait wait)
    : mStart(start), mPeriod(periodSeconds > 0 ? periodSeconds : 1), mFlip(std::move(flip)),
      mWait(std::move(wait)),
      mLeadNs(mWait ? 0 : std::chrono::duration_cast<std::chrono::nanoseconds>(kFirstLead).count()) {
    // A test's wait stands for two processors as well, so that the threads race for every flip.
    const std::vector<int> processors = mWait ? std::vector<int>{-1, -1} : sleepingProcessors();
    if (processors.empty()) {
        mThreads.emplace_back([this] { run(-1); });
        return;
    }
    for (const int cpu : processors)
        mThreads.emplace_back([this, cpu] { run(cpu); });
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
    mFlipDone.notify_all();
    for (auto& thread : mThreads)
        if (thread.joinable())
            thread.join();
}

StrobeFlipper::Clock::time_point StrobeFlipper::due(std::uint64_t n) const {
    return mStart + std::chrono::round<Clock::duration>(std::chrono::duration<double>(double(n) * mPeriod));
}

StrobeFlipper::Clock::duration StrobeFlipper::leadAfter(std::span<const Clock::duration> lateness) {
    if (lateness.size() < 8)
        return kFirstLead;
    Clock::duration worst = Clock::duration::min(), second = Clock::duration::min();
    for (const auto late : lateness) {
        if (late > worst) {
            second = worst;
            worst = late;
        } else if (late > second) {
            second = late;
        }
    }
    return std::clamp<Clock::duration>(second + std::chrono::milliseconds(1), kMinLead, kMaxLead);
}

std::uint64_t StrobeFlipper::passed() const {
    const double elapsed = std::chrono::duration<double>(Clock::now() - mStart).count();
    return std::uint64_t(std::max(0.0, std::floor(elapsed / mPeriod)));
}

bool StrobeFlipper::sleepUntil(Clock::time_point until) {
    if (mWait) {
        mWait(until);
        return !mStopping.load();
    }
    std::unique_lock lock(mMutex);
    return !mWake.wait_until(lock, until, [this] { return mStopping.load(); });
}

std::uint64_t StrobeFlipper::claim(std::uint64_t n, bool& claimed) {
    claimed = false;
    for (;;) {
        std::uint64_t taken = mClaimed.load();
        if (taken >= n)
            return std::max(taken + 1, passed());
        if (mDone.load() != taken) {
            // The flip taken before is still under way (its thread watching the clock, or held up):
            // flips go one at a time, in order.
            std::unique_lock lock(mMutex);
            mFlipDone.wait(lock, [&] { return mStopping.load() || mDone.load() >= taken; });
            if (mStopping.load())
                return 0;
            continue;
        }
        if (mClaimed.compare_exchange_weak(taken, n)) {
            claimed = true;
            return n;
        }
    }
}

void StrobeFlipper::noteWake(Clock::duration lateness) {
    mLateness[mLatenessCount++ % mLateness.size()] = lateness;
    const std::size_t count = std::min(mLatenessCount, mLateness.size());
    const auto lead = leadAfter(std::span<const Clock::duration>(mLateness.data(), count));
    mLeadNs.store(std::chrono::duration_cast<std::chrono::nanoseconds>(lead).count(),
                  std::memory_order_relaxed);
}

void StrobeFlipper::run(int cpu) {
    pthread_setname_np(pthread_self(), "strobe");
    if (!mWait) {
        // The kernel may otherwise gather this thread's wake-ups with others' by up to 50 microseconds.
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        // Its timer stays on its processor, apart from the other thread's.
        if (cpu >= 0) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(cpu, &set);
            pthread_setaffinity_np(pthread_self(), sizeof set, &set);
        }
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
        const Clock::time_point wakeAt =
            at - std::chrono::nanoseconds(mLeadNs.load(std::memory_order_relaxed));
        if (!sleepUntil(wakeAt))
            return;
        const Clock::time_point woke = Clock::now();
        bool claimed = false;
        const std::uint64_t next = claim(n, claimed);
        if (!claimed) {
            if (next == 0)
                return;
            n = next;
            continue;
        }
        if (!mWait) {
            noteWake(woke - wakeAt);
            while (Clock::now() < at) {
                if (mStopping.load(std::memory_order_relaxed))
                    return;
            }
        }
        mFlip(n);
        {
            std::lock_guard lock(mMutex);
            mDone = n;
        }
        mFlipDone.notify_all();
        // Flips whose time has passed meanwhile are not shown one after the other: the next is the
        // latest one due, so the light stays on the schedule's phase.
        n = std::max(n + 1, passed());
    }
}
