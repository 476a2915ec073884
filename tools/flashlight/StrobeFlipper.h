#pragma once
// The strobe's flips on threads of their own, so that a long frame or a busy run loop never makes one
// late. Flip n is due at the start plus n periods, computed from the start each time (lateness never
// adds up). A thread sleeps to that absolute time on the monotonic clock, less a lead it then spends
// watching the clock: a sleeping thread can be woken milliseconds late on a busy or virtual machine (its
// processor held by the host, or by another program in the kernel that cannot be interrupted), one
// that is already running is not. Such a stall hits one processor at a time, so two threads on two
// processors sleep to each flip and the first awake does it; the other goes back to sleep. The lead
// follows the wake-ups' recent lateness. A wake so late that further flips have passed goes straight
// to the latest of them, so the light keeps the schedule's phase. Flips run one at a time, in order.
// Stopping (or destroying) joins the threads: once it returns, no flip runs.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

class StrobeFlipper {
public:
    using Clock = std::chrono::steady_clock;
    // Called on one of the flipper's threads with the flip's number (1, 2, ...), never two at once.
    using Flip = std::function<void(std::uint64_t n)>;
    // Waits until the given time, or returns early when woken; tests give one that does not sleep.
    // The default sleeps on the monotonic clock.
    using Wait = std::function<void(Clock::time_point due)>;

    StrobeFlipper(Clock::time_point start, double periodSeconds, Flip flip, Wait wait = {});
    ~StrobeFlipper();
    StrobeFlipper(const StrobeFlipper&) = delete;
    StrobeFlipper& operator=(const StrobeFlipper&) = delete;

    // Joins the threads; no flip runs after it returns. Never from a flip.
    void stop();

    // How long before a flip the threads wake to watch the clock: kFirstLead until wake-ups have been
    // measured, then leadAfter() of the latest ones, within kMinLead and kMaxLead.
    static constexpr std::chrono::microseconds kFirstLead{1500};
    static constexpr std::chrono::microseconds kMinLead{1000};
    static constexpr std::chrono::microseconds kMaxLead{3000};
    // The lead for the given lateness of recent wake-ups (how long after the time asked the first
    // thread was running): the second worst of them and a millisecond more, within the bounds. One
    // wild wake-up does not lengthen the watch; a run of slow ones does.
    static Clock::duration leadAfter(std::span<const Clock::duration> lateness);

    // When flip n is due.
    Clock::time_point due(std::uint64_t n) const;

private:
    void run(int cpu);
    // Sleeps until the time or a stop; false when stopping.
    bool sleepUntil(Clock::time_point until);
    // Takes flip n for this thread once the flip before it is done; otherwise, when another thread has
    // taken n or a later one, returns the flip to go for next instead (0 when stopping).
    std::uint64_t claim(std::uint64_t n, bool& claimed);
    // The latest flip whose time has passed, 0 before the first.
    std::uint64_t passed() const;
    void noteWake(Clock::duration lateness);

    const Clock::time_point mStart;
    const double mPeriod;
    const Flip mFlip;
    const Wait mWait;
    std::mutex mMutex;
    std::condition_variable mWake;
    // Set under the mutex, so that a sleeping thread cannot miss it; read alone while watching the clock.
    std::atomic<bool> mStopping{false};
    // The flip last taken by a thread, and the flip last done; a flip is taken only when they are equal.
    std::atomic<std::uint64_t> mClaimed{0};
    std::atomic<std::uint64_t> mDone{0};
    std::condition_variable mFlipDone;
    // The lead in nanoseconds, and the lateness of the latest wake-ups that took a flip (written by the
    // thread holding a flip only, so one at a time).
    std::atomic<std::int64_t> mLeadNs;
    std::array<Clock::duration, 32> mLateness{};
    std::size_t mLatenessCount = 0;
    std::vector<std::thread> mThreads;
};
