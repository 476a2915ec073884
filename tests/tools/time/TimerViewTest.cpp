// The timers screen: its rows, the mode switch, reset all, the help, the switch to the stopwatch, and
// snapshots on every device class.
#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/ui/Button.h"
#include "common/CustomAlertView.h"
#include "common/NotificationNames.h"
#include "common/ToolHost.h"
#include "common/ToolIndex.h"
#include "common/TooltipView.h"
#include "tests/common/HelpBubbleChecks.h"
#include "tests/tools/time/TimerScreenFixture.h"

using foundation::Dictionary;
using foundation::Value;

namespace {

class SwitchingHost : public ToolHost {
public:
    void switchToSettingsFromTool(const std::shared_ptr<ui::ViewController>&) override { ++flips; }
    void switchFromSettingsToTool() override {}
    std::shared_ptr<ui::Window> getMainWindow() const override { return nullptr; }
    void switchToTool(int index) override { switches.push_back(index); }
    int flips = 0;
    std::vector<int> switches;
};

class TimerViewTest : public testing_support::TimerScreenTest {
protected:
    std::shared_ptr<TooltipView> tip(int tag) {
        // Null when no view has the tag, or when that view is not a TooltipView.
        return std::dynamic_pointer_cast<TooltipView>(screen().viewWithTag(tag));
    }
};

TEST_F(TimerViewTest, RowsFillTheContainerInEqualSlots) {
    // Zero and one timer cover the empty and single-row cases. The gap check only runs from the
    // second row on.
    for (int count : {0, 1, 3, 5}) {
        SCOPED_TRACE(count);
        gTimerCount = count;
        openScreen();
        ASSERT_EQ(screen().rowCount(), count);
        for (int i = 0; i < count; ++i) {
            // Row tags start at 4000.
            EXPECT_EQ(row(i).tag(), 4000 + i);
            if (i > 0) {
                // Every gap between rows must equal the first one.
                EXPECT_NEAR(row(i).frame().minY() - row(i - 1).frame().maxY(),
                            row(1).frame().minY() - row(0).frame().maxY(), 1e-6);
            }
        }
        if (count > 0) {
            EXPECT_LE(row(count - 1).frame().maxY(), row(0).superview()->bounds().height());
        }
        // The screen is taken down before the next count rebuilds it.
        controller->view()->removeFromSuperview();
        controller.reset();
    }
}

TEST_F(TimerViewTest, TheModeButtonFlipsEveryRowAndTwiceLeavesThemAsTheyWere) {
    openScreen();
    const std::string down = screen().modeButton()->titleLabel()->text();
    EXPECT_EQ(down, "Count Down");
    screen().onSwitchTimerMode();
    EXPECT_EQ(screen().modeButton()->titleLabel()->text(), "Count Up");
    // The mode is stored in settings as well as shown on the button and applied to each row.
    EXPECT_FALSE((*gSettings)[kSettingTimerModeCountdown].boolValue());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(row(i).timer()->isCountdownMode());
    screen().onSwitchTimerMode();
    EXPECT_EQ(screen().modeButton()->titleLabel()->text(), down);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(row(i).timer()->isCountdownMode());
}

TEST_F(TimerViewTest, ResetAllAsksFirstAndCancelLeavesEveryRowAlone) {
    openScreen();
    row(0).onStartStop();
    row(1).timer()->setTimeInterval(600);
    // Button 1 is pressed first so it can be seen to cancel: row 0 keeps running and row 1 keeps
    // 600 seconds. Button 0 then resets row 0 to stopped and row 1 to the 5-second default.
    for (int button : {1, 0}) {
        SCOPED_TRACE(button);
        screen().onResetAllTimers();
        auto alert = screen().resetAlert();
        ASSERT_TRUE(alert);
        pressAlertButton(alert, button);
        // The alert is gone after either button.
        EXPECT_FALSE(screen().resetAlert());
        EXPECT_EQ(row(0).timer()->isRunning(), button == 1);
        EXPECT_DOUBLE_EQ(row(1).timer()->timeInterval(), button == 1 ? 600 : 5);
    }
}

TEST_F(TimerViewTest, HelpPointsAtTheControlsAndAtTheOriginForMissingRows) {
    gSettings->set(kGeneralShowHelp, Value(true));
    gTimerCount = 2;
    openScreen();
    // Six help bubbles, tags 9981 to 9986, appear even when there are fewer rows than bubbles.
    for (int tag = 9981; tag <= 9986; ++tag)
        EXPECT_TRUE(tip(tag)) << tag;
    // With two timers there is no third row, so its bubble's anchor stays at the origin. The
    // second row's bubble gets a real point.
    EXPECT_EQ(tip(9986)->getAnchorPosition(), graphics::Point());
    EXPECT_NE(tip(9985)->getAnchorPosition(), graphics::Point());
    screen().hideHelp();
    EXPECT_FALSE(tip(9981));
}

// Runs the help check once per device class named in the parameter.
class TimerHelpTest : public TimerViewTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TimerHelpTest, HelpBubblesReadAndLeaveTheControlsClear) {
    gSettings->set(kGeneralShowHelp, Value(true));
    gTimerCount = kDefaultTimerCount;
    useDevice(GetParam());
    ui::Screen::setMain(window->screen());
    openScreen();
    using testing_support::inWindowOf;
    // All rectangles are in window coordinates, the space in which the bubbles are checked.
    const graphics::Rect info = inWindowOf(*screen().infoButton()), mode = inWindowOf(*screen().modeButton()),
                         reset = inWindowOf(*screen().resetButton()),
                         start = inWindowOf(*row(1).startStopButton()), second = inWindowOf(row(1)),
                         third = inWindowOf(row(2));
    // The button bubbles point at each button's bottom centre, and the start bubble at its centre.
    // The row bubbles point half a start-button width left of the row's centre.
    const std::vector<testing_support::ExpectedBubble> bubbles = {
        {9981, {info.midX(), info.maxY()}, info},
        {9982, {mode.midX(), mode.maxY()}, mode},
        {9983, {reset.midX(), reset.maxY()}, reset},
        {9984, {start.midX(), start.midY()}, start},
        {9985, {second.midX() - start.width() / 2, second.midY()}, {}},
        {9986, {third.midX() - start.width() / 2, third.midY()}, {}}};
    // An empty list means no bubble failed a check.
    EXPECT_EQ(testing_support::helpBubbleFaults(*window, bubbles), std::vector<std::string>{});
    window->render();
    const std::string file = std::string(METROVA_TEST_BINARY_DIR) + "/timers-help-" + GetParam() + ".png";
    EXPECT_TRUE(window->snapshot().writePNG(file)) << file;
}

