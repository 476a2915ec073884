// The strobe's own threads: every flip due at the start plus whole periods however many have gone,
// never early, in order, and nothing after a stop however it races with the flips.
#include "tools/flashlight/StrobeFlipper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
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

TEST(StrobeFlipper, EveryFlipComesOnceInOrderWholePeriodsAfterTheStartThoughTheThreadsRace) {
    struct Case {
        double period;
        std::uint64_t flips;
    };
    const Case cases[] = {{1.0 / 8, 20000}, {1.0 / 3, 30000}, {1.0 / 7, 7000}};
    for (const auto& c : cases) {
        Flips flips;
        std::atomic<int> flipping{0}, together{0};
        // A start an hour ahead, and a wait that does not sleep: the threads race from flip to flip as
        // fast as they go, so that many periods are crossed without any flip being late.
        const auto start = Clock::now() + hours(1);
        {
            StrobeFlipper flipper(
                start, c.period,
                [&](std::uint64_t n) {
                    if (flipping.fetch_add(1) != 0)
                        ++together;
                    flips.flipped(n);
                    flipping.fetch_sub(1);
                },
                [&](Clock::time_point due) { flips.waited(due); });
            ASSERT_TRUE(flips.awaitCount(c.flips));
        }
        EXPECT_EQ(together.load(), 0) << c.period;
        std::lock_guard lock(flips.mutex);
        for (std::size_t i = 0; i < c.flips; ++i)
            ASSERT_EQ(flips.numbers[i], i + 1) << c.period;
        // Every wait is for a flip's time, whichever thread waited.
        for (const auto due : flips.waitedFor) {
            const auto n = std::llround(duration<double>(due - start).count() / c.period);
            ASSERT_EQ(due, start + round<Clock::duration>(duration<double>(double(n) * c.period)))
                << c.period;
        }
        // No rounding gathers over the run: a whole number of seconds from the start is exact.
        const auto whole = std::uint64_t(std::llround(1 / c.period)) * 1000;
        StrobeFlipper idle(
            start, c.period, [](std::uint64_t) {}, [](Clock::time_point) {});
        EXPECT_EQ(idle.due(whole) - start, seconds(1000)) << c.period;
    }
}

TEST(StrobeFlipper, TheLeadFollowsASlowRunOfWakeUpsNotOneWildOne) {
    using us = microseconds;
    struct Case {
        const char* name;
        std::vector<us> lateness;
        us lead;
    };
    const auto many = [](std::size_t count, us late) { return std::vector<us>(count, late); };
    auto withOne = [](std::vector<us> v, us late) {
        v.back() = late;
        return v;
    };
    const Case cases[] = {
        {"nothing measured yet", {}, StrobeFlipper::kFirstLead},
        {"too few to tell", many(5, us(4000)), StrobeFlipper::kFirstLead},
        {"a quiet machine", many(32, us(60)), us(1060)},
        {"one wild wake-up among quiet ones", withOne(many(32, us(60)), us(9000)), us(1060)},
        {"never below the least lead", many(32, us(-50)), StrobeFlipper::kMinLead},
        {"a busy machine", many(32, us(700)), us(1700)},
        {"a machine held up again and again", many(32, us(5000)), StrobeFlipper::kMaxLead},
    };
    for (const auto& c : cases) {
        std::vector<Clock::duration> lateness(c.lateness.begin(), c.lateness.end());
        EXPECT_EQ(StrobeFlipper::leadAfter(lateness), Clock::duration(c.lead)) << c.name;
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
