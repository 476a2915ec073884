// The whole application run as the program runs it (the real delegate, the front ends' runner and
// scripts) on the virtual clock: its lifecycle from launch to termination, the settings flip, the
// background and local notifications.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "app/AppRunner.h"
#include "app/MetrovaHost.h"
#include "app/Options.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/media/MicrophoneConfig.h"
#include "platform/media/MicrophoneInput.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/RatingReminder.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Window.h"
#include "settings/SettingsViewController.h"
#include "settings/UINavigationBar_CustomBackground.h"
#include "common/BaseView.h"
#include "common/CommonFunctions.h"
#include "common/LocalNotificationManager.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "shell/MetrovaAppDelegate.h"
#include "shell/ToolRegistry.h"
#include "tests/support/FakeTool.h"
#include "tests/support/TestSupport.h"
#include "tools/decibel/DecibelCore.h"
#include "tools/decibel/DecibelWatchReadings.h"

using foundation::Dictionary;
using foundation::Value;

namespace {

class MetrovaHostTest : public testing_support::AppEnvironmentTest {
protected:
    void SetUp() override {
        AppEnvironmentTest::SetUp();
        // The watch socket of the application under test lives in the test's own folder.
        setenv("XDG_RUNTIME_DIR", mHome.path().c_str(), 1);
        freshSharedInstances();
        gLaunchedInBackground = false;
        gPauseInBackground = true;
        mOptions.headless = true;
        mOptions.virtualClock = true;
        // The meter, without the help bubbles over the buttons the scripts press.
        storeSettings({{kGeneralShowHelp, Value(false)}, {kGeneralLastUsedTool, Value(ToolDecibel)}});
    }
    void TearDown() override {
        if (mRunner)
            mRunner->terminate();
        mRunner.reset();
        DecibelCore::destroyInstance();
        gSettings.reset();
        foundation::resetSharedInstances();
        ui::LayerContext::setCurrent(nullptr);
        std::string error;
        media::configureMicrophone({}, error);
        AppEnvironmentTest::TearDown();
    }

    // What a new process starts from, with this test's analytics and rating reminder in place.
    void freshSharedInstances() {
        foundation::resetSharedInstances();
        services::UsageAnalytics::setShared(mAnalytics);
        services::RatingReminder::setShared(mRating);
    }

    void storeSettings(Dictionary d) { ASSERT_TRUE(writePropertyList(settingsFilePath(), Value(d))); }

    void start() {
        std::string error;
        ASSERT_TRUE(mHost.configure(mOptions, error)) << error;
        mRunner = std::make_unique<AppRunner>(mOptions, mHost);
        ASSERT_TRUE(mRunner->start(error)) << error;
    }
    void play(const std::string& text) {
        auto parsed = parseScript(text);
        ASSERT_FALSE(parsed.error) << *parsed.error;
        auto failure = ScriptRunner(*mRunner, nullptr).run(parsed.commands);
        EXPECT_FALSE(failure) << *failure;
    }

    // "tap X Y" on the centre of the view tagged so in the window.
    std::string tapOnTagged(int tag) {
        auto& window = mRunner->window();
        auto view = window.viewWithTag(tag);
        EXPECT_TRUE(view) << tag;
        if (!view)
            return "";
        graphics::Rect frame = view->convertRectToView(view->bounds(), &window);
        return "tap " + std::to_string(frame.midX()) + " " + std::to_string(frame.midY()) + "\n";
    }
    // "tap X Y" on the Done button of the settings screen on show.
    std::string tapOnDone() {
        auto shell = MetrovaAppDelegate::shared();
        auto settings = std::dynamic_pointer_cast<SettingsViewController>(
            shell ? shell->settingsViewController() : nullptr);
        EXPECT_TRUE(settings);
        if (!settings)
            return "";
        auto done = settings->navigationBar()->topItem()->rightBarButtonView();
        graphics::Rect frame = done->convertRectToView(done->bounds(), &mRunner->window());
        return "tap " + std::to_string(frame.midX()) + " " + std::to_string(frame.midY()) + "\n";
    }
    // The meter measures for a second, then its info button flips to the settings screen.
    void startAndOpenTheSettings() {
        start();
        play("wait 1\n");
        ASSERT_TRUE(meterRunning());
        play(tapOnTagged(ViewTagSettingAnchor) + "wait 1\n");
        ASSERT_EQ(gCurrentToolIndex, ToolSettings);
    }