INSTANTIATE_TEST_SUITE_P(Devices, TimerHelpTest,
                         ::testing::Values("iphone", "iphone6", "iphone6plus", "ipad"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(TimerViewTest, TheSwitchButtonAsksTheShellForTheStopwatchAfterTheTap) {
    auto host = std::make_shared<SwitchingHost>();
    // The screen reaches the shell through gAppDelegate, so the recording host is installed before
    // the screen opens.
    gAppDelegate = host;
    openScreen();
    screen().onSwitchToStopwatch();
    // Nothing is asked during the tap itself. The request goes out on the next frame.
    EXPECT_TRUE(host->switches.empty());
    frame();
    EXPECT_EQ(host->switches, std::vector<int>{ToolStopwatch});
    gAppDelegate.reset();
}

TEST_F(TimerViewTest, ChangedNamesRedrawAndAStrayDeviceOrientationChangesNothing) {
    openScreen();
    // Orientation 3 is ignored and the screen stays at 1, while 2 is accepted.
    screen().rotateViewToOrientation(3, false);
    EXPECT_EQ(screen().orientation(), 1);
    screen().rotateViewToOrientation(2, false);
    EXPECT_EQ(screen().orientation(), 2);
    screen().rotateViewToOrientation(1, false);
    frame();
    gTimerSettings[0].set(kSettingTimerName, Value("Eggs"));
    // The unit-picker notification makes rows reread their settings, so row 0 is marked for redraw
    // after its name changed.
    foundation::NotificationCenter::defaultCenter().post(kNotifyCloseUnitPicker);
    EXPECT_TRUE(row(0).needsDisplay());
}

// The screen on every device class, one row running, one showing its done banner; written for a
// person to look at.
TEST_F(TimerViewTest, SnapshotsOnEveryDeviceClass) {
    const char* devices[] = {"iphone", "iphone6", "iphone6plus", "ipad"};
    const std::string folder = std::string(METROVA_TEST_BINARY_DIR) + "/snapshots/timers";
    ASSERT_TRUE(foundation::createFolder(folder));
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        useDevice(device);
        // Row 1 runs a 5-minute default. Row 2 keeps the 5-second default, so 5.5 seconds later
        // row 2 has finished and row 1 has not.
        gTimerCount = 5;
        gTimerSettings[1] =
            Dictionary{{kSettingTimerName, Value("Tea")}, {kSettingTimerDefaultDuration, Value(6)}};
        gTimerSettings[2] = Dictionary{{kSettingTimerMessage, Value("Eggs are done")}};
        openScreen();
        row(1).onStartStop();
        row(2).onStartStop();
        advance(5.5);
        window->render();
        const auto image = window->snapshot();
        EXPECT_TRUE(image.writePNG(folder + "/" + device + ".png"));
        // The banner covers row 2; row 1 runs with its name over it.
        EXPECT_EQ(row(2).alertViews().size(), 1u);
        EXPECT_TRUE(row(1).timer()->isRunning());
        const graphics::Rect banner = row(2).alertViews()[0]->frame();
        // The banner spans the whole height of row 2.
        EXPECT_LE(banner.minY(), row(2).frame().minY());
        EXPECT_GE(banner.maxY(), row(2).frame().maxY());
        // The preset list of the fourth row, its arrow on the row's middle.
        row(3).openDurationListView();
        // 0.2 lets the list finish opening before its arrow is measured.
        advance(0.2);
        auto list = row(3).durationListView();
        ASSERT_TRUE(list);
        const graphics::Point tip = list->borderView()->arrowTip();
        // The arrow tip must lie within 2 points of the row's vertical middle, measured in the
        // list's coordinates.
        EXPECT_NEAR(tip.y, row(3).convertRectToView(row(3).bounds(), list.get()).midY(), 2);
        window->render();
        EXPECT_TRUE(window->snapshot().writePNG(folder + "/" + device + "-presets.png"));
        controller.reset();
    }
}

} // namespace
