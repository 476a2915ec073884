// Every tool the program registers, its own or a stand-in, through the whole of its life in the
// shell: created, paused and resumed twice, flipped to the settings and back, sent to the background
// and back, released (its screen and controller gone, nothing left alive), made again, and ended
// with the application. A new tool is taken in as it registers itself.
//
// And every tool at rest: opened by the shell with its sensors lying still (each reports one reading
// again and again, or nothing), nothing running and no finger on the glass, it draws no frame once
// it has settled. The magnetometer and the seismometer trace their sensor across a graph that
// scrolls with time: while the sensor runs their screen moves by design, so they rest without it.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/ToolIndex.h"
#include "platform/device/Location.h"
#include "platform/device/OrientationManager.h"
#include "platform/device/SensorFacilities.h"
#include "platform/device/SimulatedTorchBackend.h"
#include "platform/device/TorchManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/media/CameraDevice.h"
#include "platform/media/SoundPlayer.h"
#include "platform/ui/Application.h"
#include "settings/SettingsPageRegistry.h"
#include "shell/ToolRegistry.h"
#include "tests/platform/media/FakeMicrophone.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/FakeSensorBackend.h"
#include "tests/support/FakeSoundOutput.h"

using foundation::Dictionary;
using foundation::Value;
using testing_support::FakeSensorBackend;

namespace {

std::vector<int> registeredIndices() {
    std::vector<int> out;
    const auto registry = ToolRegistry::fromRegistrations();
    for (const auto& [index, tool] : registry->byIndex())
        out.push_back(index);
    return out;
}

void expectSameFacts(const ToolFacts& a, const ToolFacts& b) {
    EXPECT_EQ(a.index, b.index);
    EXPECT_STREQ(a.viewClassName, b.viewClassName);
    EXPECT_STREQ(a.title, b.title);
    EXPECT_STREQ(a.settingsPage, b.settingsPage);
    EXPECT_EQ(a.releaseOrder, b.releaseOrder);
    EXPECT_EQ(a.rules.forwardsPauseResume, b.rules.forwardsPauseResume);
    EXPECT_EQ(a.rules.resumesAtNextTurn, b.rules.resumesAtNextTurn);
    EXPECT_EQ(a.rules.pausedWhenShownAgain, b.rules.pausedWhenShownAgain);
    EXPECT_EQ(a.rules.reportsScreenWhenShownAgain, b.rules.reportsScreenWhenShownAgain);
    EXPECT_EQ(a.rules.savesSessionOnPause, b.rules.savesSessionOnPause);
}

TEST(ToolContract, EveryToolOfTheCatalogIsRegisteredWithTheCatalogsFacts) {
    auto registry = ToolRegistry::fromRegistrations();
    EXPECT_EQ(registry->byIndex().size(), ToolCatalog::all().size());
    for (const ToolFacts& facts : ToolCatalog::all()) {
        SCOPED_TRACE(facts.viewClassName);
        const ToolDescription* tool = registry->find(facts.index);
        ASSERT_NE(tool, nullptr);
        expectSameFacts(tool->facts, facts);
        EXPECT_TRUE(tool->create && tool->isToolView);
        // A tool of its own brings its settings page under the catalog's name, which the settings
        // list opens.
        if (!tool->standIn) {
            EXPECT_TRUE(isSettingsPageRegistered(facts.settingsPage));
        }
    }
}

class ToolContractTest : public ShellEnvironmentTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ShellEnvironmentTest::SetUp();
        mRegistry = ToolRegistry::fromRegistrations();
    }

    ui::Window& window() { return *mDelegate->getMainWindow(); }
    // Time passes in frames of a twentieth of a second, each drawn.
    void run(double seconds) {
        const double end = mClock->now() + seconds;
        while (mClock->now() < end - 1e-9) {
            mClock->advanceTo(std::min(end, mClock->now() + 1.0 / 20));
            window().runFrame(loop());
        }
    }
    std::shared_ptr<ui::View> toolOnScreen() {
        return mDelegate->getTransitionViewController()->getView()->viewWithTag(ViewTagToolView);
    }
    int screenViews() {
        int n = 0;
        for (const auto& c : mAnalytics->calls())
            if (c.operation == "sendScreenView" &&
                c.arguments["screenName"].stringValue() == facts().viewClassName)
                ++n;
        return n;
    }
    const ToolFacts& facts() { return mRegistry->find(GetParam())->facts; }
    const ToolDescription& tool() { return *mRegistry->find(GetParam()); }

    // The tool's screen is on show, is the tool's own, and belongs to the shell's controller.
    void expectOnScreen() {
        auto controller = mDelegate->toolController(GetParam());
        ASSERT_TRUE(controller);
        EXPECT_EQ(gCurrentToolIndex, GetParam());
        EXPECT_EQ(toolOnScreen(), controller->view());
        EXPECT_TRUE(tool().isToolView(controller->view().get()));
    }
};

