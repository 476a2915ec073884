/*
 * Tests the timer model on the controllable clock of TimeModelTest: each test creates a CTimer,
 * attaches a recording delegate that keeps remaining times, elapsed times and a count of finishes,
 * and moves time with wait and run. A timer starts as a stopped countdown of zero, does not count
 * paused time, reports only while running with a delegate attached, and finishes once when its
 * duration is used up. The tests also cover count-up mode, reset, a wall clock set back, unclamped
 * remaining seconds, and the CTimeData conversions between days, hours, minutes, seconds and a
 * seconds count.
 */
#include "tests/tools/time/TimeModelTestSupport.h"

#include "tools/time/CTimeData.h"

#include <limits>

namespace {

using time_models::RecordingTimerDelegate;

class CTimerTest : public time_models::TimeModelTest {
protected:
    void SetUp() override {
        TimeModelTest::SetUp();
        mTimer = CTimer::create();
        mDelegate = std::make_shared<RecordingTimerDelegate>();
        mTimer->setDelegate(mDelegate);
    }
    void TearDown() override {
        // The timer is null when a test has released it; otherwise preRelease runs before the
        // timer is dropped.
        if (mTimer)
            mTimer->preRelease();
        mTimer.reset();
        TimeModelTest::TearDown();
    }
    std::shared_ptr<CTimer> mTimer;
    std::shared_ptr<RecordingTimerDelegate> mDelegate;
};

TEST_F(CTimerTest, StartsAsAStoppedCountdownOfNothing) {
    EXPECT_TRUE(mTimer->isCountdownMode());
    EXPECT_EQ(mTimer->timeInterval(), 0);
    EXPECT_TRUE(mTimer->isStopped());
    // The poll runs from creation, but a stopped timer of zero duration neither reports nor
    // finishes.
    EXPECT_TRUE(mTimer->isPolling());
    run(0.5);
    EXPECT_TRUE(mDelegate->remained.empty());
    EXPECT_EQ(mDelegate->done, 0);
}

TEST_F(CTimerTest, PausedCountdownEndsAsLongAfterResumeAsWasLeft) {
    mTimer->setTimeInterval(10);
    mTimer->start();
    wait(4);
    mTimer->pause();
    // At the pause, 10 − 4 = 6 seconds remain and 4 have elapsed.
    EXPECT_NEAR(mDelegate->remained.back(), 6, time_models::kInstantPrecision);
    EXPECT_NEAR(mTimer->lastRemainedSeconds(), 6, time_models::kInstantPrecision);
    EXPECT_NEAR(mTimer->lastElapsedSeconds(), 4, time_models::kInstantPrecision);
    // Thirty paused seconds do not count, so the timer must still end 6 seconds after resume.
    wait(30);
    EXPECT_EQ(mDelegate->done, 0);
    mTimer->resume();
    // At 5.99 seconds after resume, 0.01 remains; the next hundredth reports 0 and finishes the
    // timer.
    wait(5.99);
    EXPECT_EQ(mDelegate->done, 0);
    EXPECT_NEAR(mDelegate->remained.back(), 0.01, time_models::kInstantPrecision);
    wait(0.01);
    EXPECT_EQ(mDelegate->done, 1);
    EXPECT_EQ(mDelegate->remained.back(), 0);
    EXPECT_TRUE(mTimer->isStopped());
    // Finishing stops the timer but keeps its start instant, and run(1) confirms there is no
    // second finish.
    EXPECT_TRUE(mTimer->startTime()) << "a finished timer keeps its start";
    run(1);
    EXPECT_EQ(mDelegate->done, 1) << "finishes once";
}

TEST_F(CTimerTest, CountUpReportsTheElapsedTimeAndEndsAtTheDuration) {
    mTimer->setCountdownMode(false);
    mTimer->setTimeInterval(10);
    mTimer->start();
    wait(3);
    // Counting up reports only the elapsed time, never the remaining time.
    EXPECT_NEAR(mDelegate->elapsed.back(), 3, time_models::kInstantPrecision);
    EXPECT_TRUE(mDelegate->remained.empty());
    mTimer->pause();
    EXPECT_NEAR(mDelegate->elapsed.back(), 3, time_models::kInstantPrecision);
    mTimer->resume();
    wait(7);
    // The 3 seconds before the pause and the 7 after it reach the 10-second duration, which
    // finishes the timer.
    EXPECT_NEAR(mDelegate->elapsed.back(), 10, time_models::kInstantPrecision);
    EXPECT_EQ(mDelegate->done, 1);
}

TEST_F(CTimerTest, CountUpFoundLongPastItsEndReportsOnlyTheDuration) {
    mTimer->setCountdownMode(false);
    mTimer->setTimeInterval(10);
    mTimer->start();
    // The delegate is detached for three days; when it is reattached, the only elapsed report is
    // the duration, 10, followed by one finish.
    mTimer->setDelegate(nullptr);
    wait(3 * 86400);
    mTimer->setDelegate(mDelegate);
    wait(0.01);
    EXPECT_EQ(mDelegate->elapsed, (std::vector<double>{10}));
    EXPECT_EQ(mDelegate->done, 1);
}

TEST_F(CTimerTest, ADetachedTimerNeitherReportsNorFinishesUntilReattached) {
    mTimer->setTimeInterval(30);
    mTimer->start();
    wait(10);
    // With no delegate, the timer keeps running but neither reports nor finishes, even at 10 + 20
    // + 60 = 90 seconds, well past its 30-second duration.
    mTimer->setDelegate(nullptr);
    const auto reports = mDelegate->remained.size();
    wait(20);
    wait(60);
    EXPECT_EQ(mDelegate->remained.size(), reports);
    EXPECT_EQ(mDelegate->done, 0);
    EXPECT_TRUE(mTimer->isRunning());
    mTimer->setDelegate(mDelegate);
    wait(0.01);
    // Once the delegate is reattached, the next tick reports 0 and finishes the timer once.
    EXPECT_EQ(mDelegate->remained.back(), 0);
    EXPECT_EQ(mDelegate->done, 1);
}

TEST_F(CTimerTest, ResetClearsTheDurationSoTheNextStartEndsAtOnce) {
    mTimer->setTimeInterval(60);
    mTimer->start();
    wait(1);
    mTimer->pause();
    mTimer->reset();
    EXPECT_EQ(mTimer->timeInterval(), 0);
    EXPECT_FALSE(mTimer->pauseTime());
    EXPECT_FALSE(mTimer->startTime());
    mTimer->start();
    wait(0.01);
    EXPECT_EQ(mDelegate->done, 1);
}

TEST_F(CTimerTest, RemainedSecondsIsNotClampedButReportsAre) {
    mTimer->setTimeInterval(1);
    mTimer->start();
    // With no delegate the timer cannot finish, so 3 seconds into a 1-second duration,
    // remainedSeconds is 1 − 3 = −2, and lastRemainedSeconds keeps −2 after the pause.
    mTimer->setDelegate(nullptr);
    wait(3);
    EXPECT_NEAR(mTimer->remainedSeconds(), -2, time_models::kInstantPrecision);
    EXPECT_NEAR(mTimer->elapsedSeconds(), 3, time_models::kInstantPrecision);
    mTimer->pause();
    EXPECT_NEAR(mTimer->lastRemainedSeconds(), -2, time_models::kInstantPrecision);
}

TEST_F(CTimerTest, AWallClockSetBackStillEndsTheTimerWithinItsDuration) {
    for (bool countdown : {true, false}) {
        SCOPED_TRACE(countdown ? "counting down" : "counting up");
        *mDelegate = {};
        mTimer->reset();
        mTimer->setCountdownMode(countdown);
        mTimer->setTimeInterval(10);
        mTimer->start();
        wait(3);
        // The wall clock goes back one hour, 3 seconds into a 10-second run.
        mClock->setWallOrigin(mClock->wallTime() - mClock->now() - 3600);
        wait(0.01);
        // Counted again from the moment of the change: the whole duration is ahead, not an hour more.
        if (countdown)
            EXPECT_NEAR(mDelegate->remained.back(), 10, time_models::kInstantPrecision);
        else
            EXPECT_NEAR(mDelegate->elapsed.back(), 0, time_models::kInstantPrecision);
        // run(9.9) and then run(0.2) bracket the end at 10 seconds after the change.
        run(9.9);
        EXPECT_EQ(mDelegate->done, 0);
        run(0.2);
        EXPECT_EQ(mDelegate->done, 1);
    }
}

TEST_F(CTimerTest, SetTimeDataSetsTheDuration) {
    // 1 day, 2 hours, 3 minutes and 4.5 seconds make 86400 + 7200 + 180 + 4.5 = 93784.5 seconds.
    mTimer->setTimeData(CTimeData::timeDataWithDay(1, 2, 3, 4.5));
    EXPECT_DOUBLE_EQ(mTimer->timeInterval(), 86400 + 7200 + 180 + 4.5);
}

TEST(CTimeData, ConvertsBetweenPartsAndSeconds) {
    // 1 h 2 min 5 s is 3600 + 120 + 5 = 3725 seconds; the getters cut the fraction, so 3725.9
    // splits into 1, 2 and 5.
    EXPECT_DOUBLE_EQ(CTimeData::getTimeIntervalWithHours(1, 2, 5), 3725);
    EXPECT_EQ(CTimeData::getHoursFromTimeInterval(3725.9), 1);
    EXPECT_EQ(CTimeData::getMinutesFromTimeInterval(3725.9), 2);
    EXPECT_EQ(CTimeData::getSecondsFromTimeInterval(3725.9), 5);
    // Hours are not wrapped at 24, so 99 hours read back as 99.
    EXPECT_EQ(CTimeData::getHoursFromTimeInterval(99 * 3600 + 59 * 60 + 59), 99);
    CTimeData data;
    data.initWithDay(0, 99, 59, 59);
    EXPECT_DOUBLE_EQ(data.toTimeInterval(), 359999);
    // Far beyond what 32 bits of seconds hold, the sum stays exact instead of wrapping negative.
    EXPECT_DOUBLE_EQ(CTimeData::timeDataWithDay(30000, 0, 0, 0).toTimeInterval(), 30000.0 * 86400);
    // NaN reads as 0 hours, and 1e300 saturates at the largest int32 instead of overflowing.
    EXPECT_EQ(CTimeData::getHoursFromTimeInterval(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(CTimeData::getHoursFromTimeInterval(1e300), std::numeric_limits<std::int32_t>::max());
}

} // namespace
