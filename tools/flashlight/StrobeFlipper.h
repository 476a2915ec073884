#pragma once
// The strobe's flips on a thread of their own, so that a long frame or a busy run loop never makes
// one late. Flip n is due at the start plus n periods, computed from the start each time (lateness
// never adds up), and the thread sleeps to that absolute time on the monotonic clock, less a lead it
// then spends watching the clock: a sleeping thread can be woken a millisecond or two late on a busy
// or virtual machine, one that is already running is not. A wake so late that further flips have
// passed goes straight to the latest of them, so the light keeps the schedule's phase. Stopping (or
// destroying) joins the thread: once it returns, no flip runs.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class StrobeFlipper {
public:
    using Clock = std::chrono::steady_clock;
    // Called on the flipper's thread with the flip's number (1, 2, ...).
    using Flip = std::function<void(std::uint64_t n)>;
    // Waits until the given time, or returns early when woken; tests give one that does not sleep.
    // The default sleeps on the monotonic clock.
    using Wait = std::function<void(Clock::time_point due)>;

    StrobeFlipper(Clock::time_point start, double periodSeconds, Flip flip, Wait wait = {});
    ~StrobeFlipper();
    StrobeFlipper(const StrobeFlipper&) = delete;
    StrobeFlipper& operator=(const StrobeFlipper&) = delete;

    // Joins the thread; no flip runs after it returns. Never from a flip.
    void stop();

    // How long before a flip the thread wakes to watch the clock.
    static constexpr std::chrono::microseconds kSpinLead{1500};

    // When flip n is due.
    Clock::time_point due(std::uint64_t n) const;

private:
    void run();

    const Clock::time_point mStart;
    const double mPeriod;
    const Flip mFlip;
    const Wait mWait;
    std::mutex mMutex;
    std::condition_variable mWake;
    // Set under the mutex, so that a sleeping thread cannot miss it; read alone while watching the clock.
    std::atomic<bool> mStopping{false};
    std::thread mThread;
};
