/*
 * Tests the stopwatch model on the controllable clock of TimeModelTest: each test creates a
 * CStopWatch, attaches a delegate that records every reported total, and moves time with wait and
 * run. The model polls from creation, reports only while running, and keeps its laps and splits
 * through pause and stop until reset. The tests cover pause arithmetic, the restart at one hundred
 * hours, a wall clock set back, lap statistics that compare rounded laps, and how the poll ends on
 * preRelease, on release, and from inside a report.
 */
#include "tests/tools/time/TimeModelTestSupport.h"

#include <cmath>

namespace {

using time_models::RecordingStopWatchDelegate;

class CStopWatchTest : public time_models::TimeModelTest {
protected:
    void SetUp() override {
        TimeModelTest::SetUp();
        mStopWatch = CStopWatch::create();
        mDelegate = std::make_shared<RecordingStopWatchDelegate>();
        mStopWatch->setDelegate(mDelegate);
    }
    void TearDown() override {
        // mStopWatch is already null when a test has released it; otherwise preRelease stops the
        // poll before the model is dropped.
        if (mStopWatch)
            mStopWatch->preRelease();
        mStopWatch.reset();
        TimeModelTest::TearDown();
    }
    // Each value is waited out and then closes a lap, so takeLaps({1.5, 2.0}) records laps of 1.5
    // and 2.0 seconds and leaves a total of 3.5.
    void takeLaps(std::initializer_list<double> laps) {
        for (double lap : laps) {
            wait(lap);
            mStopWatch->lap();
        }
    }
    std::shared_ptr<CStopWatch> mStopWatch;
    std::shared_ptr<RecordingStopWatchDelegate> mDelegate;
};

TEST_F(CStopWatchTest, StartsStoppedAndEmptyWithItsPollRunning) {
    EXPECT_TRUE(mStopWatch->isStopped());
    EXPECT_FALSE(mStopWatch->startTime());
    EXPECT_FALSE(mStopWatch->pauseTime());
    EXPECT_EQ(mStopWatch->getLapCount(), 0);
    EXPECT_EQ(mStopWatch->getSplitCount(), 0);
    // The poll runs from creation even while stopped, and run(1) then shows it stays silent.
    EXPECT_TRUE(mStopWatch->isPolling());
    run(1);
    EXPECT_TRUE(mDelegate->reports.empty()) << "a stopped clock reports nothing";
}

TEST_F(CStopWatchTest, RunningReportsTheTotalEveryHundredth) {
    mStopWatch->start();
    run(0.5);
    // At one report per hundredth, half a second gives about 50 reports; 45 allows a few fewer
    // ticks.
    ASSERT_GE(mDelegate->reports.size(), 45u);
    EXPECT_NEAR(mDelegate->reports.back(), 0.5, 0.011);
    for (std::size_t i = 1; i < mDelegate->reports.size(); ++i)
        EXPECT_GT(mDelegate->reports[i], mDelegate->reports[i - 1]);
}

TEST_F(CStopWatchTest, PauseTakesTheWaitOutOfTotalAndLap) {
    mStopWatch->start();
    wait(1.2);
    mStopWatch->lap();
    wait(2.2);
    mStopWatch->pause();
    ASSERT_FALSE(mDelegate->reports.empty());
    // The total is 1.2 + 2.2 = 3.4, and the current lap began at the lap call, so it is 2.2.
    EXPECT_NEAR(mDelegate->reports.back(), 3.4, time_models::kInstantPrecision)
        << "pause reports the total at the pause";
    EXPECT_NEAR(mStopWatch->lastElapsedSeconds(), 3.4, time_models::kInstantPrecision);
    EXPECT_NEAR(mStopWatch->getLastLapSeconds(), 2.2, time_models::kInstantPrecision);

    const auto reportsWhilePaused = mDelegate->reports.size();
    // Ten paused seconds add no reports and add nothing to the total or the lap after resume.
    wait(10);
    EXPECT_EQ(mDelegate->reports.size(), reportsWhilePaused);
    mStopWatch->resume();
    EXPECT_TRUE(mStopWatch->isRunning());
    EXPECT_NEAR(mStopWatch->elapsedSeconds(), 3.4, time_models::kInstantPrecision);
    EXPECT_NEAR(mStopWatch->getLapSeconds(), 2.2, time_models::kInstantPrecision);
    EXPECT_TRUE(mStopWatch->pauseTime()) << "resume leaves the pause instant";
    EXPECT_EQ(mStopWatch->lastElapsedSeconds(), 0) << "only a paused clock has a last total";
    wait(1);
    // One more second counts on from resume: 3.4 + 1 = 4.4.
    EXPECT_NEAR(mStopWatch->elapsedSeconds(), 4.4, time_models::kInstantPrecision);
}

TEST_F(CStopWatchTest, SplitsAndLapsAreTakenOnlyWhileRunning) {
    // A split and a lap before start change nothing, so the lap list below holds only the two
    // timed laps.
    mStopWatch->split();
    mStopWatch->lap();
    mStopWatch->start();
    takeLaps({1.5, 2.0});
    wait(0.25);
    mStopWatch->split();
    EXPECT_EQ(mStopWatch->getLapData(), (std::vector<double>{1.5, 2.0}));
    // A split is the total at that moment: 1.5 + 2.0 + 0.25 = 3.75.
    EXPECT_NEAR(mStopWatch->getLastSplit(), 3.75, time_models::kInstantPrecision);
    EXPECT_NEAR(mStopWatch->getLapSeconds(), 0.25, time_models::kInstantPrecision)
        << "the current lap began at the last lap";
    mStopWatch->pause();
    // While paused, split and lap are ignored, so the counts stay at two laps and one split.
    mStopWatch->split();
    mStopWatch->lap();
    EXPECT_EQ(mStopWatch->getLapCount(), 2);
    EXPECT_EQ(mStopWatch->getSplitCount(), 1);
    EXPECT_EQ(mStopWatch->getLapAtIndex(1), 2.0);
    // Index 2 is one past the end and -1 is before the start; both read as 0 rather than failing.
    EXPECT_EQ(mStopWatch->getLapAtIndex(2), 0) << "out of range reads as zero";
    EXPECT_EQ(mStopWatch->getSplitAtIndex(-1), 0);
}

TEST_F(CStopWatchTest, StopKeepsListsAndResetEmptiesThem) {
    mStopWatch->start();
    takeLaps({1});
    mStopWatch->split();
    mStopWatch->pause();
    // stop clears the start instant but keeps the pause instant and the lap list; only reset
    // empties them.
    mStopWatch->stop();
    EXPECT_TRUE(mStopWatch->isStopped());
    EXPECT_FALSE(mStopWatch->startTime());
    EXPECT_TRUE(mStopWatch->pauseTime());
    EXPECT_EQ(mStopWatch->getLapCount(), 1);
    mStopWatch->reset();
    EXPECT_FALSE(mStopWatch->pauseTime());
    EXPECT_EQ(mStopWatch->getLapCount(), 0);
    EXPECT_EQ(mStopWatch->getSplitCount(), 0);
    mStopWatch->start();
    EXPECT_EQ(mStopWatch->getLapCount(), 0);
}

TEST_F(CStopWatchTest, RestartsAtOneHundredHoursKeepingLapsAndSplits) {
    mStopWatch->start();
    takeLaps({60});
    mStopWatch->split();
    // After the 60-second lap, the wait runs to one hundredth short of 100 hours (360000 s), so
    // the total is 359999.99.
    wait(100 * 3600 - 60 - 0.01);
    EXPECT_NEAR(mDelegate->reports.back(), 100 * 3600 - 0.01, time_models::kInstantPrecision)
        << "99:59:59.99 still runs";
    EXPECT_EQ(CStopWatch::doubleToString(mDelegate->reports.back(), ":"), "99:59:59.99");
    // The next hundredth reaches 100 hours: the report is 0 and the clock runs on from zero with
    // the total and the current lap restarted, while the recorded lap and split are kept.
    wait(0.01);
    EXPECT_EQ(mDelegate->reports.back(), 0);
    EXPECT_TRUE(mStopWatch->isRunning());
    EXPECT_NEAR(mStopWatch->elapsedSeconds(), 0, time_models::kInstantPrecision);
    EXPECT_NEAR(mStopWatch->getLapSeconds(), 0, time_models::kInstantPrecision);
    EXPECT_EQ(mStopWatch->getLapCount(), 1);
    EXPECT_EQ(mStopWatch->getSplitCount(), 1);
}

TEST_F(CStopWatchTest, AWallClockSetBackCountsOnFromThatMoment) {
    mStopWatch->start();
    wait(1);
    mStopWatch->lap();
    wait(1);
    // The origin becomes the current wall time minus now minus 60, which moves the wall clock back
    // one minute while the monotonic now keeps going.
    mClock->setWallOrigin(mClock->wallTime() - mClock->now() - 60);
    wait(0.01);
    EXPECT_EQ(mDelegate->reports.back(), 0);
    // Not held at zero for the minute the clock went back: both the total and the lap run on.
    wait(2);
    EXPECT_NEAR(mDelegate->reports.back(), 2, time_models::kInstantPrecision);
    EXPECT_NEAR(mStopWatch->getLapSeconds(), 2, time_models::kInstantPrecision);
    // The lap of 1 second taken before the change stays recorded.
    EXPECT_EQ(mStopWatch->getLapData(), (std::vector<double>{1}));
}

TEST_F(CStopWatchTest, LapStatisticsCompareLapsAsShownAndListEveryTie) {
    mStopWatch->start();
    // The laps 1.231, 1.236 and 1.238 round to 1.23, 1.24 and 1.24 at hundredths, so the fastest
    // is lap 0 alone and the slowest is the tie of laps 1 and 2.
    takeLaps({1.231, 1.236, 1.238});
    double fastest = -1, slowest = -1;
    auto fastestAt = mStopWatch->lapMinIndexWithValue(&fastest);
    auto slowestAt = mStopWatch->lapMaxIndexWithValue(&slowest);
    EXPECT_DOUBLE_EQ(fastest, 1.23);
    ASSERT_TRUE(fastestAt);
    EXPECT_EQ(*fastestAt, (std::vector<std::int32_t>{0}));
    EXPECT_DOUBLE_EQ(slowest, 1.24);
    ASSERT_TRUE(slowestAt);
    EXPECT_EQ(*slowestAt, (std::vector<std::int32_t>{1, 2}));
    // The average uses the rounded laps: (1.23 + 1.24 + 1.24) / 3 ≈ 1.2367, which shows as
    // 00:00:01.24.
    EXPECT_NEAR(mStopWatch->lapAverage(), (1.23 + 1.24 + 1.24) / 3, 1e-12);
    EXPECT_EQ(CStopWatch::doubleToString(mStopWatch->lapAverage(), ":"), "00:00:01.24");
    // lapMin, lapMax and lapSpan use the raw laps: 1.238 − 1.231 = 0.007.
    EXPECT_NEAR(mStopWatch->lapMin(), 1.231, time_models::kInstantPrecision);
    EXPECT_NEAR(mStopWatch->lapMax(), 1.238, time_models::kInstantPrecision);
    EXPECT_NEAR(mStopWatch->lapSpan(), 0.007, time_models::kInstantPrecision);
}

TEST_F(CStopWatchTest, LapStatisticsWithNoLaps) {
    double fastest = -1, slowest = -1;
    // With no laps the results are empty, and the out values are overwritten with 0, replacing the
    // -1 they held.
    EXPECT_FALSE(mStopWatch->lapMinIndexWithValue(&fastest));
    EXPECT_FALSE(mStopWatch->lapMaxIndexWithValue(&slowest));
    EXPECT_EQ(fastest, 0);
    EXPECT_EQ(slowest, 0);
    EXPECT_EQ(mStopWatch->lapAverage(), 0);
    EXPECT_EQ(mStopWatch->lapSpan(), 0);
}

TEST_F(CStopWatchTest, PreReleaseResetsAndStopsThePoll) {
    mStopWatch->start();
    takeLaps({1});
    mStopWatch->preRelease();
    EXPECT_TRUE(mStopWatch->isStopped());
    EXPECT_EQ(mStopWatch->getLapCount(), 0);
    // preRelease both resets the model, leaving it stopped with no laps, and stops the poll.
    EXPECT_FALSE(mStopWatch->isPolling());
}

TEST_F(CStopWatchTest, AModelLetGoWithoutPreReleaseStopsItsPoll) {
    mStopWatch->start();
    // The timer count is taken while the model's poll exists; once the last reference is gone, the
    // loop must hold one timer fewer.
    const std::size_t timers = loop().timerCount();
    std::weak_ptr<CStopWatch> weak = mStopWatch;
    mStopWatch.reset();
    EXPECT_TRUE(weak.expired());
    run(0.05);
    EXPECT_EQ(loop().timerCount(), timers - 1);
}

TEST_F(CStopWatchTest, ADelegateMayLetTheModelGoFromItsReport) {
    // This delegate ends the model's life inside its own report, calling preRelease and then
    // resetting the fixture's pointer; after run, mStopWatch must be null.
    struct Releasing : CStopWatchDelegate {
        std::shared_ptr<CStopWatch>* owner = nullptr;
        void stopWatch(CStopWatch& sw, double) override {
            sw.preRelease();
            owner->reset();
        }
    };
    auto releasing = std::make_shared<Releasing>();
    releasing->owner = &mStopWatch;
    mStopWatch->setDelegate(releasing);
    mStopWatch->start();
    run(0.05);
    // TearDown then skips preRelease because mStopWatch is null.
    EXPECT_FALSE(mStopWatch);
}

TEST(CStopWatchRounding, TruncateDoubleRoundsTheBinaryValue) {
    // The double nearest 62.495 lies slightly below it, so rounding to 2 places gives 62.49; 1.236
    // gives 1.24, and 1.5 rounded to 0 places gives 2.
    EXPECT_DOUBLE_EQ(CStopWatch::truncateDouble(62.495, 2), 62.49);
    EXPECT_DOUBLE_EQ(CStopWatch::truncateDouble(1.236, 2), 1.24);
    EXPECT_DOUBLE_EQ(CStopWatch::truncateDouble(1.5, 0), 2);
}

} // namespace
