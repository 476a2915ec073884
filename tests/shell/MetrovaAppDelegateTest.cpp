// The shell over fake tools: start-up, the tool it opens, pause and resume by each tool's rules, the
// settings flip, sessions, release and the watch's hold on the background. The tools' own dealings
// with the shell are tested beside the tools; every registered tool goes through ToolContractTest.

#include <gtest/gtest.h>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "settings/SettingsViewController.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "shell/MetrovaAppDelegate.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/TestSupport.h"

using namespace foundation;
using testing_support::FakeTools;

namespace {

class ShellTest : public ShellEnvironmentTest {
protected:
    void storeSettings(Dictionary d) { ASSERT_TRUE(writePropertyList(settingsFilePath(), Value(d))); }

    testing_support::FakeToolView* toolView(int index) {
        return FakeTools::viewOf(mDelegate->toolController(index));
    }
    // A fresh process with the same tools, for the next case of a table.
    void restart() {
        mDelegate->willTerminate();
        freshSharedInstances();
        mTools = FakeTools();
    }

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
    launch();
    EXPECT_EQ(gAppDelegate, mDelegate);
    EXPECT_EQ(gCurrentToolIndex, ToolDecibel);
    ASSERT_NE(toolView(ToolDecibel), nullptr);
    auto container = mDelegate->getTransitionViewController()->getView();
    EXPECT_EQ(container->viewWithTag(ViewTagToolView).get(), toolView(ToolDecibel));
    EXPECT_EQ(gScreenWidth, 375);
    EXPECT_EQ(gScreenHeight, 667);
    EXPECT_EQ(calls("sendScreenView"), std::vector<std::string>{"DecibelView"});
    EXPECT_FALSE(fileExists(settingsFilePath()));

    ui::Application::shared().enterBackground();
    auto saved = readDictionaryFile(settingsFilePath());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size(), 99u);
    EXPECT_EQ((*saved)[kGeneralLastUsedTool], Value(ToolDecibel));
}

TEST_F(ShellTest, StoredAutoLockChoiceAppliesFromLaunch) {
    // What the window's front end would pass on to the display.
    struct Recorder : ui::IdleTimerBackend {
        std::vector<bool> calls;
        void setIdleTimerDisabled(bool disabled) override { calls.push_back(disabled); }
    };
    const std::pair<std::optional<bool>, bool> cases[] = {{std::nullopt, true}, {true, true}, {false, false}};
    for (const auto& [stored, disabled] : cases) {
        SCOPED_TRACE(stored ? (*stored ? "stored YES" : "stored NO") : "new settings file");
        if (stored)
            storeSettings(Dictionary{{kGeneralAutoLockScreenDisable, Value(*stored)}});
        auto recorder = std::make_shared<Recorder>();
        ui::Application::shared().setIdleTimerBackend(recorder);
        launch();
        EXPECT_EQ(ui::Application::shared().isIdleTimerDisabled(), disabled);
        ASSERT_FALSE(recorder->calls.empty());
        EXPECT_EQ(recorder->calls.back(), disabled);
        restart();
        removeFile(settingsFilePath());
    }
}

TEST_F(ShellTest, StoredToolIndexOutsideTheToolsOrOfTheWrongKindOpensTheMeter) {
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
        EXPECT_NE(toolView(opened), nullptr);
        for (int t = 0; t < kToolCount; ++t)
            EXPECT_EQ(mDelegate->toolController(t) != nullptr, t == opened) << t;
        EXPECT_EQ((*gSettings)[kGeneralLastUsedTool], Value(opened));
        // What is saved opens the same tool next time.
        mDelegate->willTerminate();
        EXPECT_EQ((*readDictionaryFile(settingsFilePath()))[kGeneralLastUsedTool], Value(opened));
        freshSharedInstances();
    }
}