    bool meterRunning() { return DecibelCore::sharedInstance()->isRunning(); }
    bool microphoneOpen() { return media::MicrophoneInput::liveCount() > 0; }
    bool listImagesBuilt() {
        for (const auto& slot : gListItemImages)
            if (slot)
                return true;
        return false;
    }
    int countOf(const std::vector<services::RecordedCall>& calls, const std::string& operation,
                const std::string& category = "") {
        int n = 0;
        for (const auto& c : calls)
            if (c.operation == operation &&
                (category.empty() || c.arguments["category"].stringValue() == category))
                ++n;
        return n;
    }

    Options mOptions;
    MetrovaHost mHost{ToolRegistry::fromRegistrations()};
    std::unique_ptr<AppRunner> mRunner;
    std::shared_ptr<services::UsageAnalytics> mAnalytics = std::make_shared<services::UsageAnalytics>();
    std::shared_ptr<services::RatingReminder> mRating = std::make_shared<services::RatingReminder>();
};

TEST_F(MetrovaHostTest, TheMeterStaysOffInTheBackgroundWhenDoneIsTappedJustBefore) {
    startAndOpenTheSettings();
    EXPECT_FALSE(meterRunning());
    // Done, then the background while the flip back (0.5 s) is still turning.
    play(tapOnDone() + "wait 0.2\nbackground\nwait 2\n");
    EXPECT_EQ(gCurrentToolIndex, ToolDecibel);
    EXPECT_FALSE(MetrovaAppDelegate::shared()->settingsViewController());
    EXPECT_FALSE(meterRunning());
    EXPECT_FALSE(microphoneOpen());
    // Back in the foreground the meter measures again.
    play("foreground\nwait 0.5\n");
    EXPECT_TRUE(meterRunning());
    EXPECT_TRUE(microphoneOpen());
}

TEST_F(MetrovaHostTest, TheSettingsFlipBuildsTheListImagesOnTheWayInAndReleasesThemOnTheWayOut) {
    releaseListItemImages();
    startAndOpenTheSettings();
    EXPECT_TRUE(listImagesBuilt());
    play(tapOnDone() + "wait 1\n");
    EXPECT_EQ(gCurrentToolIndex, ToolDecibel);
    EXPECT_FALSE(listImagesBuilt());
    EXPECT_TRUE(meterRunning());
}

TEST_F(MetrovaHostTest, ABackgroundLaunchComesForwardThroughTheForeground) {
    // As a script brings it forward, and as the window does when it gains the focus.
    for (bool byFocus : {false, true}) {
        SCOPED_TRACE(byFocus ? "focus" : "script");
        mOptions.launchedInBackground = true;
        start();
        LocalNotificationManager::sharedInstance()->setBadgeCount(3);
        play("wait 1\n");
        ASSERT_TRUE(gLaunchedInBackground);
        ASSERT_TRUE(meterRunning());
        // The watch lets the meter go: it pauses in the background.
        MetrovaAppDelegate::shared()->didReceiveApplicationContext({});
        ASSERT_FALSE(meterRunning());

        if (byFocus)
            mRunner->becomeActive();
        else
            play("foreground\n");
        play("wait 0.5\n");
        EXPECT_EQ(ui::Application::shared().state(), ui::ApplicationState::Active);
        EXPECT_TRUE(meterRunning());
        EXPECT_EQ(LocalNotificationManager::sharedInstance()->badgeCount(), 0);
        EXPECT_EQ(countOf(mRating->calls(), "applicationEnteredForeground"), 1);

        mRunner->terminate();
        mRunner.reset();
        mRating = std::make_shared<services::RatingReminder>();
        freshSharedInstances();
        gLaunchedInBackground = false;
        gPauseInBackground = true;
    }
}

TEST_F(MetrovaHostTest, ASensorToolShownAgainIsResumedByTheNextResume) {
    // The menu's two ways of showing a tool, over the four tools that take a pause when shown again.
    using Show = void (MetrovaAppDelegate::*)(std::optional<int>);
    const Show switchTo = &MetrovaAppDelegate::switchToTool, precreate = &MetrovaAppDelegate::precreateTool;
    const std::pair<int, Show> cases[] = {{ToolSpiritLevel, switchTo},
                                          {ToolSurfaceLevel, precreate},
                                          {ToolPlumbBob, switchTo},
                                          {ToolSeismometer, precreate}};
    testing_support::FakeTools tools;
    mHost = MetrovaHost(tools.registry());
    for (const auto& [index, show] : cases) {
        SCOPED_TRACE(index);
        storeSettings({{kGeneralShowHelp, Value(false)}, {kGeneralLastUsedTool, Value(index)}});
        start();
        const testing_support::FakeToolCalls& sent = tools.calls(index);
        // The menu shows the tool that is already there: it is paused until the shell resumes it.
        ((*MetrovaAppDelegate::shared()).*show)(index);
        EXPECT_EQ(sent.pauses, 1);
        // The settings flip pauses nothing more and resumes it at its end.
        play(tapOnTagged(ViewTagSettingAnchor) + "wait 1\n");
        play(tapOnDone() + "wait 1\n");
        EXPECT_EQ(gCurrentToolIndex, index);
        EXPECT_EQ(sent.pauses, 1);
        EXPECT_EQ(sent.resumes, 1);
        // And from then on it pauses and resumes with the application.
        play("background\nforeground\n");
        EXPECT_EQ(sent.pauses, 2);
        EXPECT_EQ(sent.resumes, 2);

        mRunner->terminate();
        mRunner.reset();
        freshSharedInstances();
    }
}

TEST_F(MetrovaHostTest, ANotificationThatComesDueWhileRunningReachesTheDelegate) {
    start();
    auto manager = LocalNotificationManager::sharedInstance();
    const double now = foundation::RunLoop::main().clock().wallTime();
    manager->scheduleNotificationOn(foundation::Date{now + 5}, "Time is up", "Open", std::nullopt,
                                    std::nullopt, Dictionary{{"notificationID", Value(4)}});
    EXPECT_EQ(manager->badgeCount(), 1);
    play("wait 4\n");
    EXPECT_EQ(services::LocalNotifications::shared()->pending().size(), 1u);
    EXPECT_EQ(countOf(mAnalytics->calls(), "dispatch"), 0);
    play("wait 2\n");
    EXPECT_TRUE(services::LocalNotifications::shared()->pending().empty());
    // The delegate lowers the counter and sends the queued analytics at once.
    EXPECT_EQ(manager->badgeCount(), 0);
    EXPECT_EQ(countOf(mAnalytics->calls(), "dispatch"), 1);
}

TEST_F(MetrovaHostTest, ANotificationThatCameDueWhileTheApplicationWasNotRunningOpensIt) {
    // Two came due before the start (on the run's clock, whose wall time begins where this one's
    // does); one is still to come.
    const double wallAtStart = foundation::RunLoop::main().clock().wallTime();
    {
        auto earlier = services::LocalNotifications::create(services::LocalNotifications::defaultFile(),
                                                            foundation::RunLoop::mainShared());
        for (double fire : {wallAtStart - 120, wallAtStart - 60, wallAtStart + 30}) {
            services::LocalNotification n;
            n.fireDate = foundation::Date{fire};
            n.body = "Time is up";
            earlier->schedule(n);
        }
    }
    start();
    std::time_t launched = std::time_t(wallAtStart);
    std::tm local{};
    localtime_r(&launched, &local);
    const auto calls = mAnalytics->calls();
    ASSERT_EQ(countOf(calls, "sendEvent", "Quellon - Local Notification"), 1);
    for (const auto& c : calls) {
        if (c.arguments["category"].stringValue() == "Quellon - Local Notification") {
            EXPECT_EQ(c.arguments["value"].intValue(),
                      MetrovaAppDelegate::launchHourValue(local.tm_hour, local.tm_min));
        }
    }
    // The earliest opened the application; the other one that is due arrives at the first turn.
    EXPECT_EQ(services::LocalNotifications::shared()->pending().size(), 2u);
    play("wait 0.1\n");
    EXPECT_EQ(services::LocalNotifications::shared()->pending().size(), 1u);
    EXPECT_EQ(countOf(mAnalytics->calls(), "dispatch"), 1);
}

// Whether a heading can be had follows the sensors the program was started with (simulated ones give
// one), and nothing is claimed once they are gone.
TEST_F(MetrovaHostTest, TheHeadingIsAvailableFromTheSensorsChosenAtStart) {
    std::string error;
    mOptions.simulateSensors = true;
    ASSERT_TRUE(mHost.configure(mOptions, error)) << error;
    EXPECT_TRUE(deviceHasHeadingSensor());
    freshSharedInstances();
    EXPECT_FALSE(deviceHasHeadingSensor());
}

} // namespace
