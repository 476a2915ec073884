// The stopwatch's screen as each device class shows it, paused with laps and with help on: every part
// inside the screen and in its place, the keys in their recesses, the help bubbles on what they
// explain. The pictures are written to the build folder (stopwatch-screen-<device>.png) for a person
// to look at.
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "common/HoleScreenView.h"
#include "common/TooltipView.h"
#include "tests/common/HelpBubbleChecks.h"
#include "tests/tools/time/StopWatchScreenFixture.h"

using graphics::Point;
using graphics::Rect;

namespace {

class StopWatchScreenLayoutTest : public StopWatchScreenTest,
                                  public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        StopWatchScreenTest::SetUp();
        setSetting(kSettingStopWatchSplitMode, false);
        openScreen(GetParam());
        tapOn(*view().startStopButton());
        for (double lap : {61.25, 59.5, 62.75}) {
            jump(lap);
            tapOn(*view().lapSplitButton());
        }
        jump(1.5);
        tapOn(*view().startStopButton());
    }
    // The clock moves on at once and one frame shows it: the times are read from the clock, and a
    // frame for every sixtieth of three minutes would only draw the running digits again.
    void jump(double seconds) {
        mClock->advanceTo(mClock->now() + seconds);
        frame();
    }
    static bool inside(const Rect& inner, const Rect& outer) {
        return inner.minX() >= outer.minX() - 0.01 && inner.minY() >= outer.minY() - 0.01 &&
               inner.maxX() <= outer.maxX() + 0.01 && inner.maxY() <= outer.maxY() + 0.01;
    }
};

TEST_P(StopWatchScreenLayoutTest, EveryPartSitsInsideItsPlace) {
    const Rect screen = window->bounds();
    const Rect led = inWindow(*view().ledFrameView());
    const Rect hole = inWindow(*view().holeView());
    const Rect left = inWindow(*view().leftDitchView());
    const Rect right = inWindow(*view().rightDitchView());
    for (const Rect& part : {led, hole, left, right, inWindow(*view().infoButton()),
                             inWindow(*view().switchToolButton()), inWindow(*view().switchModeTitleButton())})
        EXPECT_TRUE(inside(part, screen)) << part.x() << "," << part.y() << " " << part.width();
    // Top to bottom: the LED screen, the list, the recesses, none overlapping.
    EXPECT_LT(led.maxY(), hole.minY());
    EXPECT_LT(hole.maxY(), left.minY());
    EXPECT_LT(left.maxX(), right.minX());
    EXPECT_DOUBLE_EQ(left.minY(), right.minY());
    // The mode title stays clear of the info button beside it.
    EXPECT_LT(inWindow(*view().switchModeTitleButton()).maxX(), inWindow(*view().infoButton()).minX());

    // Both clocks inside the LED screen, the lap clock under the big one's last digits.
    const Rect big = inWindow(*view().bigClock());
    const Rect lap = inWindow(*view().lapClock());
    EXPECT_TRUE(inside(big, led));
    EXPECT_TRUE(inside(lap, led));
    EXPECT_GT(lap.minY(), big.maxY() - 1);
    EXPECT_NEAR(lap.width(), 0.43 * big.width(), 1);
    EXPECT_LE(lap.maxX(), big.maxX());
    EXPECT_GT(lap.minX(), big.midX());

    // The keys fill their recesses' wells.
    for (const auto& [key, ditch] :
         {std::pair{view().startStopButton(), left}, std::pair{view().mailButton(), left},
          std::pair{view().lapSplitButton(), right}, std::pair{view().switchModeButton(), right}})
        EXPECT_TRUE(inside(inWindow(*key), ditch));
    EXPECT_DOUBLE_EQ(inWindow(*view().startStopButton()).minX(), left.minX());
    EXPECT_DOUBLE_EQ(inWindow(*view().lapSplitButton()).maxX(), right.maxX());
    EXPECT_DOUBLE_EQ(inWindow(*view().switchModeButton()).maxY(), right.maxY());

    // The list inside its screen; where its rows end, the filler carries its pattern on to the bottom.
    auto& table = *view().lapSplitTable();
    const Rect list = inWindow(table);
    EXPECT_TRUE(inside(list, hole));
    const Rect filler = table.viewWithTag(StopWatchView::kFooterTag)->frame();
    EXPECT_DOUBLE_EQ(filler.y(), table.contentSize().height);
    EXPECT_GE(filler.maxY(), table.bounds().height());
}

