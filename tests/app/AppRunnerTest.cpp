#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/AppRunner.h"

namespace {

constexpr double kInterval = 1.0 / 60;

// A pointer that moves every `period` seconds for a second, on a frame cadence as the run keeps it: a
// move is drawn at once where drawsInputAtOnce allows it, else with the frame due next. Returns when
// the frames were drawn and how many wakeups the loop needed (a move, and a frame of its own).
struct PointerRun {
    std::vector<double> frames;
    int wakeups = 0;
};
PointerRun movePointerEvery(double period) {
    PointerRun run;
    double next = 0, last = -1;
    bool pending = false;
    for (double t = 0.0003; t < 1; t += period) {
        // A frame due before this move, for a move that waited.
        if (pending && next <= t) {
            run.frames.push_back(next);
            ++run.wakeups;
            last = next;
            next += kInterval;
            pending = false;
        }
        ++run.wakeups;
        if (pending)
            continue;
        if (t >= next || AppRunner::drawsInputAtOnce(t, next, last, kInterval)) {
            run.frames.push_back(t);
            last = t;
            next = t - next < kInterval ? next + kInterval : t + kInterval;
        } else {
            pending = true;
        }
    }
    return run;
}

double shortestGap(const std::vector<double>& frames) {
    double gap = 1e9;
    for (std::size_t i = 1; i < frames.size(); ++i)
        gap = std::min(gap, frames[i] - frames[i - 1]);
    return gap;
}

TEST(AppRunnerInputFrames, AMoveIsDrawnAtOnceOnlyOncePerFrameOfTheCadence) {
    struct Case {
        double now, next, last;
        bool atOnce;
    } cases[] = {
        // Early for the frame due next, the one before it drawn on time.
        {0.010, 0.0167, 0.0, true},
        // Just drawn: the next frame waits for at least half an interval.
        {0.005, 0.0167, 0.0, false},
        // The frame due next was drawn early already: the move waits for its own frame.
        {0.020, 0.0500, 0.0160, false},
        // Late: drawn at once, as always.
        {0.030, 0.0167, 0.0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppRunner::drawsInputAtOnce(c.now, c.next, c.last, kInterval), c.atOnce)
            << "now " << c.now << " next " << c.next << " last " << c.last;
}

TEST(AppRunnerInputFrames, APointerNearTheDisplaysRateWakesTheLoopOnceAFrame) {
    // A little faster than the display (as a pointer driven at 60 moves a second drifts): every move
    // is drawn as it comes, with one wakeup each, and the frames stay a near interval apart.
    for (double period : {0.0160, 0.0165, 0.0170}) {
        const PointerRun run = movePointerEvery(period);
        const int moves = int(1 / period);
        EXPECT_GE(int(run.frames.size()), moves - 1) << period;
        EXPECT_LE(run.wakeups, moves + moves / 10) << period;
        EXPECT_GE(shortestGap(run.frames), kInterval / 2) << period;
    }
}

TEST(AppRunnerInputFrames, AFastPointerIsDrawnNoFasterThanTheDisplay) {
    // A mouse reporting every millisecond: no more frames than the display shows.
    const PointerRun run = movePointerEvery(0.001);
    EXPECT_LE(run.frames.size(), std::size_t(1 / kInterval) + 1);
    EXPECT_GE(shortestGap(run.frames), kInterval / 2);
}

} // namespace
