// The sound-level meter in the shell, beside fakes of the other tools: what its description asks of
// the shell (a restart at the next turn after the settings, the level engine released with the
// meter, the microphone given back in the background, the readings the watch asks for).

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/foundation/PropertyList.h"
#include "platform/services/WatchClient.h"
#include "platform/ui/Application.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "tests/shell/ShellFixture.h"
#include "tools/decibel/DecibelCore.h"
#include "tools/decibel/DecibelView.h"
#include "tools/decibel/DecibelWatchReadings.h"

using namespace foundation;

namespace {

class DecibelShellTest : public ShellEnvironmentTest {
protected:
    void SetUp() override {
        ShellEnvironmentTest::SetUp();
        mTools.use(testing_support::ownDescription(ToolDecibel));
    }
    void TearDown() override {
        if (auto shell = MetrovaAppDelegate::shared())
            shell->willTerminate();
        DecibelCore::destroyInstance();
        ShellEnvironmentTest::TearDown();
    }
    void storeSettings(Dictionary d) { ASSERT_TRUE(writePropertyList(settingsFilePath(), Value(d))); }
    DecibelView* meterView() {
        auto c = mDelegate->toolController(ToolDecibel);
        return c ? dynamic_cast<DecibelView*>(c->view().get()) : nullptr;
    }
    bool meterRunning() { return DecibelCore::sharedInstance()->isRunning(); }
};

TEST_F(DecibelShellTest, SettingsFlipStopsTheMeterAndStartsItAgainOnceTheFlipBackEnds) {
    launch();
    loop().runFor(0.3);
    ASSERT_TRUE(meterRunning());
    mDelegate->switchToSettingsFromTool(mDelegate->toolController(ToolDecibel));
    EXPECT_FALSE(meterRunning());
    loop().runFor(0.6);
    mDelegate->switchFromSettingsToTool();
    EXPECT_FALSE(meterRunning());
    mDelegate->getMainWindow()->runFrame(loop()); // starts the flip
    loop().runFor(0.6);
    mDelegate->getMainWindow()->runFrame(loop()); // ends it
    EXPECT_FALSE(meterRunning());                 // the restart waits for the next turn
    loop().runOnce(0);
    EXPECT_TRUE(meterRunning());
}

TEST_F(DecibelShellTest, ReleasingToolsDestroysTheLevelEngineUnlessTheMeterIsKept) {
    launch();
    auto engine = DecibelCore::sharedInstance();
    mDelegate->releaseAllToolsExcept(ToolDecibel);
    EXPECT_EQ(DecibelCore::sharedInstance(), engine);
    EXPECT_NE(mDelegate->toolController(ToolDecibel), nullptr);
    mDelegate->releaseAllToolsExcept(ToolCompass);
    EXPECT_NE(DecibelCore::sharedInstance(), engine);
    EXPECT_EQ(mDelegate->toolController(ToolDecibel), nullptr);
    EXPECT_EQ(mDelegate->getTransitionViewController()->getView()->viewWithTag(ViewTagToolView), nullptr);
}

TEST_F(DecibelShellTest, StartedByTheWatchTheMeterRunsInTheBackgroundUntilTheWatchLetsGo) {
    launch(true);
    loop().runFor(0.3);
    ASSERT_TRUE(meterRunning());
    ui::Application::shared().enterBackground();
    EXPECT_TRUE(meterRunning());
    // The watch's application context releases it: the tool pauses now.
    mDelegate->didReceiveApplicationContext({});
    EXPECT_TRUE(gPauseInBackground);
    EXPECT_FALSE(meterRunning());
    EXPECT_TRUE(meterView()->previousState());
    // Reachable again changes nothing; unreachable pauses (already paused: no second pause, which
    // would record the meter as stopped).
    mDelegate->reachabilityDidChange(true);
    mDelegate->reachabilityDidChange(false);
    EXPECT_TRUE(meterView()->previousState());
}

TEST_F(DecibelShellTest, WatchReadingsKeepTheLatestThreeTruncated) {
    EXPECT_TRUE(DecibelWatchReadings::watchMessage().empty());
    const std::pair<std::vector<float>, std::vector<int>> cases[] = {
        {{61.9f, 62.2f, 63.7f, 64.0f}, {62, 63, 64}},
        {{-0.6f}, {0}},
        {{-1.5f, 70.99f}, {-1, 70}},
    };
    for (const auto& [levels, expected] : cases) {
        freshSharedInstances();
        auto readings = DecibelWatchReadings::sharedInstance();
        for (float v : levels)
            readings->updateWithCurrentValue(v, 0, 0, 0);
        Array values;
        for (int v : expected)
            values.push_back(Value(v));
        EXPECT_EQ(DecibelWatchReadings::watchMessage(), (Dictionary{{"decibelData", Value(values)}}));
    }
}

TEST_F(DecibelShellTest, WatchPeerGetsTheReadingsThroughTheRealSocket) {
    // A real clock: the socket thread's posts must wake the loop.
    RunLoop::setMain(std::make_shared<RunLoop>());
    // A tool other than the meter: nothing has set the level engine up.
    storeSettings(Dictionary{{kGeneralLastUsedTool, Value(ToolAltimeter)}});
    launch();
    auto session = mDelegate->watchSession();
    ASSERT_TRUE(session && session->isActive());
    auto engine = DecibelCore::sharedInstance();

    // The watch runs on its own thread; the main loop runs until that thread has its answer. The
    // answer is read only after the thread is joined.
    std::optional<services::WatchMessage> reply;
    auto ask = [&] {
        std::atomic<bool> answered{false};
        std::thread watch([&] {
            services::WatchClient client;
            if (client.connect(session->socketPath()) &&
                client.send({services::WatchMessage::Kind::Message, {}}))
                reply = client.receive(5);
            answered = true;
        });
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
    reply.reset();
    ask();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->payload["decibelData"], Value(Array{Value(61)}));
}

} // namespace
