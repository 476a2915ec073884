// The banner a finished timer raises, as the screen repaints it: a repeating timer counts on under its
// banners, and every repaint of the digits beneath must show the banner as a full drawing shows it,
// on every device class. The headless runner's pictures are the kept pixels and a window's are drawn
// afresh, so any difference would also be one between the two front ends. The pictures are written to
// the build folder (snapshots/timers/<device>-timer-done.png) for a person to look at.
#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/ui/LayerContext.h"
#include "common/CS_Extensions.h"
#include "tests/support/Pixels.h"
#include "tests/tools/time/TimerScreenFixture.h"
#include "tools/time/TimerAlertView.h"

using foundation::Value;

namespace {

class TimerAlertViewTest : public testing_support::TimerScreenTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(TimerAlertViewTest, DigitsCountingUnderTheBannersLeaveNoStrayFrames) {
    useDevice(GetParam());
    gTimerSettings[0].set(kSettingTimerRepeat, Value(true));
    openScreen();
    row(0).onStartStop();
    advance(12); // two banners up, the third round counting beneath them
    ASSERT_EQ(row(0).alertViews().size(), 2u);
    const graphics::Image kept = window->snapshot();
    ui::LayerContext::current().markAllDirty();
    window->render();
    EXPECT_LE(testsupport::neighbourhoodDifference(kept, window->snapshot()), 4);
    const std::string folder = std::string(METROVA_TEST_BINARY_DIR) + "/snapshots/timers";
    ASSERT_TRUE(foundation::createFolder(folder));
    EXPECT_TRUE(kept.writePNG(folder + "/" + GetParam() + "-timer-done.png"));
}

// Inside its rim the banner hides what lies beneath, so the digits never show through its message.
TEST_P(TimerAlertViewTest, TheBannerIsOpaqueInsideItsRim) {
    useDevice(GetParam());
    const graphics::Image frame = CS_Extensions::imageWithName("timer_alert_frame_ninepatch.png");
    ASSERT_FALSE(frame.isNull());
    // The middle half of the picture lies well inside the rim and the lit bar.
    const int w = frame.pixelWidth(), h = frame.pixelHeight();
    for (int y = h / 4; y < 3 * h / 4; ++y)
        for (int x = w / 4; x < 3 * w / 4; ++x)
            ASSERT_EQ(frame.pixel(x, y) >> 24, 0xffu) << "see-through at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(DeviceClasses, TimerAlertViewTest,
                         ::testing::Values("iphone", "iphone6", "iphone6plus", "ipad"));

} // namespace
