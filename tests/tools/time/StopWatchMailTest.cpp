// The stopwatch's e-mail, line by line, for the states a user can send it from; and the screen's
// offer of it: the composer with the text, or the notice that no mail account is set up.
#include "tools/time/StopWatchMail.h"

#include <gtest/gtest.h>

#include "platform/services/MailComposer.h"
#include "platform/ui/Button.h"
#include "common/CustomAlertView.h"
#include "tests/support/FixedZone.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/time/StopWatchScreenFixture.h"
#include "tools/time/CStopWatch.h"

namespace {

// Each test gets a new stopwatch on the environment's test clock (mClock), which the tests move on
// by hand, so every recorded time is a known sum of the steps given.
class StopWatchMailTest : public testing_support::AppEnvironmentTest {
protected:
    void SetUp() override {
        AppEnvironmentTest::SetUp();
        mClock->setWallOrigin(1767225600.0); // 2026-01-01 00:00:00 UTC, 01:00 in the test's zone
        mStopWatch = CStopWatch::create();
    }
    void TearDown() override {
        // The stopwatch is let go, first with preRelease and then by dropping the pointer, before
        // the base TearDown, so this happens while the test environment is still set up.
        mStopWatch->preRelease();
        mStopWatch.reset();
        AppEnvironmentTest::TearDown();
    }
    // Starts, records an entry after each of the times, then pauses after `rest` more seconds.
    void run(std::initializer_list<double> entries, bool split, double rest = 1) {
        mStopWatch->start();
        for (double seconds : entries) {
            mClock->advanceBy(seconds);
            // The flag picks the kind of entry: split() in split mode, lap() otherwise. With an
            // empty list, only start and pause happen.
            split ? mStopWatch->split() : mStopWatch->lap();
        }
        mClock->advanceBy(rest);
        mStopWatch->pause();
    }

