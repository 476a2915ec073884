// The strobe's own thread: every flip due at the start plus whole periods however many have gone,
// never early, in order, and nothing after a stop however it races with the flips.
#include "tools/flashlight/StrobeFlipper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

using Clock = StrobeFlipper::Clock;
using namespace std::chrono;

// Records what a flipper does, for the test's thread to wait on.
struct Flips {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::uint64_t> numbers;
    std::vector<Clock::time_point> waitedFor, flippedAt;

    void waited(Clock::time_point due) {
        std::lock_guard lock(mutex);
        waitedFor.push_back(due);
    }
    void flipped(std::uint64_t n) {
        {
            std::lock_guard lock(mutex);
            numbers.push_back(n);
            flippedAt.push_back(Clock::now());
        }
        changed.notify_all();
    }
    // Whether count flips came within a minute (a hang, not a timing goal).
    bool awaitCount(std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, minutes(1), [&] { return numbers.size() >= count; });
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return numbers.size();
    }
};

TEST(StrobeFlipper, EveryFlipIsDueWholePeriodsAfterTheStartHoweverManyHaveGone) {
    struct Case {
        double period;
        std::uint64_t flips;
    };
    const Case cases[] = {{1.0 / 8, 20000}, {1.0 / 3, 30000}, {1.0 / 7, 7000}};
    for (const auto& c : cases) {
        Flips flips;
        // A start an hour ahead, and a wait that does not sleep: the flips come as fast as the thread goes,
        // so that many periods are crossed without any flip being late.
        const auto start = Clock::now() + hours(1);
        {
            StrobeFlipper flipper(
                start, c.period, [&](std::uint64_t n) { flips.flipped(n); },
                [&](Clock::time_point due) { flips.waited(due); });
            ASSERT_TRUE(flips.awaitCount(c.flips));
        }
        std::lock_guard lock(flips.mutex);
        for (std::size_t i = 0; i < c.flips; ++i) {
            const std::uint64_t n = i + 1;
            ASSERT_EQ(flips.numbers[i], n);
            const auto expected = start + round<Clock::duration>(duration<double>(double(n) * c.period));
            ASSERT_EQ(flips.waitedFor[i], expected) << c.period << " flip " << n;
        }
        // No rounding gathers over the run: a whole number of seconds from the start is exact.
        const auto whole = std::uint64_t(std::llround(1 / c.period)) * 1000;
        StrobeFlipper idle(
            start, c.period, [](std::uint64_t) {}, [](Clock::time_point) {});
        EXPECT_EQ(idle.due(whole) - start, seconds(1000)) << c.period;
    }
}

TEST(StrobeFlipper, NoFlipAfterAStopWhicheverMomentItComes) {
    for (int round = 0; round < 300; ++round) {
        Flips flips;
        std::atomic<bool> afterStop{false};
        std::atomic<int> late{0};
        StrobeFlipper flipper(
            Clock::now(), 1e-6,
            [&](std::uint64_t n) {
                if (afterStop.load())
                    ++late;
                flips.flipped(n);
            },
            [](Clock::time_point) {});
        // Stopped before the first flip, after a few, or as the flips race on.
        if (round % 3 == 1) {
            ASSERT_TRUE(flips.awaitCount(5));
        }
        flipper.stop();
        afterStop = true;
        flipper.stop();
        EXPECT_EQ(late.load(), 0) << round;
    }
}

TEST(StrobeFlipper, SleepsToEachFlipOnTheMonotonicClockAndWakesToStop) {
    Flips flips;
    const double period = 0.002;
    const auto start = Clock::now();
    {
        StrobeFlipper flipper(start, period, [&](std::uint64_t n) { flips.flipped(n); });
        ASSERT_TRUE(flips.awaitCount(20));
    }
    std::lock_guard lock(flips.mutex);
    for (std::size_t i = 0; i < flips.numbers.size(); ++i) {
        // Never before its time; a flip that came after its successor's time is followed by the latest due.
        EXPECT_GE(flips.flippedAt[i],
                  start + round<Clock::duration>(duration<double>(flips.numbers[i] * period)));
        if (i > 0) {
            EXPECT_GT(flips.numbers[i], flips.numbers[i - 1]);
        }
    }

    // A flipper asleep until a far flip stops at once (a hang here would time the test out).
    StrobeFlipper sleeping(Clock::now(), 3600, [](std::uint64_t) {});
    sleeping.stop();
}

} // namespace