TEST_F(ShellTest, PauseAndResumeReachEachToolOnceAsItsRulesSay) {
    for (const ToolFacts& tool : ToolCatalog::all()) {
        SCOPED_TRACE(tool.viewClassName);
        storeSettings(Dictionary{{kGeneralLastUsedTool, Value(tool.index)}});
        launch();
        ASSERT_NE(toolView(tool.index), nullptr);
        const auto& sent = mTools.calls(tool.index);
        const int forwarded = tool.rules.forwardsPauseResume ? 1 : 0;
        mDelegate->pause();
        mDelegate->pause(); // a second pause without a resume changes nothing
        EXPECT_EQ(sent.pauses, forwarded);
        EXPECT_EQ(mDelegate->isCurrentToolPaused(), tool.rules.forwardsPauseResume);
        EXPECT_EQ(sent.sessionSaves, tool.rules.savesSessionOnPause ? 1 : 0);
        mDelegate->resume();
        mDelegate->resume();
        // A resume that waits for the next turn has not come yet.
        EXPECT_EQ(sent.resumes, tool.rules.resumesAtNextTurn ? 0 : forwarded);
        loop().runOnce(0);
        EXPECT_EQ(sent.resumes, forwarded);
        EXPECT_FALSE(mDelegate->isCurrentToolPaused());
        restart();
    }
}

TEST_F(ShellTest, AResumeAtTheNextTurnGivesWayToAPauseThatComesFirst) {
    // The meter's rule: going to the background right after the settings close keeps it paused.
    launch();
    mDelegate->pause();
    mDelegate->resume();
    mDelegate->pause();
    loop().runOnce(0);
    EXPECT_EQ(mTools.calls(ToolDecibel).resumes, 0);
    EXPECT_EQ(mTools.calls(ToolDecibel).pauses, 2);
}

TEST_F(ShellTest, TheToolUnderTheSettingsSavesItsSessionInTheBackgroundAndAtTheEnd) {
    ToolDescription silent = mTools.fake(ToolCompass);
    silent.sessionSaver = nullptr;
    mTools.use(silent);
    for (int index : {ToolMetronome, ToolCompass}) {
        SCOPED_TRACE(index);
        storeSettings(Dictionary{{kGeneralLastUsedTool, Value(index)}});
        launch();
        // Held here: the shell lets go of its tools as the application ends.
        auto controller = mDelegate->toolController(index);
        auto view = controller->view();
        mDelegate->switchToSettingsFromTool(controller);
        EXPECT_EQ(gCurrentToolIndex, ToolSettings);
        ui::Application::shared().enterBackground();
        const int saves = index == ToolMetronome ? 1 : 0;
        EXPECT_EQ(mTools.calls(index).sessionSaves, saves);
        const int terminations = mTools.calls(index).terminations;
        mDelegate->willTerminate();
        EXPECT_EQ(mTools.calls(index).sessionSaves, 2 * saves);
        EXPECT_EQ(mTools.calls(index).terminations, terminations + 1);
        // The tool and the settings screen over it end with the application, not with the process.
        EXPECT_EQ(mDelegate->toolController(index), nullptr);
        EXPECT_EQ(mDelegate->settingsViewController(), nullptr);
        EXPECT_EQ(view->superview(), nullptr);
        freshSharedInstances();
    }
}

TEST_F(ShellTest, SettingsFlipPausesTheToolAndResumesTheSameOneAfterDone) {
    launch();
    auto tool = mDelegate->toolController(ToolDecibel);
    auto* view = toolView(ToolDecibel);
    const auto& sent = mTools.calls(ToolDecibel);
    auto container = mDelegate->getTransitionViewController()->getView();

    mDelegate->switchToSettingsFromTool(tool);
    EXPECT_EQ(sent.pauses, 1);
    EXPECT_EQ(gCurrentToolIndex, ToolSettings);
    EXPECT_EQ(mDelegate->currentTool(), ToolDecibel);
    auto settings = mDelegate->settingsViewController();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->view()->superview(), container);
    EXPECT_EQ(container->viewWithTag(ViewTagToolView), nullptr);
    // Asked again while the settings are up: nothing more.
    mDelegate->switchToSettingsFromTool(tool);
    EXPECT_EQ(mDelegate->settingsViewController(), settings);
    loop().runFor(0.6);

    std::weak_ptr<ui::ViewController> weakSettings = settings;
    std::dynamic_pointer_cast<SettingsViewController>(settings)->onDone();
    settings.reset();
    EXPECT_TRUE(fileExists(settingsFilePath())); // Done writes the settings
    loop().runOnce(0);                           // the flip back starts at the next turn
    EXPECT_EQ(gCurrentToolIndex, ToolDecibel);
    EXPECT_EQ(container->viewWithTag(ViewTagToolView).get(), view);
    EXPECT_EQ(sent.resumes, 0);
    EXPECT_FALSE(weakSettings.expired());

    int updates = 0;
    auto token = NotificationCenter::defaultCenter().addObserver("kNotifyUpdateSettingsChanged",
                                                                 [&](const Notification&) { ++updates; });
    mDelegate->getMainWindow()->runFrame(loop()); // starts the flip
    loop().runFor(0.6);
    mDelegate->getMainWindow()->runFrame(loop()); // ends it
    loop().runOnce(0);
    EXPECT_EQ(mDelegate->toolController(ToolDecibel), tool);
    EXPECT_TRUE(weakSettings.expired());
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(sent.pauses, 1);
    EXPECT_EQ(sent.resumes, 1);
    EXPECT_EQ(sent.created, 1);
}

