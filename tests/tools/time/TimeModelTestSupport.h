#pragma once
// The stopwatch and timer models on the virtual clock: a delegate that records what it is told, and
// a fixture whose steps move the clock and let the poll timer tick.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/TestSupport.h"
#include "tools/time/CStopWatch.h"
#include "tools/time/CStopWatchDelegate.h"
#include "tools/time/CTimer.h"
#include "tools/time/CTimerDelegate.h"

namespace time_models {

// Instants are seconds since 1970 in a double: around now they step by about 2.4e-7 s, so times
// taken as differences of instants agree with the waits to well within a microsecond.
constexpr double kInstantPrecision = 1e-6;

struct RecordingStopWatchDelegate : CStopWatchDelegate {
    void stopWatch(CStopWatch&, double elapsedSeconds) override { reports.push_back(elapsedSeconds); }
    std::vector<double> reports;
};

struct RecordingTimerDelegate : CTimerDelegate {
    void timerElapsedSeconds(CTimer&, double seconds) override { elapsed.push_back(seconds); }
    void timerRemainedSeconds(CTimer&, double seconds) override { remained.push_back(seconds); }
    void timerDone(CTimer&) override { ++done; }
    std::vector<double> elapsed;
    std::vector<double> remained;
    int done = 0;
};

class TimeModelTest : public testing_support::AppEnvironmentTest {
protected:
    // Moves the clock on, then runs one turn: the poll timer ticks once, however far the jump.
    void wait(double seconds) {
        mClock->advanceBy(seconds);
        loop().runOnce();
    }
    // Runs the loop as time passes, tick by tick.
    void run(double seconds) { loop().runFor(seconds); }
};

} // namespace time_models