TEST_P(StopWatchScreenLayoutTest, HelpBubblesReadAndLeaveTheKeysClear) {
    setSetting(kGeneralShowHelp, true);
    for (bool running : {false, true}) {
        SCOPED_TRACE(running ? "running" : "paused");
        if (running)
            tapOn(*view().startStopButton());
        view().showHelp();
        frame();
        const Rect screen = window->bounds();
        const Rect info = inWindow(*view().infoButton());
        const Rect start = inWindow(*view().startStopButton());
        const Rect mail = inWindow(*view().mailButton());
        const Rect mode = inWindow(*view().switchModeButton());
        const Rect lap = inWindow(*view().lapSplitButton());
        const std::vector<testing_support::ExpectedBubble> bubbles = {
            {9981, {info.midX(), info.maxY()}, info},    {9982, {screen.midX(), screen.midY()}, {}},
            {9983, {start.midX(), start.minY()}, start}, {9984, {mail.midX(), mail.minY()}, mail},
            {9985, {mode.midX(), mode.minY()}, mode},    {9986, {lap.midX(), lap.minY()}, lap}};
        EXPECT_EQ(testing_support::helpBubbleFaults(*window, bubbles), std::vector<std::string>{});
        EXPECT_EQ(std::dynamic_pointer_cast<TooltipView>(view().viewWithTag(9986))->messageLabel()->text(),
                  running ? "Tap to report\na lap or split" : "Reset back\nto zero");
        window->render();
        const std::string file = std::string(METROVA_TEST_BINARY_DIR) + "/stopwatch-help-" +
                                 (running ? "running-" : "paused-") + GetParam() + ".png";
        EXPECT_TRUE(window->snapshot().writePNG(file)) << file;
    }
    view().hideHelp();
    for (int tag = 9981; tag <= 9986; ++tag)
        EXPECT_FALSE(view().viewWithTag(tag)) << tag;
}

TEST_P(StopWatchScreenLayoutTest, DisabledKeysLookDimmed) {
    // The mean brightness of a key as drawn.
    auto brightness = [this](const ui::View& key) {
        window->render();
        const graphics::Image shot = window->snapshot();
        const double s = window->screen().scale();
        const Rect r = inWindow(key);
        double sum = 0;
        int n = 0;
        for (int y = int(r.minY() * s); y < int(r.maxY() * s); ++y)
            for (int x = int(r.minX() * s); x < int(r.maxX() * s); ++x, ++n) {
                const uint32_t p = shot.pixel(x, y);
                sum += ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff);
            }
        return n ? sum / n : 0;
    };
    // Paused: every key works.
    const double mail = brightness(*view().mailButton()), mode = brightness(*view().switchModeButton()),
                 reset = brightness(*view().lapSplitButton());
    tapOn(*view().startStopButton());
    ASSERT_TRUE(model().isRunning());
    ASSERT_FALSE(view().mailButton()->isEnabled());
    EXPECT_LT(brightness(*view().mailButton()), 0.7 * mail);
    EXPECT_LT(brightness(*view().switchModeButton()), 0.7 * mode);
    tapOn(*view().startStopButton());
    EXPECT_NEAR(brightness(*view().mailButton()), mail, 0.5);
    tapOn(*view().lapSplitButton());
    ASSERT_FALSE(view().lapSplitButton()->isEnabled());
    EXPECT_LT(brightness(*view().lapSplitButton()), 0.7 * reset);
}

TEST_P(StopWatchScreenLayoutTest, SnapshotShowsTheLitClocksAndTheList) {
    window->render();
    const graphics::Image shot = window->snapshot();
    const std::string file =
        std::string(METROVA_TEST_BINARY_DIR) + "/stopwatch-screen-" + GetParam() + ".png";
    EXPECT_TRUE(shot.writePNG(file)) << file;
    const double s = window->screen().scale();
    // The list's text is drawn in its blue over the dark pattern of the list.
    const Rect list = inWindow(*view().lapSplitTable());
    int blue = 0;
    for (double x = list.minX(); x < list.maxX(); x += 0.5)
        for (double y = list.minY(); y < list.minY() + 3 * list.height() / 9; y += 0.5) {
            const uint32_t p = shot.pixel(int(x * s), int(y * s));
            const int r = (p >> 16) & 0xff, b = p & 0xff;
            blue += b > 120 && b > r + 60;
        }
    EXPECT_GT(blue, 40);
}

INSTANTIATE_TEST_SUITE_P(Devices, StopWatchScreenLayoutTest,
                         ::testing::Values("iphone", "iphone6", "iphone6plus", "ipad"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
