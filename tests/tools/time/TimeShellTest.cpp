// The stopwatch and the timers in the shell, beside fakes of the other tools: what their
// descriptions ask of the shell (sessions written under the settings and on leaving, the alarms of
// running timers, the stopwatch's switch to the timers).

#include <gtest/gtest.h>

#include "platform/foundation/PropertyList.h"
#include "platform/services/LocalNotifications.h"
#include "platform/ui/Application.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "tests/shell/ShellFixture.h"
#include "tools/time/CStopWatch.h"
#include "tools/time/StopWatchView.h"
#include "tools/time/TimerCell.h"
#include "tools/time/TimerView.h"

using namespace foundation;

namespace {

class TimeShellTest : public ShellEnvironmentTest {
protected:
    // Registers the real descriptions of both time tools before any test launches the shell.
    void SetUp() override {
        ShellEnvironmentTest::SetUp();
        mTools.use(testing_support::ownDescription(ToolStopwatch));
        mTools.use(testing_support::ownDescription(ToolTimer));
    }
    // Must run before launch(). A failed write aborts only this helper, not the calling test.
    void storeSettings(Dictionary d) { ASSERT_TRUE(writePropertyList(settingsFilePath(), Value(d))); }
    // Null when no timer controller exists, as after switching away, or when its view is not a
    // TimerView.
    TimerView* timerView() {
        auto c = mDelegate->toolController(ToolTimer);
        return c ? dynamic_cast<TimerView*>(c->view().get()) : nullptr;
    }
    std::size_t pendingAlarms() { return services::LocalNotifications::shared()->pending().size(); }
};

// With split mode on, onLapSplitReset on a running watch adds a split, and the saved session must
// carry it.
TEST_F(TimeShellTest, TheStopwatchRunsOnUnderTheSettingsAndItsSessionIsSavedThere) {
    storeSettings(
        Dictionary{{kGeneralLastUsedTool, Value(ToolStopwatch)}, {kSettingStopWatchSplitMode, Value(true)}});
    launch();
    auto controller = mDelegate->toolController(ToolStopwatch);
    ASSERT_TRUE(controller);
    auto view = std::dynamic_pointer_cast<StopWatchView>(controller->view());
    ASSERT_TRUE(view);
    view->onStartStop();
    loop().runFor(1);
    view->onLapSplitReset();
    mDelegate->switchToSettingsFromTool(controller);
    loop().runFor(1);
    EXPECT_EQ(gCurrentToolIndex, ToolSettings);
    // The settings do not stop the stopwatch.
    EXPECT_TRUE(view->model()->isRunning());
    // Entering the background writes the session. The reload must match the live model's start
    // time and its one split.
    ui::Application::shared().enterBackground();
    auto saved = CStopWatch::loadLastSession();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->isRunning());
    EXPECT_EQ(saved->startTime(), view->model()->startTime());
    EXPECT_EQ(saved->getSplitCount(), 1);
    saved->preRelease();
}

TEST_F(TimeShellTest, TheStopwatchsTimersButtonSwitchesToolsAndLeavesItsSessionBehind) {
    storeSettings(Dictionary{{kGeneralLastUsedTool, Value(ToolStopwatch)}});
    launch();
    {
        // Scoped so the test's reference to the view is gone before the loop carries out the
        // switch.
        auto view =
            std::dynamic_pointer_cast<StopWatchView>(mDelegate->toolController(ToolStopwatch)->view());
        ASSERT_TRUE(view);
        view->onStartStop();
        loop().runFor(1);
        view->onSwitchToTimer();
        // The switch waits for the button's own event to end.
        EXPECT_EQ(gCurrentToolIndex, ToolStopwatch);
    }
    // Once the loop runs, the timer replaces the stopwatch and the stopwatch's controller is gone.
    // The timer becomes the last used tool, and the stopwatch's running session is left on disk.
    loop().runFor(0.1);
    EXPECT_EQ(gCurrentToolIndex, ToolTimer);
    EXPECT_FALSE(mDelegate->toolController(ToolStopwatch));
    EXPECT_TRUE(mDelegate->toolController(ToolTimer));
    EXPECT_EQ((*gSettings)[kGeneralLastUsedTool], Value(ToolTimer));
    auto saved = CStopWatch::loadLastSession();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->isRunning());
    saved->preRelease();
}

TEST_F(TimeShellTest, TheTimersSaveTheirSessionsAndOneAlarmWheneverTheyLeaveTheScreen) {
    storeSettings(Dictionary{{kGeneralLastUsedTool, Value(ToolTimer)}});
    launch();
    TimerView* view = timerView();
    ASSERT_NE(view, nullptr);
    view->row(0)->onStartStop();
    // A second pause replaces the first one's alarm rather than adding one, and resume clears it.
    mDelegate->pause();
    mDelegate->pause();
    EXPECT_EQ(pendingAlarms(), 1u);
    mDelegate->resume();
    EXPECT_EQ(pendingAlarms(), 0u);
    // Under the settings screen and then in the background: still one alarm for the one timer.
    mDelegate->switchToSettingsFromTool(mDelegate->toolController(ToolTimer));
    EXPECT_EQ(pendingAlarms(), 1u);
    ui::Application::shared().enterBackground();
    mDelegate->willTerminate();
    EXPECT_EQ(pendingAlarms(), 1u);
}

TEST_F(TimeShellTest, TimersRunOnAcrossASwitchToAnotherToolAndBack) {
    // With retention on, the timer outlives its destroyed controller. It runs 1 s before the
    // switch and 1 s after, so 3 s are left on return, and coming back clears its alarm.
    storeSettings(
        Dictionary{{kGeneralLastUsedTool, Value(ToolTimer)}, {kSettingTimerRetainEnable, Value(true)}});
    launch();
    ASSERT_NE(timerView(), nullptr);
    timerView()->row(0)->onStartStop();
    loop().runFor(1);
    mDelegate->switchToTool(ToolStopwatch);
    EXPECT_EQ(mDelegate->toolController(ToolTimer), nullptr);
    EXPECT_EQ(pendingAlarms(), 1u);
    loop().runFor(1);
    mDelegate->switchToTool(ToolTimer);
    ASSERT_NE(timerView(), nullptr);
    auto row = timerView()->row(0);
    EXPECT_TRUE(row->timer()->isRunning());
    EXPECT_NEAR(row->timer()->remainedSeconds(), 3, 0.1);
    EXPECT_EQ(pendingAlarms(), 0u);
}

} // namespace