TEST_P(ToolContractTest, LivesThroughTheShellsWholeContract) {
    const int index = GetParam();
    ASSERT_TRUE(
        writePropertyList(settingsFilePath(), Value(Dictionary{{kGeneralLastUsedTool, Value(index)}})));

    // Created.
    launch();
    expectOnScreen();
    EXPECT_EQ(screenViews(), 1);
    run(0.5);

    // Paused and resumed, twice.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        mDelegate->pause();
        EXPECT_EQ(mDelegate->isCurrentToolPaused(), facts().rules.forwardsPauseResume);
        run(0.3);
        mDelegate->resume();
        EXPECT_FALSE(mDelegate->isCurrentToolPaused());
        run(0.3);
        expectOnScreen();
    }

    // The settings flip and back.
    auto controller = mDelegate->toolController(index);
    mDelegate->switchToSettingsFromTool(controller);
    run(1);
    EXPECT_EQ(gCurrentToolIndex, ToolSettings);
    EXPECT_EQ(toolOnScreen(), nullptr);
    std::weak_ptr<ui::ViewController> settings = mDelegate->settingsViewController();
    mDelegate->switchFromSettingsToTool();
    run(1);
    expectOnScreen();
    EXPECT_TRUE(settings.expired());
    EXPECT_FALSE(mDelegate->isCurrentToolPaused());

    // The background and back.
    ui::Application::shared().enterBackground();
    const auto saved = foundation::readDictionaryFile(settingsFilePath());
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)[kGeneralLastUsedTool], Value(index));
    ui::Application::shared().enterForeground();
    ui::Application::shared().becomeActive();
    run(0.5);
    expectOnScreen();

    // Released: its screen and controller go, and nothing keeps them alive.
    std::weak_ptr<ui::ViewController> released = controller;
    std::weak_ptr<ui::View> releasedView = controller->view();
    controller.reset();
    mDelegate->releaseAllToolsExcept(ToolSettings);
    run(0.5);
    EXPECT_EQ(mDelegate->toolController(index), nullptr);
    EXPECT_EQ(toolOnScreen(), nullptr);
    EXPECT_TRUE(released.expired());
    EXPECT_TRUE(releasedView.expired());

    // Made again.
    mDelegate->switchToTool(index);
    expectOnScreen();
    run(0.5);

    // Ended with the application.
    std::weak_ptr<ui::ViewController> last = mDelegate->toolController(index);
    mDelegate->willTerminate();
    EXPECT_EQ(gAppDelegate, nullptr);
    EXPECT_EQ(mDelegate->toolController(index), nullptr);
    EXPECT_TRUE(last.expired());
}

std::string toolName(const ::testing::TestParamInfo<int>& info) {
    const ToolFacts* facts = ToolCatalog::find(info.param);
    return facts ? std::string(facts->viewClassName) : "Tool" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Registered, ToolContractTest, ::testing::ValuesIn(registeredIndices()), toolName);

// --- at rest ---------------------------------------------------------------------------------------

// A sensor that reads a few readings of movement (the device picked up and put down), then one
// reading again and again.
template <class Sample>
std::shared_ptr<FakeSensorBackend<Sample>> settlesAt(Sample still, Sample moved, int movedReadings) {
    auto sensor = std::make_shared<FakeSensorBackend<Sample>>();
    for (int i = 0; i < movedReadings; ++i)
        sensor->push(i % 2 ? moved : still);
    sensor->push(still);
    return sensor;
}

class ToolAtRestTest : public ToolContractTest {
protected:
    void SetUp() override {
        ToolContractTest::SetUp();
        // A device put down on a table after a second in the hand, its top raised a little, far from
        // any magnet.
        auto motion =
            settlesAt(device::Acceleration{0.02, -0.05, -0.998}, device::Acceleration{0.4, -0.6, -0.7}, 20);
        auto field = settlesAt(device::MagneticField{12, 20, -40}, device::MagneticField{-30, 5, -20}, 10);
        auto pressure = settlesAt(device::Pressure{100.8}, device::Pressure{100.9}, 2);
        device::motionFacility().chooseBackend(GetParam() == ToolSeismometer ? nullptr : motion);
        device::magnetometerFacility().chooseBackend(GetParam() == ToolTeslameter ? nullptr : field);
        device::pressureFacility().chooseBackend(pressure);
        // No compass service and no orientation service: both come from the sensors above.
        device::headingFacility().chooseBackend(nullptr);
        device::orientationFacility().choose([] {
            auto still = std::make_shared<FakeSensorBackend<device::Acceleration>>();
            still->set(device::Acceleration{0.02, -0.05, -0.998});
            return device::makeMotionOrientation(still);
        });
        device::Location place;
        place.coordinate = {48.2, 16.37};
        place.accuracy = 10;
        place.altitude = 180;
        place.verticalAccuracy = 10;
        device::chooseFixedLocation(place);
        device::geocoderFacility().chooseBackend(nullptr);
        device::torchFacility().choose([] { return std::make_shared<device::SimulatedTorchBackend>(); });
        media::cameraFacility().chooseBackend(nullptr);
        media::soundOutputFacility().chooseBackend(std::make_shared<testing_support::FakeSoundOutput>());
        // A microphone that hears nothing: the meter's stream runs and no block ever comes.
        mMicrophone.emplace();
    }

    std::optional<testing_support::FakeMicrophone> mMicrophone;
};

TEST_P(ToolAtRestTest, DrawsNoFrameOnceSettled) {
    ASSERT_TRUE(writePropertyList(
        settingsFilePath(),
        Value(Dictionary{{kGeneralLastUsedTool, Value(GetParam())}, {kGeneralShowHelp, Value(false)}})));
    launch();
    ASSERT_EQ(gCurrentToolIndex, GetParam());
    EXPECT_FALSE(mDelegate->isCurrentToolPaused());
    // A second of movement, then long enough for the slowest smoothing (the levels') to come to rest.
    run(10);
    const int settled = window().frameCount();
    run(5);
    EXPECT_EQ(window().frameCount(), settled)
        << "frames drawn at rest; the last repainted " << window().lastRenderedRect().width() << " x "
        << window().lastRenderedRect().height() << " at " << window().lastRenderedRect().x() << ", "
        << window().lastRenderedRect().y();
}

INSTANTIATE_TEST_SUITE_P(Registered, ToolAtRestTest, ::testing::ValuesIn(registeredIndices()), toolName);

} // namespace