TEST_F(ShellTest, ReleaseStopsEachToolsTimerAndCallsItsHookAllButTheKeptOne) {
    storeSettings(Dictionary{{kGeneralLastUsedTool, Value(ToolSurfaceLevel)}});
    launch();
    std::weak_ptr<ui::ViewController> controller = mDelegate->toolController(ToolSurfaceLevel);
    std::weak_ptr<ui::View> view = controller.lock()->view();
    // Each release, tool by tool: (timer stopped, release hook called).
    auto release = [&](int kept) {
        std::vector<std::pair<int, int>> counted;
        for (const ToolFacts& tool : ToolCatalog::all())
            counted.emplace_back(mTools.calls(tool.index).timerStops, mTools.calls(tool.index).releases);
        mDelegate->releaseAllToolsExcept(kept);
        for (const ToolFacts& tool : ToolCatalog::all()) {
            counted[tool.index].first = mTools.calls(tool.index).timerStops - counted[tool.index].first;
            counted[tool.index].second = mTools.calls(tool.index).releases - counted[tool.index].second;
        }
        return counted;
    };
    auto counted = release(ToolSurfaceLevel);
    for (const ToolFacts& tool : ToolCatalog::all())
        EXPECT_EQ(counted[tool.index], std::make_pair(0, tool.index == ToolSurfaceLevel ? 0 : 1))
            << tool.index;
    EXPECT_NE(view.lock()->superview(), nullptr);

    // Only a tool whose screen exists has a timer to stop; every other still hears of its release.
    counted = release(ToolDecibel);
    for (const ToolFacts& tool : ToolCatalog::all())
        EXPECT_EQ(counted[tool.index],
                  std::make_pair(tool.index == ToolSurfaceLevel ? 1 : 0, tool.index == ToolDecibel ? 0 : 1))
            << tool.index;
    // Its screen left the window, and nothing keeps it or its controller alive.
    EXPECT_TRUE(view.expired());
    EXPECT_TRUE(controller.expired());
    EXPECT_EQ(mDelegate->getTransitionViewController()->getView()->viewWithTag(ViewTagToolView), nullptr);
}

TEST_F(ShellTest, LaunchHourIsRoundedToTheNearestHour) {
    const std::tuple<int, int, int> cases[] = {{13, 29, 13}, {13, 30, 14}, {23, 45, 0}, {0, 0, 0}};
    for (auto [hour, minute, value] : cases)
        EXPECT_EQ(MetrovaAppDelegate::launchHourValue(hour, minute), value) << hour << ":" << minute;
}

TEST_F(ShellTest, BackgroundLaunchRecordsTheWatchAndKeepsTheToolRunning) {
    launch(true);
    EXPECT_TRUE(gLaunchedInBackground);
    EXPECT_FALSE(gPauseInBackground);
    EXPECT_EQ(calls("sendEvent"), std::vector<std::string>{"Quellon - Apple Watch"});
    const auto& sent = mTools.calls(ToolDecibel);
    ui::Application::shared().enterBackground();
    EXPECT_EQ(sent.pauses, 0);
    // The watch's application context releases it: the tool pauses now.
    mDelegate->didReceiveApplicationContext({});
    EXPECT_TRUE(gPauseInBackground);
    EXPECT_EQ(sent.pauses, 1);
    // Reachable again changes nothing; unreachable pauses (already paused: no second pause).
    mDelegate->reachabilityDidChange(true);
    mDelegate->reachabilityDidChange(false);
    EXPECT_EQ(sent.pauses, 1);
}

} // namespace
