// The seismometer's screen on fake motion and the virtual clock: running and the user's stop across
// pauses, the sampling rate, the alarm's count-down, Stop button and lines, the paper and the lamp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "common/HoleScreenView.h"
#include "common/NotificationNames.h"
#include "common/TvMultiStateButton.h"
#include "platform/device/SensorManager.h"
#include "platform/services/MailComposeSheet.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "tests/support/FreshRepaint.h"
#include "tests/support/ZipEntries.h"
#include "tests/tools/seismometer/SensorScreenFixture.h"
#include "tools/seismometer/SeismometerGraphView.h"
#include "tools/seismometer/SeismometerSettings.h"
#include "tools/seismometer/SeismometerViewController.h"

namespace {

bool inside(const graphics::Rect& outer, const graphics::Rect& inner) {
    return inner.minX() >= outer.minX() - 0.01 && inner.maxX() <= outer.maxX() + 0.01 &&
           inner.minY() >= outer.minY() - 0.01 && inner.maxY() <= outer.maxY() + 0.01;
}

class SeismometerScreenTest : public SensorScreenTest<SeismometerViewController> {
protected:
    void SetUp() override {
        SensorScreenTest::SetUp();
        motion->set(device::Acceleration{0, 0, -1});
    }
    // A hard knock on x for one sample, then rest.
    void knock() {
        motion->push(device::Acceleration{1.2, 0, -1});
        motion->push(device::Acceleration{0, 0, -1});
    }
};

TEST_F(SeismometerScreenTest, SamplesAreShownAndLoggedWhileRunning) {
    openScreen();
    advance(1);
    // 30 a second: the twelfth sample is the first the trace shows.
    EXPECT_EQ(view().dataLog().rowCount(), 30u);
    EXPECT_EQ(view().graphView()->curPointer(), 30 - 11);
    EXPECT_TRUE(view().isMachineReady());
}

TEST_F(SeismometerScreenTest, TheUsersStopOutlastsPauseAndResume) {
    openScreen();
    advance(0.5);
    tapOn(*view().startStopButton());
    ASSERT_TRUE(view().isLockedByUser());
    const auto rows = view().dataLog().rowCount();
    const int shown = view().graphView()->curPointer();
    view().pause();
    view().resume();
    advance(1);
    EXPECT_FALSE(view().motionManager()->isActive());
    EXPECT_EQ(view().dataLog().rowCount(), rows);
    EXPECT_EQ(view().graphView()->curPointer(), shown);
    // The user's start runs it again, also after the pause.
    tapOn(*view().startStopButton());
    advance(1);
    EXPECT_TRUE(view().motionManager()->isActive());
    EXPECT_GT(view().dataLog().rowCount(), rows);
    // A pause of a running screen stops it and the resume starts it again.
    view().pause();
    EXPECT_FALSE(view().motionManager()->isActive());
    view().resume();
    EXPECT_TRUE(view().motionManager()->isActive());
}

TEST_F(SeismometerScreenTest, TheRateIsHeldWithinThePagesRange) {
    const struct {
        std::optional<foundation::Value> stored;
        double interval;
    } cases[] = {{std::nullopt, 1 / 30.0},
                 {foundation::Value(0.0), 1 / 20.0},
                 {foundation::Value(1000.0), 0.01},
                 {foundation::Value("fast"), 1 / 20.0},
                 {foundation::Value(55.5), 1 / 55.5}};
    for (const auto& c : cases) {
        if (c.stored)
            gSettings->set(kSettingSeismometerFrequency, *c.stored);
        else
            gSettings->remove(kSettingSeismometerFrequency);
        openScreen();
        EXPECT_NEAR(view().motionManager()->updateInterval(), c.interval, 1e-6);
        foundation::NotificationCenter::defaultCenter().post(kNotifyUpdateSettingsChanged);
        EXPECT_NEAR(view().motionManager()->updateInterval(), c.interval, 1e-6);
    }
}

TEST_F(SeismometerScreenTest, AlarmCountsDownArmsAndARaisedAlarmIsStopped) {
    openScreen();
    advance(0.5);
    tapOn(*view().alarmButton());
    ASSERT_TRUE(view().countDownClock());
    EXPECT_TRUE(view().alarmLine());
    EXPECT_FALSE(view().isAlarmReady());
    // 3, 2, 1, 0 a second apart, armed on the fourth tick.
    advance(0.5);
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        shown.push_back(view().countDownClock()->ledLabels()[1]->text());
        knock();
        advance(1);
        ASSERT_FALSE(view().stopButton()) << "raised while counting down";
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_FALSE(view().countDownClock());
    EXPECT_TRUE(view().isAlarmReady());

    knock();
    advance(0.2);
    ASSERT_TRUE(view().stopButton());
    tapOn(*view().stopButton());
    EXPECT_FALSE(view().stopButton());
    EXPECT_TRUE(view().isAlarmReady());
    // Off removes the lines at once.
    tapOn(*view().alarmButton());
    EXPECT_FALSE(view().alarmLine());
    EXPECT_FALSE(settingValue(kSeismometerAlarmEnable));
}

TEST_F(SeismometerScreenTest, AScreenOpenedWithTheAlarmOnArmsThroughTheCountDown) {
    setSettingValue(kSeismometerAlarmEnable, true);
    openScreen();
    ASSERT_TRUE(view().countDownClock());
    EXPECT_FALSE(view().isAlarmReady());
    // A pause while it counts does not arm it at once: the user has not yet put the device down.
    advance(1);
    view().pause();
    view().resume();
    EXPECT_FALSE(view().isAlarmReady());
    advance(3.1);
    EXPECT_TRUE(view().isAlarmReady());
    // Armed, a pause keeps it armed.
    view().pause();
    view().resume();
    EXPECT_TRUE(view().isAlarmReady());
}

TEST_F(SeismometerScreenTest, TheCountDownStopsWithTheScreen) {
    setSettingValue(kSeismometerAlarmEnable, true);
    openScreen();
    std::shared_ptr<CountDownClockView> clock = view().countDownClock();
    std::weak_ptr<SeismometerView> screen = controller->toolView();
    ASSERT_TRUE(clock && clock->isCounting());
    closeScreen();
    EXPECT_TRUE(screen.expired());
    EXPECT_FALSE(clock->isCounting());
    advance(5);
}

TEST_F(SeismometerScreenTest, PaperStaysInItsRangeAndTheLampFollowsTheValue) {
    openScreen();
    for (int i = 0; i < 40; ++i) {
        advance(0.25);
        const double y = view().paperView()->frame().y();
        EXPECT_LE(y, view().paperStart());
        EXPECT_GE(y, view().paperStart() - view().paperRepeatLength());
    }
    view().moveGraph(-1000.5);
    EXPECT_LT(view().paperView()->frame().y(), view().paperStart());
    EXPECT_GE(view().paperView()->frame().y(), view().paperStart() - view().paperRepeatLength());
    motion->set(device::Acceleration{0, 0, -1});
    AccelerationRecord r;
    r.x = 1;
    r.monitor = kAxisMaskX;
    view().updateAcceleration(r);
    EXPECT_DOUBLE_EQ(view().laserLamp()->transform().tx, 142);
}

TEST_F(SeismometerScreenTest, AxisButtonsReactOnTouchDownAndAllOffStopsTheLog) {
    openScreen();
    advance(0.5);
    for (const auto& button : view().axisButtons()) {
        const graphics::Rect r = inWindow(*button);
        ++mFinger;
        press({r.midX(), r.midY()}, ui::TouchPhase::Began);
        EXPECT_EQ(button->getState(), 1);
        press({r.midX(), r.midY()}, ui::TouchPhase::Ended);
    }
    EXPECT_EQ(seismometerAxisMask(), 0);
    advance(0.3);
    const auto rows = view().dataLog().rowCount();
    advance(1);
    EXPECT_EQ(view().dataLog().rowCount(), rows);
    EXPECT_FALSE(view().isMachineReady());
}

// Only the paper, the trace and the lamp are drawn at each sample; the rest is shown from kept pictures,
// which must show what drawing everything afresh shows (to a rounding of the blend) after the trace
// has moved on and after an axis switched off changes the axis picture over the paper.
TEST_F(SeismometerScreenTest, KeptPicturesShowWhatDrawingAfreshShows) {
    openScreen();
    auto screenNow = [&](bool caches) {
        ui::Renderer::setCachesEnabled(caches);
        ui::LayerContext::current().markAllDirty();
        window->render();
        auto image = window->snapshot();
        ui::Renderer::setCachesEnabled(true);
        return image;
    };
    const double s = window->screen().scale();
    const graphics::Rect all(0, 0, window->bounds().width() * s, window->bounds().height() * s);
    const graphics::Rect r = inWindow(*view().oxyzView());
    const graphics::Rect axes(r.x() * s, r.y() * s, r.width() * s, r.height() * s);

    advance(1);
    frame();
    const graphics::Image allAxes = window->snapshot();
    EXPECT_LE(testsupport::largestDifference(allAxes, screenNow(false), all), 2);

    const graphics::Rect x = inWindow(*view().axisButtons()[0]);
    tap({x.midX(), x.midY()});
    advance(0.5);
    frame();
    const graphics::Image noX = window->snapshot();
    EXPECT_LE(testsupport::largestDifference(noX, screenNow(false), all), 2);
    EXPECT_GT(testsupport::largestDifference(allAxes, noX, axes), 64);
}

TEST_F(SeismometerScreenTest, ScreenFitsEachDeviceClass) {
    for (const char* device : {"iphone", "iphone6", "iphone6plus", "ipad"}) {
        openScreen(device);
        const graphics::Rect screen = inWindow(*root);
        const graphics::Rect hole = inWindow(*view().holeView());
        const graphics::Rect graph = inWindow(*view().graphView());
        const graphics::Rect start = inWindow(*view().startStopButton());
        EXPECT_TRUE(inside(screen, hole)) << device;
        EXPECT_TRUE(inside(hole, graph)) << device;
        EXPECT_GT(graph.height(), hole.height() * 0.6) << device;
        EXPECT_LE(hole.maxY(), start.y()) << device;
        EXPECT_NEAR(inWindow(*view().laserLamp()).midX(), hole.midX(), 1) << device;
        for (const auto& button : view().axisButtons())
            EXPECT_TRUE(inside(screen, inWindow(*button))) << device;
    }
}

} // namespace

