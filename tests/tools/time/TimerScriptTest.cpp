// The timers tool run as the program runs it (the real shell, the front ends' runner and a script) on
// the virtual clock: a 5-second timer started and the application sent to the background rings once;
// a preset chosen from the list leaves the clock running.
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "app/AppRunner.h"
#include "app/MetrovaHost.h"
#include "app/Options.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/services/LocalNotifications.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "common/GlobalInfo.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/ToolIndex.h"
#include "shell/MetrovaAppDelegate.h"
#include "shell/ToolRegistry.h"
#include "tests/support/TestSupport.h"
#include "tools/time/TimerCell.h"
#include "tools/time/TimerDurationListView.h"
#include "tools/time/TimerView.h"

using foundation::Dictionary;
using foundation::Value;

namespace {

class TimerScriptTest : public testing_support::AppEnvironmentTest {
protected:
    void SetUp() override {
        AppEnvironmentTest::SetUp();
        // The third argument 1 overwrites any inherited value, so the runtime directory is the
        // test's temporary home.
        setenv("XDG_RUNTIME_DIR", mHome.path().c_str(), 1);
        foundation::resetSharedInstances();
        gLaunchedInBackground = false;
        gPauseInBackground = true;
        mOptions.headless = true;
        mOptions.virtualClock = true;
        // The settings file is written before start(), so the shell opens straight on the timers
        // tool with no help showing.
        Dictionary settings{{kGeneralShowHelp, Value(false)}, {kGeneralLastUsedTool, Value(ToolTimer)}};
        ASSERT_TRUE(writePropertyList(settingsFilePath(), Value(settings)));
    }
    void TearDown() override {
        // The runner is stopped before the globals it may still read are reset.
        if (mRunner)
            mRunner->terminate();
        mRunner.reset();
        gSettings.reset();
        gTimerCount = kDefaultTimerCount;
        foundation::resetSharedInstances();
        ui::LayerContext::setCurrent(nullptr);
        AppEnvironmentTest::TearDown();
    }
    // The host must be configured before a runner is built on it.
    void start() {
        std::string error;
        ASSERT_TRUE(mHost.configure(mOptions, error)) << error;
        mRunner = std::make_unique<AppRunner>(mOptions, mHost);
        ASSERT_TRUE(mRunner->start(error)) << error;
        // Every delivery is counted on its way to the application.
        services::LocalNotifications::shared()->start([this](const services::LocalNotification& n) {
            delivered.push_back(n);
            ui::Application::shared().receiveLocalNotification(n.userInfo);
        });
    }
    void play(const std::string& text) {
        auto parsed = parseScript(text);
        // A parse error fails the test before anything runs.
        ASSERT_FALSE(parsed.error) << *parsed.error;
        // run returns an empty optional on success, or the failure text.
        auto failure = ScriptRunner(*mRunner, nullptr).run(parsed.commands);
        EXPECT_FALSE(failure) << *failure;
    }
    // Walks shell, timer controller and view, and returns null if any step is missing or the view
    // is not a TimerView.
    std::shared_ptr<TimerView> timers() {
        auto shell = MetrovaAppDelegate::shared();
        auto controller = shell ? shell->toolController(ToolTimer) : nullptr;
        return std::dynamic_pointer_cast<TimerView>(controller ? controller->view() : nullptr);
    }
    std::string tapOn(ui::View& view) {
        // Turns the view's bounds into window coordinates, then emits a one-line "tap x y" command
        // at their centre.
        const graphics::Rect frame = view.convertRectToView(view.bounds(), &mRunner->window());
        return "tap " + std::to_string(frame.midX()) + " " + std::to_string(frame.midY()) + "\n";
    }

    Options mOptions;
    MetrovaHost mHost{ToolRegistry::fromRegistrations()};
    std::unique_ptr<AppRunner> mRunner;
    std::vector<services::LocalNotification> delivered;
};

TEST_F(TimerScriptTest, AFiveSecondTimerStartedBeforeTheBackgroundRingsOnce) {
    start();
    auto view = timers();
    ASSERT_TRUE(view);
    auto row = view->row(0);
    ASSERT_TRUE(row);
    // Row 0 starts at the 5-second default.
    ASSERT_DOUBLE_EQ(row->timer()->timeInterval(), 5);
    // Started at 0 and backgrounded after 1 second, the timer is due at 5, well inside the
    // 8-second wait.
    play(tapOn(*row->startStopButton()) + "wait 1\nbackground\nwait 8\n");
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].body, "Timer done!");
    // The notification carries the row's index, 0 here.
    EXPECT_EQ(delivered[0].userInfo["notificationID"].intValue(), 0);
    // A second background spell must not ring again. Nothing may be left pending, and row 0 shows
    // exactly one done banner.
    play("foreground\nwait 2\nbackground\nwait 8\nforeground\nwait 1\n");
    EXPECT_EQ(delivered.size(), 1u);
    EXPECT_TRUE(services::LocalNotifications::shared()->pending().empty());
    EXPECT_EQ(timers()->row(0)->alertViews().size(), 1u);
}

TEST_F(TimerScriptTest, ChoosingAPresetLeavesTheVirtualClockRunning) {
    start();
    auto row = timers()->row(2);
    ASSERT_TRUE(row);
    // Tapping the row opens its preset list.
    play(tapOn(*row) + "wait 1\n");
    auto list = row->durationListView();
    ASSERT_TRUE(list);
    auto cell = list->tableView()->cellForRowAtIndexPath({0, 5});
    ASSERT_TRUE(cell);
    const double before = mRunner->now();
    // Were the clock held, the script would never end: the alarm ends the test process instead.
    ::alarm(60);
    play(tapOn(*cell) + "wait 3\n");
    ::alarm(0);
    // The 3-second wait must have moved the virtual clock by 3 seconds, within 0.1.
    EXPECT_NEAR(mRunner->now() - before, 3, 0.1);
    EXPECT_FALSE(row->durationListView());
    EXPECT_DOUBLE_EQ(row->timer()->timeInterval(), 60);
}

} // namespace