    testing_support::FixedZone mZone;
    std::shared_ptr<CStopWatch> mStopWatch;
};

TEST_F(StopWatchMailTest, SubjectNamesTheApplication) {
    EXPECT_EQ(StopWatchMail::subject(), "Metrova data");
}

TEST_F(StopWatchMailTest, SplitModeListsTheSplitsNewestFirstBetweenStartAndStop) {
    // Worked numbers: the splits fall at 2.5 s and at 2.5 + 61.25 = 63.75 s, and the pause comes
    // 0.75 s later at 64.5 s, so Stop reads 01:01:04.50. Splits show the running total, not the
    // gap between them.
    run({2.5, 61.25}, true, 0.75);
    EXPECT_EQ(StopWatchMail::body(*mStopWatch, true), "Start: 2026-01-01 01:00:00.00\n"
                                                      "Split 02  -  00:01:03.75\n"
                                                      "Split 01  -  00:00:02.50\n"
                                                      "Stop: 2026-01-01 01:01:04.50\n"
                                                      "\n");
}

TEST_F(StopWatchMailTest, LapModeAddsTheAverageFastestSlowestAndSpanWithEveryTie) {
    // The laps sum to 184.5 s, and the 0.5 s rest brings Stop to 185 s, which is 01:03:05.00. The
    // average is 184.5 / 3 = 61.5, so the unfinished rest is left out. The two 61.0 laps tie as
    // fastest, and the span is 62.5 − 61.0 = 1.5.
    run({62.5, 61.0, 61.0}, false, 0.5);
    EXPECT_EQ(StopWatchMail::body(*mStopWatch, false), "Start: 2026-01-01 01:00:00.00\n"
                                                       "Lap 03  -  00:01:01.00\n"
                                                       "Lap 02  -  00:01:01.00\n"
                                                       "Lap 01  -  00:01:02.50\n"
                                                       "Stop: 2026-01-01 01:03:05.00\n"
                                                       "\n"
                                                       "Average Lap Time: 00:01:01.50\n"
                                                       "Fastest Lap Time: 00:01:01.00 (Lap 02, 03)\n"
                                                       "Slowest Lap Time: 00:01:02.50 (Lap 01)\n"
                                                       "Span Time: 00:00:01.50\n");
}

TEST_F(StopWatchMailTest, LapsThatRoundToTheSameTimeAreListedTogether) {
    // 1.2351 and 1.2449 both show as 1.24 (the span is taken between the shown times).
    run({1.2351, 1.2449, 1.0}, false);
    // Substring checks keep the test to the lines that rounding affects; the streamed body shows
    // the whole text on failure.
    const std::string body = StopWatchMail::body(*mStopWatch, false);
    EXPECT_NE(body.find("Slowest Lap Time: 00:00:01.24 (Lap 01, 02)\n"), std::string::npos) << body;
    EXPECT_NE(body.find("Fastest Lap Time: 00:00:01.00 (Lap 03)\n"), std::string::npos) << body;
    EXPECT_NE(body.find("Span Time: 00:00:00.24\n"), std::string::npos) << body;
}

TEST_F(StopWatchMailTest, WithoutEntriesOrAfterResetOnlyStartAndStopRemain) {
    // With no entries and a 3 s rest, the body has no entry lines and no summary block, not even
    // the blank line that follows Stop elsewhere.
    run({}, false, 3);
    EXPECT_EQ(StopWatchMail::body(*mStopWatch, false), "Start: 2026-01-01 01:00:00.00\n"
                                                       "Stop: 2026-01-01 01:00:03.00\n");
    mStopWatch->reset();
    // After reset there are no times, so Start and Stop print empty. Split mode still ends with a
    // blank line, while lap mode with no laps does not.
    EXPECT_EQ(StopWatchMail::body(*mStopWatch, false), "Start: \nStop: \n");
    EXPECT_EQ(StopWatchMail::body(*mStopWatch, true), "Start: \nStop: \n\n");
}

class StopWatchMailScreenTest : public StopWatchScreenTest {
protected:
    void TearDown() override {
        // The can-send switch is static and outlives a test, so it is set back to true before the
        // base teardown; otherwise the tests that follow would see no mail account.
        services::MailComposer::setCanSendMail(true);
        StopWatchScreenTest::TearDown();
    }
};

TEST_F(StopWatchMailScreenTest, TheEmailKeyOffersTheResultsInTheComposer) {
    openScreen();
    tapOn(*view().startStopButton());
    advance(1.5);
    tapOn(*view().lapSplitButton());
    advance(0.5);
    tapOn(*view().startStopButton());
    // formatMail fills the screen's subject and body before the mail key is tapped. The body must
    // equal what StopWatchMail builds from the screen's own model in split mode.
    view().formatMail();
    EXPECT_EQ(view().mailSubject(), "Metrova data");
    EXPECT_EQ(view().mailBody(), StopWatchMail::body(model(), true));
    EXPECT_NE(view().mailBody().find("Split 01  -  00:00:01.50\n"), std::string::npos);
    tapOn(*view().mailButton());
    // Advancing the clock lets the composer's presentation run before it is checked.
    advance(1);
    // The composer has the text; the screen keeps no copy.
    EXPECT_TRUE(controller->presentedViewController());
    EXPECT_TRUE(view().mailBody().empty());
}

TEST_F(StopWatchMailScreenTest, WithoutAMailAccountTheNoticeOffersTheMailSettings) {
    services::MailComposer::setCanSendMail(false);
    openScreen();
    tapOn(*view().mailButton());
    advance(1);
    const auto& alert = view().configMailAccountAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->messageLabel()->text(),
              "You must setup Mail account on your device to use this feature");
    // The notice is shown in place of the composer, not on top of it.
    EXPECT_FALSE(controller->presentedViewController());
    // Close only closes it.
    pressAlertButton(alert, 1);
    EXPECT_FALSE(view().configMailAccountAlert());
    EXPECT_FALSE(controller->presentedViewController());
}

} // namespace