namespace {

class SeismometerExportTest : public SeismometerScreenTest {
protected:
    void SetUp() override {
        SeismometerScreenTest::SetUp();
        services::MailComposer::setCanSendMail(true);
    }
    std::shared_ptr<ActionView> openMenu() {
        tapOn(*view().graphView());
        return view().actionViewShown();
    }
};

TEST_F(SeismometerExportTest, TheLogTravelsZippedAsItsRowsAndHeaderAndTheToolResumes) {
    openScreen();
    advance(1);
    auto menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(view().motionManager()->isActive());
    const std::string csv = view().dataLog().csvText();
    view().actionView(*menu, 0);
    auto sheet = std::dynamic_pointer_cast<services::MailComposeSheet>(controller->presentedViewController());
    ASSERT_TRUE(sheet);
    const auto& message = sheet->composer()->message();
    ASSERT_EQ(message.attachments.size(), 1u);
    EXPECT_EQ(message.attachments[0].fileName, "SeismometerData.zip");
    const auto entries = testing_support::readArchive(message.attachments[0].path);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "SeismometerData.csv");
    EXPECT_EQ(entries[0].content, csv);
    // Every row has the header's five fields.
    std::size_t lines = 0;
    for (std::size_t at = 0; at < csv.size();) {
        const std::size_t end = csv.find('\n', at);
        EXPECT_EQ(std::count(csv.begin() + long(at), csv.begin() + long(end), ','), 4);
        at = end + 1;
        ++lines;
    }
    EXPECT_EQ(lines, 31u);
    sheet->composer()->cancel();
    advance(1);
    EXPECT_TRUE(view().motionManager()->isActive());
}

TEST_F(SeismometerExportTest, ClearGraphAfterOkEmptiesHistoryAndLog) {
    openScreen();
    advance(1);
    auto menu = openMenu();
    ASSERT_TRUE(menu);
    view().actionView(*menu, 1);
    ASSERT_TRUE(view().alertShown());
    pressAlertButton(view().alertShown(), 0);
    // What came since the box went is all there is, and the trace settled again.
    const int rows = int(view().dataLog().rowCount());
    EXPECT_LT(rows, 30);
    EXPECT_EQ(view().graphView()->curPointer(), std::max(0, rows - 11));
    EXPECT_TRUE(view().motionManager()->isActive());
}

} // namespace
