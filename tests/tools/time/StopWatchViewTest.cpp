// The stopwatch's screen driven by taps on the virtual clock: start, lap, split, pause, reset and the
// mode switch, what the list and the two clocks show, which keys are offered, and what the screen
// restores from its session file.
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "tests/tools/time/StopWatchScreenFixture.h"

namespace {

class StopWatchViewTest : public StopWatchScreenTest {
protected:
    std::string rowLabel(int row) {
        auto cell = view().lapSplitTable()->cellForRowAtIndexPath({0, row});
        if (!cell)
            return "<not shown>";
        return std::static_pointer_cast<ui::Label>(
                   cell->contentView()->viewWithTag(StopWatchView::kRowLabelTag))
            ->text();
    }
    int rows() { return view().lapSplitTable()->numberOfRowsInSection(0); }
};

TEST_F(StopWatchViewTest, LapModeListsTheLapsNewestFirstAndPausingOffersReset) {
    setSetting(kSettingStopWatchSplitMode, false);
    openScreen();
    EXPECT_TRUE(lit(*view().lapClock()));
    tapOn(*view().startStopButton());
    EXPECT_EQ(view().startStopImageName(), "stopwatch_button_pause");
    EXPECT_EQ(view().lapSplitImageName(), "stopwatch_button_lap");
    EXPECT_FALSE(view().mailButton()->isEnabled());
    EXPECT_FALSE(view().switchModeButton()->isEnabled());
    for (double lap : {1.25, 2.5, 0.75}) {
        advance(lap);
        tapOn(*view().lapSplitButton());
    }
    advance(0.25);
    // 4.75 s in total, 0.25 s into the fourth lap, on the clocks as the last tick left them.
    EXPECT_EQ(digits(*view().bigClock()).substr(0, 6), "000004");
    EXPECT_EQ(digits(*view().lapClock()).substr(0, 6), "000000");
    tapOn(*view().startStopButton());
    EXPECT_EQ(digits(*view().bigClock()), "00000475");
    EXPECT_EQ(digits(*view().lapClock()), "00000025");

    ASSERT_EQ(rows(), 9);
    EXPECT_EQ(rowLabel(0), "Lap 03  -  00 : 00 : 00.75");
    EXPECT_EQ(rowLabel(1), "Lap 02  -  00 : 00 : 02.50");
    EXPECT_EQ(rowLabel(2), "Lap 01  -  00 : 00 : 01.25");
    for (int row = 3; row < 9; ++row)
        EXPECT_EQ(rowLabel(row), "") << row;
    EXPECT_EQ(view().startStopImageName(), "stopwatch_button_start");
    EXPECT_EQ(view().lapSplitImageName(), "stopwatch_button_reset");
    EXPECT_TRUE(view().lapSplitButton()->isEnabled());
    EXPECT_TRUE(view().mailButton()->isEnabled());
    EXPECT_TRUE(view().switchModeButton()->isEnabled());

    // A pause is not counted: the clocks go on from where they stopped.
    advance(10);
    tapOn(*view().startStopButton());
    advance(0.5);
    tapOn(*view().startStopButton());
    EXPECT_EQ(digits(*view().bigClock()), "00000525");
    EXPECT_EQ(digits(*view().lapClock()), "00000075");
}

TEST_F(StopWatchViewTest, ResetEmptiesTheListZeroesTheClocksAndWaitsForTheNextStart) {
    setSetting(kSettingStopWatchSplitMode, false);
    openScreen();
    tapOn(*view().startStopButton());
    advance(1);
    tapOn(*view().lapSplitButton());
    advance(1);
    tapOn(*view().startStopButton());
    tapOn(*view().lapSplitButton());
    EXPECT_TRUE(model().isStopped());
    EXPECT_EQ(model().getLapCount(), 0);
    EXPECT_EQ(rows(), 9);
    for (int row = 0; row < 9; ++row)
        EXPECT_EQ(rowLabel(row), "") << row;
    EXPECT_EQ(digits(*view().bigClock()), "00000000");
    EXPECT_EQ(digits(*view().lapClock()), "00000000");
    EXPECT_FALSE(view().lapSplitButton()->isEnabled());
    // A disabled key takes no tap; the next start offers it again.
    tapOn(*view().lapSplitButton());
    EXPECT_TRUE(model().isStopped());
    tapOn(*view().startStopButton());
    EXPECT_TRUE(view().lapSplitButton()->isEnabled());
    EXPECT_TRUE(model().isRunning());
}

TEST_F(StopWatchViewTest, SplitsRecordTheTotalAndEachModeKeepsItsOwnList) {
    openScreen();
    EXPECT_TRUE(StopWatchView::isSplitMode());
    EXPECT_FALSE(lit(*view().lapClock()));
    EXPECT_EQ(view().switchModeTitleButton()->titleForState(ui::ControlStateNormal), "Split mode");
    tapOn(*view().startStopButton());
    EXPECT_EQ(view().lapSplitImageName(), "stopwatch_button_split");
    advance(2);
    tapOn(*view().lapSplitButton());
    advance(3);
    tapOn(*view().lapSplitButton());
    // While running, neither the title nor the mode key changes the mode.
    tapOn(*view().switchModeTitleButton());
    tapOn(*view().switchModeButton());
    EXPECT_TRUE(StopWatchView::isSplitMode());
    tapOn(*view().startStopButton());
    EXPECT_EQ(rowLabel(0), "Split 02  -  00 : 00 : 05.00");
    EXPECT_EQ(rowLabel(1), "Split 01  -  00 : 00 : 02.00");

    tapOn(*view().switchModeTitleButton());
    EXPECT_FALSE(StopWatchView::isSplitMode());
    EXPECT_EQ(view().switchModeTitleButton()->titleForState(ui::ControlStateNormal), "Lap mode");
    EXPECT_TRUE(lit(*view().lapClock()));
    EXPECT_EQ(rowLabel(0), "");
    tapOn(*view().switchModeButton());
    EXPECT_TRUE(StopWatchView::isSplitMode());
    EXPECT_FALSE(lit(*view().lapClock()));
    EXPECT_EQ(rowLabel(1), "Split 01  -  00 : 00 : 02.00");
}

TEST_F(StopWatchViewTest, ALongListScrollsWithItsFillerAtTheEndOfTheContent) {
    openScreen();
    tapOn(*view().startStopButton());
    for (int i = 0; i < 30; ++i) {
        advance(0.25);
        tapOn(*view().lapSplitButton());
    }
    const auto& table = view().lapSplitTable();
    EXPECT_EQ(rows(), 30);
    EXPECT_GT(table->contentSize().height, table->bounds().height());
    auto footer = table->viewWithTag(StopWatchView::kFooterTag);
    ASSERT_TRUE(footer);
    EXPECT_DOUBLE_EQ(footer->frame().y(), table->contentSize().height);
    EXPECT_EQ(footer->frame().size, table->bounds().size);
}

TEST_F(StopWatchViewTest, UpsideDownTurnsTheScreenAndLandscapeDoesNot) {
    openScreen();
    EXPECT_EQ(view().orientation(), 1);
    view().onOrientationChanged(2);
    EXPECT_EQ(view().orientation(), 2);
    EXPECT_NEAR(view().transform().b, 0, 1e-9);
    EXPECT_NEAR(view().transform().a, -1, 1e-9);
    for (int landscape : {3, 4})
        view().onOrientationChanged(landscape);
    EXPECT_EQ(view().orientation(), 2);
    view().onOrientationChanged(1);
    EXPECT_EQ(view().transform(), graphics::AffineTransform());
}

TEST_F(StopWatchViewTest, ARunningStopwatchComesBackWithItsLapsAndTheTimeItWasClosed) {
    setSetting(kSettingStopWatchSplitMode, false);
    openScreen();
    tapOn(*view().startStopButton());
    advance(1.5);
    tapOn(*view().lapSplitButton());
    advance(2);
    tapOn(*view().lapSplitButton());
    advance(0.5);
    closeScreen();
    // A minute with no screen at all.
    mClock->advanceBy(60);
    openScreen();
    EXPECT_TRUE(model().isRunning());
    advance(0.1);
    EXPECT_EQ(digits(*view().bigClock()).substr(0, 6), "000104");
    EXPECT_EQ(rowLabel(0), "Lap 02  -  00 : 00 : 02.00");
    EXPECT_EQ(rowLabel(1), "Lap 01  -  00 : 00 : 01.50");
    EXPECT_EQ(view().startStopImageName(), "stopwatch_button_pause");
}

TEST_F(StopWatchViewTest, APausedStopwatchShowsItsTimesAtOnceAndTheSettingCanLeaveItBehind) {
    setSetting(kSettingStopWatchSplitMode, false);
    openScreen();
    tapOn(*view().startStopButton());
    advance(3);
    tapOn(*view().lapSplitButton());
    advance(1.25);
    tapOn(*view().startStopButton());
    closeScreen();
    mClock->advanceBy(30);
    openScreen();
    EXPECT_TRUE(model().isPaused());
    EXPECT_EQ(digits(*view().bigClock()), "00000425");
    EXPECT_EQ(digits(*view().lapClock()), "00000125");
    EXPECT_EQ(rowLabel(0), "Lap 01  -  00 : 00 : 03.00");

    // Switched off, the screen starts at zero; the file is still written when it goes, and what was
    // written last comes back once the setting is on again.
    setSetting(kSettingStopWatchRetainEnable, false);
    openScreen();
    EXPECT_TRUE(model().isStopped());
    EXPECT_EQ(digits(*view().bigClock()), "00000000");
    EXPECT_EQ(rowLabel(0), "");
    setSetting(kSettingStopWatchRetainEnable, true);
    openScreen();
    EXPECT_TRUE(model().isStopped());
}

TEST_F(StopWatchViewTest, AClockSetBackCountsOnFromWhenItWasSetBack) {
    openScreen();
    tapOn(*view().startStopButton());
    advance(2);
    closeScreen();
    // The machine's clock goes back a minute while the program is closed: the stopwatch's start now
    // lies in the future. It is taken as now: the clocks run from zero instead of standing at zero for
    // a minute.
    mClock->setWallOrigin(mClock->wallTime() - mClock->now() - 60);
    openScreen();
    advance(0.5);
    EXPECT_TRUE(model().isRunning());
    EXPECT_NEAR(model().elapsedSeconds(), 0.5, 0.02);
    EXPECT_EQ(digits(*view().bigClock()).substr(0, 6), "000000");
    EXPECT_GE(std::stoi(digits(*view().bigClock()).substr(6)), 48);
    EXPECT_EQ(digits(*view().lapClock()), digits(*view().bigClock()));
}

} // namespace
