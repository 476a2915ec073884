/*
 * Drives the application delegate through launch, pause and resume, background, termination,
 * settings flips and tool switches. It checks what reaches the tools, the settings file,
 * analytics, local notifications and the watch. ShellTest's helpers look up a tool's controller
 * through the delegate and downcast its view, so null means either that no controller is open or
 * that its view is of another class. Many tests write a settings dictionary before launch() to
 * choose the starting tool. Looping tests end each case with willTerminate and
 * freshSharedInstances so the next launch builds new shared objects. Steps that depend on time
 * advance the run loop explicitly with runFor or runOnce.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/services/WatchClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "settings/SettingsViewController.h"
#include "sources/Common/SettingsKeys.h"
#include "sources/Common/SettingsStore.h"
#include "sources/Shell/MetrovaAppDelegate.h"
#include "tests/sources/Shell/ShellFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/carried/CarriedToolView.h"
#include "tools/decibel/DecibelCore.h"
#include "tools/decibel/DecibelView.h"
#include "tools/decibel/DecibelWatchReadings.h"
#include "tools/time/CStopWatch.h"
#include "tools/time/StopWatchView.h"
#include "tools/time/TimerCell.h"
#include "tools/time/TimerView.h"

using namespace foundation;

namespace {

class ShellTest : public ShellEnvironmentTest {
protected:
    // Writes the dictionary as the settings file launch reads. Because this is a void helper, a
    // failed write aborts only the helper, not the calling test.
    void storeSettings(Dictionary d) { ASSERT_TRUE(writePropertyList(settingsFilePath(), Value(d))); }

    CarriedToolView* toolView(int index) {
        // Null when the tool is not open or its view is not a CarriedToolView.
        auto c = mDelegate->toolController(index);
        return c ? dynamic_cast<CarriedToolView*>(c->view().get()) : nullptr;
    }

    // The tool's screen, whichever class it is.
    bool hasToolView(int index) {
        // Matches the view by its tag rather than its class, so it works for tools whose views
        // share no base class.
        auto c = mDelegate->toolController(index);
        return c && c->view() && c->view()->tag() == ViewTagToolView;
    }
    TimerView* timerView() {
        auto c = mDelegate->toolController(ToolTimer);
        return c ? dynamic_cast<TimerView*>(c->view().get()) : nullptr;
    }
    // Each pending local notification is counted as one alarm.
    std::size_t pendingAlarms() { return services::LocalNotifications::shared()->pending().size(); }

    DecibelView* meterView() {
        auto c = mDelegate->toolController(ToolDecibel);
        return c ? dynamic_cast<DecibelView*>(c->view().get()) : nullptr;
    }
    bool meterRunning() { return DecibelCore::sharedInstance()->isRunning(); }

    // For each recorded call with this operation, the screenName and category arguments are
    // joined. A call with only one of them yields that one alone, for example "DecibelView" for a
    // screen view.
    std::vector<std::string> calls(const std::string& operation) {
        std::vector<std::string> out;
        for (const auto& c : mAnalytics->calls())
            if (c.operation == operation)
                out.push_back(c.arguments["screenName"].stringValue() +
                              c.arguments["category"].stringValue());
        return out;
    }
};

TEST_F(ShellTest, FirstLaunchOpensTheMeterAndWritesNothingUntilTheBackground) {
    // There is no settings file before this launch, so this is the first-launch path.
    launch();
    EXPECT_EQ(gAppDelegate, mDelegate);
    EXPECT_EQ(gCurrentToolIndex, ToolDecibel);
    ASSERT_NE(meterView(), nullptr);
    auto container = mDelegate->getTransitionViewController()->getView();
    EXPECT_EQ(container->viewWithTag(ViewTagToolView).get(), meterView());
    // Launch copies the screen size into these globals: 375 by 667 here.
    EXPECT_EQ(gScreenWidth, 375);
    EXPECT_EQ(gScreenHeight, 667);
    EXPECT_EQ(calls("sendScreenView"), std::vector<std::string>{"DecibelView"});
    // Launch alone writes nothing to disk.
    EXPECT_FALSE(fileExists(settingsFilePath()));

    ui::Application::shared().enterBackground();
    auto saved = readDictionaryFile(settingsFilePath());
    ASSERT_TRUE(saved);
    // Pins the number of keys saved, so adding or removing a setting changes this count.
    EXPECT_EQ(saved->size(), 99u);
    EXPECT_EQ((*saved)[kGeneralLastUsedTool], Value(ToolDecibel));
}

TEST_F(ShellTest, StoredAutoLockChoiceAppliesFromLaunch) {
    // What the window's front end would pass on to the display.
    struct Recorder : ui::IdleTimerBackend {
        std::vector<bool> calls;
        void setIdleTimerDisabled(bool disabled) override { calls.push_back(disabled); }
    };
    // Each pair is a stored value and the idle-timer state expected. With no stored value the lock
    // stays disabled, the same as a stored YES.
    const std::pair<std::optional<bool>, bool> cases[] = {{std::nullopt, true}, {true, true}, {false, false}};
    for (const auto& [stored, disabled] : cases) {
        SCOPED_TRACE(stored ? (*stored ? "stored YES" : "stored NO") : "new settings file");
        if (stored)
            storeSettings(Dictionary{{kGeneralAutoLockScreenDisable, Value(*stored)}});
        auto recorder = std::make_shared<Recorder>();
        // The recorder is installed before launch so that the calls made during launch are
        // captured. Only the last call has to match.
        ui::Application::shared().setIdleTimerBackend(recorder);
        launch();
        EXPECT_EQ(ui::Application::shared().isIdleTimerDisabled(), disabled);
        ASSERT_FALSE(recorder->calls.empty());
        EXPECT_EQ(recorder->calls.back(), disabled);
        // Ending the application, renewing the shared objects and deleting the file lets the next
        // case start clean. The first case depends on no file existing.
        mDelegate->willTerminate();
        freshSharedInstances();
        removeFile(settingsFilePath());
    }
}

TEST_F(ShellTest, StoredToolIndexOutsideTheToolsOrOfTheWrongKindOpensTheMeter) {
    // Integers 0, 12 and 14 open as stored, while 15, 99 and -1 fall back to 9. The string "7" and
    // the real 3.0 are accepted, but "7x", 2.5, a bool, an array, data and a dictionary also fall
    // back to 9.
    const std::pair<Value, int> cases[] = {
        {Value(12), 12},  {Value(0), 0},       {Value(14), 14},          {Value(15), 9},
        {Value(99), 9},   {Value(-1), 9},      {Value("7"), 7},          {Value(Array{Value(3)}), 9},
        {Value(3.0), 3},  {Value(2.5), 9},     {Value(true), 9},         {Value("abc"), 9},
        {Value("7x"), 9}, {Value(Data{1}), 9}, {Value(Dictionary{}), 9},
    };
    for (const auto& [stored, opened] : cases) {
        SCOPED_TRACE(stored.stringValue());
        storeSettings(Dictionary{{kGeneralLastUsedTool, stored}});
        launch();
        EXPECT_EQ(gCurrentToolIndex, opened);
        // The meter's view is checked by its class, and every other tool's view by its tag.
        EXPECT_TRUE(opened == ToolDecibel ? meterView() != nullptr : hasToolView(opened));
        // Exactly one tool controller exists after launch: the opened one.
        for (int t = 0; t < kToolCount; ++t)
            EXPECT_EQ(mDelegate->toolController(t) != nullptr, t == opened) << t;
        // The fallback index is written back into the settings, so what is saved opens the same
        // tool again.
        EXPECT_EQ((*gSettings)[kGeneralLastUsedTool], Value(opened));
        // What is saved opens the same tool next time.
        mDelegate->willTerminate();
        EXPECT_EQ((*readDictionaryFile(settingsFilePath()))[kGeneralLastUsedTool], Value(opened));
        freshSharedInstances();
    }
}

TEST_F(ShellTest, PauseAndResumeReachOnlyTheToolsThatTakeThem) {
    // The meter's, the stopwatch's and the timers' own rules are in their own tests.
    for (int index = 0; index < kToolCount; ++index) {
        if (index == ToolDecibel || index == ToolStopwatch || index == ToolTimer)
            continue;
        SCOPED_TRACE(index);
        storeSettings(Dictionary{{kGeneralLastUsedTool, Value(index)}});
        launch();
        CarriedToolView* view = toolView(index);
        ASSERT_NE(view, nullptr);
        // Protractor and ruler receive neither pause nor resume.
        const bool forwarded = index != ToolProtractor && index != ToolRuler;
        mDelegate->pause();
        mDelegate->pause(); // a second pause without a resume changes nothing
        // A second pause without a resume is not forwarded again, and pausing never saves a
        // session.
        EXPECT_EQ(view->mPauseCount, forwarded ? 1 : 0);
        EXPECT_EQ(view->mSaveSessionCount, 0);
        mDelegate->resume();
        mDelegate->resume();
        // The meter's resume comes at the next turn.
        EXPECT_EQ(view->mResumeCount, forwarded ? 1 : 0);
        mDelegate->willTerminate();
        freshSharedInstances();
    }
}

TEST_F(ShellTest, AToolWithoutASessionSavesNoneInTheBackgroundEvenUnderTheSettings) {
    storeSettings(Dictionary{{kGeneralLastUsedTool, Value(ToolMetronome)}});
    launch();
    // Held here: the shell lets go of its tools as the application ends.
    auto controller = mDelegate->toolController(ToolMetronome);
    CarriedToolView* view = toolView(ToolMetronome);
    ASSERT_NE(view, nullptr);
    mDelegate->switchToSettingsFromTool(controller);
    EXPECT_EQ(gCurrentToolIndex, ToolSettings);
    ui::Application::shared().enterBackground();
    mDelegate->willTerminate();
    EXPECT_EQ(view->mSaveSessionCount, 0);
    // The tool and the settings screen over it end with the application, not with the process.
    EXPECT_EQ(mDelegate->toolController(ToolMetronome), nullptr);
    EXPECT_EQ(mDelegate->settingsViewController(), nullptr);
    // Termination removes the tool's view from its superview as well as dropping both controllers.
    EXPECT_EQ(view->superview(), nullptr);
}

TEST_F(ShellTest, TheStopwatchRunsOnUnderTheSettingsAndItsSessionIsSavedThere) {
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
    ui::Application::shared().enterBackground();
    // Entering the background saves the running session even though the settings screen is in
    // front.
    auto saved = CStopWatch::loadLastSession();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->isRunning());
    EXPECT_EQ(saved->startTime(), view->model()->startTime());
    EXPECT_EQ(saved->getSplitCount(), 1);
    // The loaded copy is released here through preRelease.
    saved->preRelease();
}

TEST_F(ShellTest, TheStopwatchsTimersButtonSwitchesToolsAndLeavesItsSessionBehind) {
    storeSettings(Dictionary{{kGeneralLastUsedTool, Value(ToolStopwatch)}});
    launch();
    {
        // The block drops the test's reference to the view before the loop runs, so the test does
        // not keep the stopwatch's view alive through the switch.
        auto view =
            std::dynamic_pointer_cast<StopWatchView>(mDelegate->toolController(ToolStopwatch)->view());
        ASSERT_TRUE(view);
        view->onStartStop();
        loop().runFor(1);
        view->onSwitchToTimer();
        // The switch waits for the button's own event to end.
        EXPECT_EQ(gCurrentToolIndex, ToolStopwatch);
    }
    // The deferred switch runs once the loop turns.
    loop().runFor(0.1);
    EXPECT_EQ(gCurrentToolIndex, ToolTimer);
    // The switch closes the stopwatch's controller and records the timer as the last tool used.
    EXPECT_FALSE(mDelegate->toolController(ToolStopwatch));
    EXPECT_TRUE(mDelegate->toolController(ToolTimer));
    EXPECT_EQ((*gSettings)[kGeneralLastUsedTool], Value(ToolTimer));
    // The stopwatch's session was saved on leaving, still marked running.
    auto saved = CStopWatch::loadLastSession();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->isRunning());
    saved->preRelease();
}

TEST_F(ShellTest, TheTimersSaveTheirSessionsAndOneAlarmWheneverTheyLeaveTheScreen) {
    storeSettings(Dictionary{{kGeneralLastUsedTool, Value(ToolTimer)}});
    launch();
    TimerView* view = timerView();
    ASSERT_NE(view, nullptr);
    view->row(0)->onStartStop();
    // Two pauses still schedule only one alarm for the one running timer.
    mDelegate->pause();
    mDelegate->pause();
    EXPECT_EQ(pendingAlarms(), 1u);
    mDelegate->resume();
    // Resuming withdraws the alarm, since the timer is on screen again.
    EXPECT_EQ(pendingAlarms(), 0u);
    // Under the settings screen and then in the background: still one alarm for the one timer.
    mDelegate->switchToSettingsFromTool(mDelegate->toolController(ToolTimer));
    EXPECT_EQ(pendingAlarms(), 1u);
    ui::Application::shared().enterBackground();
    mDelegate->willTerminate();
    EXPECT_EQ(pendingAlarms(), 1u);
}

TEST_F(ShellTest, TimersRunOnAcrossASwitchToAnotherToolAndBack) {
    // Retention is stored as enabled for this test.
    storeSettings(
        Dictionary{{kGeneralLastUsedTool, Value(ToolTimer)}, {kSettingTimerRetainEnable, Value(true)}});
    launch();
    ASSERT_NE(timerView(), nullptr);
    timerView()->row(0)->onStartStop();
    loop().runFor(1);
    // Switching away closes the timer controller but leaves one alarm scheduled for its running
    // timer.
    mDelegate->switchToTool(ToolStopwatch);
    EXPECT_EQ(mDelegate->toolController(ToolTimer), nullptr);
    EXPECT_EQ(pendingAlarms(), 1u);
    loop().runFor(1);
    mDelegate->switchToTool(ToolTimer);
    ASSERT_NE(timerView(), nullptr);
    auto row = timerView()->row(0);
    // The reopened row's timer is still running, and its remaining time reflects the two seconds
    // spent away.
    EXPECT_TRUE(row->timer()->isRunning());
    EXPECT_NEAR(row->timer()->remainedSeconds(), 3, 0.1);
    // Returning to the timers withdraws the alarm.
    EXPECT_EQ(pendingAlarms(), 0u);
}

TEST_F(ShellTest, SettingsFlipPausesTheToolAndResumesTheSameOneAfterDone) {
    launch();
    auto meter = mDelegate->toolController(ToolDecibel);
    DecibelView* view = meterView();
    auto container = mDelegate->getTransitionViewController()->getView();
    // Gives the meter time to start; it is not running straight after launch.
    loop().runFor(0.3);
    ASSERT_TRUE(meterRunning());

    // The settings flip pauses the meter. gCurrentToolIndex moves to the settings, while
    // currentTool still names the meter to come back to.
    mDelegate->switchToSettingsFromTool(meter);
    EXPECT_FALSE(meterRunning());
    EXPECT_EQ(gCurrentToolIndex, ToolSettings);
    EXPECT_EQ(mDelegate->currentTool(), ToolDecibel);
    auto settings = mDelegate->settingsViewController();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->view()->superview(), container);
    // The meter's view has left the container, and the settings view is in it.
    EXPECT_EQ(container->viewWithTag(ViewTagToolView), nullptr);
    loop().runFor(0.6);

    // A weak pointer watches the settings controller's release. Resetting the test's strong
    // reference leaves the shell as the only owner.
    std::weak_ptr<ui::ViewController> weakSettings = settings;
    std::dynamic_pointer_cast<SettingsViewController>(settings)->onDone();
    settings.reset();
    EXPECT_TRUE(fileExists(settingsFilePath())); // Done writes the settings
    loop().runOnce(0);                           // the flip back starts at the next turn
    // After the first turn the meter's view is back in the container, but the meter does not run
    // and the settings controller is still alive until the flip has run to its end.
    EXPECT_EQ(gCurrentToolIndex, ToolDecibel);
    EXPECT_EQ(container->viewWithTag(ViewTagToolView).get(), view);
    EXPECT_FALSE(meterRunning());
    EXPECT_FALSE(weakSettings.expired());

    int updates = 0;
    // The token is held until the end of the test so the observer stays registered.
    auto token = NotificationCenter::defaultCenter().addObserver("kNotifyUpdateSettingsChanged",
                                                                 [&](const Notification&) { ++updates; });
    // The flip advances only through window frames, so one frame starts it and a later one ends
    // it.
    mDelegate->getMainWindow()->runFrame(loop()); // starts the flip
    loop().runFor(0.6);
    mDelegate->getMainWindow()->runFrame(loop()); // ends it
    loop().runOnce(0);
    // The same meter controller comes back rather than a new one. The settings controller is
    // released, the change is announced once, and the meter runs again.
    EXPECT_EQ(mDelegate->toolController(ToolDecibel), meter);
    EXPECT_TRUE(weakSettings.expired());
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(meterRunning());
}

TEST_F(ShellTest, ReleasingToolsDestroysTheLevelEngineUnlessTheMeterIsKept) {
    launch();
    auto engine = DecibelCore::sharedInstance();
    // Keeping the meter keeps the shared level engine: the pointer is unchanged.
    mDelegate->releaseAllToolsExcept(ToolDecibel);
    EXPECT_EQ(DecibelCore::sharedInstance(), engine);
    EXPECT_NE(mDelegate->toolController(ToolDecibel), nullptr);
    mDelegate->releaseAllToolsExcept(ToolCompass);
    // Once the meter is released, the shared instance is a new engine, and no tool view is left in
    // the container.
    EXPECT_NE(DecibelCore::sharedInstance(), engine);
    EXPECT_EQ(mDelegate->toolController(ToolDecibel), nullptr);
    EXPECT_EQ(mDelegate->getTransitionViewController()->getView()->viewWithTag(ViewTagToolView), nullptr);
}

TEST_F(ShellTest, LevelToolsStopTheirTimerBeforeRelease) {
    storeSettings(Dictionary{{kGeneralLastUsedTool, Value(ToolSurfaceLevel)}});
    launch();
    auto controller = mDelegate->toolController(ToolSurfaceLevel);
    CarriedToolView* view = toolView(ToolSurfaceLevel);
    mDelegate->releaseAllToolsExcept(ToolDecibel);
    // Release stops the level tool's timer exactly once and detaches its view.
    EXPECT_EQ(view->mStopTimerCount, 1);
    EXPECT_EQ(view->superview(), nullptr);
}

TEST_F(ShellTest, LaunchHourIsRoundedToTheNearestHour) {
    // The hour rounds up from minute 30: 13:29 gives 13, 13:30 gives 14, and 23:45 wraps to 0.
    const std::tuple<int, int, int> cases[] = {{13, 29, 13}, {13, 30, 14}, {23, 45, 0}, {0, 0, 0}};
    for (auto [hour, minute, value] : cases)
        EXPECT_EQ(MetrovaAppDelegate::launchHourValue(hour, minute), value) << hour << ":" << minute;
}

TEST_F(ShellTest, BackgroundLaunchRecordsTheWatchAndKeepsTheToolRunning) {
    // Launching with true takes the background launch path.
    launch(true);
    EXPECT_TRUE(gLaunchedInBackground);
    EXPECT_FALSE(gPauseInBackground);
    // A background launch sends exactly one analytics event, naming the watch.
    EXPECT_EQ(calls("sendEvent"), std::vector<std::string>{"Quellon - Apple Watch"});
    loop().runFor(0.3);
    ASSERT_TRUE(meterRunning());
    ui::Application::shared().enterBackground();
    // Entering the background does not stop the meter after a background launch.
    EXPECT_TRUE(meterRunning());
    // The watch's application context releases it: the tool pauses now.
    mDelegate->didReceiveApplicationContext({});
    EXPECT_TRUE(gPauseInBackground);
    EXPECT_FALSE(meterRunning());
    // previousState stays true, recording that the meter was running when it was paused.
    EXPECT_TRUE(meterView()->previousState());
    // Reachable again changes nothing; unreachable pauses (already paused: no second pause, which
    // would record the meter as stopped).
    mDelegate->reachabilityDidChange(true);
    mDelegate->reachabilityDidChange(false);
    // A second pause would record the meter as stopped, so previousState still being true shows
    // none happened.
    EXPECT_TRUE(meterView()->previousState());
}

TEST_F(ShellTest, WatchReadingsKeepTheLatestThreeTruncated) {
    EXPECT_TRUE(DecibelWatchReadings::watchMessage().empty());
    // Readings are truncated toward zero and only the latest three are kept. In the first case
    // 61.9 is dropped, and 62.2, 63.7 and 64.0 give 62, 63 and 64. In the others -0.6 gives 0,
    // -1.5 gives -1 and 70.99 gives 70.
    const std::pair<std::vector<float>, std::vector<int>> cases[] = {
        {{61.9f, 62.2f, 63.7f, 64.0f}, {62, 63, 64}},
        {{-0.6f}, {0}},
        {{-1.5f, 70.99f}, {-1, 70}},
    };
    for (const auto& [levels, expected] : cases) {
        // Renewing the shared instances empties the readings before each case.
        freshSharedInstances();
        auto readings = DecibelWatchReadings::sharedInstance();
        for (float v : levels)
            readings->updateWithCurrentValue(v, 0, 0, 0);
        Array values;
        for (int v : expected)
            values.push_back(Value(v));
        // The watch message wraps the readings in a dictionary under "decibelData".
        EXPECT_EQ(DecibelWatchReadings::watchMessage(), (Dictionary{{"decibelData", Value(values)}}));
    }
}

TEST_F(ShellTest, WatchPeerGetsTheReadingsThroughTheRealSocket) {
    // A real clock: the socket thread's posts must wake the loop.
    RunLoop::setMain(std::make_shared<RunLoop>());
    // A tool other than the meter: nothing has set the level engine up.
    storeSettings(Dictionary{{kGeneralLastUsedTool, Value(ToolAltimeter)}});
    launch();
    // The watch session must be active straight after launch for the socket to exist.
    auto session = mDelegate->watchSession();
    ASSERT_TRUE(session && session->isActive());
    // The engine is fetched now so the test can show later that the watch query did not start it.
    auto engine = DecibelCore::sharedInstance();

    // The watch runs on its own thread; the main loop runs until that thread has its answer. The
    // answer is read only after the thread is joined.
    std::optional<services::WatchMessage> reply;
    // Each call connects from another thread, sends one message of kind Message, and waits up to 5
    // seconds for the answer. The reply is written by that thread and read only after join, so no
    // lock is needed.
    auto ask = [&] {
        std::atomic<bool> answered{false};
        std::thread watch([&] {
            services::WatchClient client;
            if (client.connect(session->socketPath()) &&
                client.send({services::WatchMessage::Kind::Message, {}}))
                reply = client.receive(5);
            answered = true;
        });
        // The main loop has to run while the thread waits, because the session answers through it.
        // It stops once the thread is done, or after 5 seconds.
        RunLoop::main().runUntil([&] { return answered.load(); }, 5);
        watch.join();
    };
    ask();
    ASSERT_TRUE(reply);
    // Before any reading the answer is an empty dictionary, and an engine the meter has not set up
    // is not started.
    EXPECT_TRUE(reply->payload.empty());
    EXPECT_FALSE(engine->isRunning());

    DecibelWatchReadings::sharedInstance()->updateWithCurrentValue(61.9f, 0, 0, 0);
    // The previous reply is cleared so the second check reads only the new answer.
    reply.reset();
    ask();
    ASSERT_TRUE(reply);
    // One reading of 61.9 is truncated to 61 in the reply.
    EXPECT_EQ(reply->payload["decibelData"], Value(Array{Value(61)}));
}

} // namespace
