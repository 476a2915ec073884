// The meter screen as each device class shows it, with help on and the microphone refused: every help
// bubble inside the screen with its arrow on what it explains, the microphone notice clear of the
// graph's index numbers, and room between the hub and the large digits. The pictures are written to
// the build folder (decibel-screen-<device>.png) for a person to look at.
#include "tools/decibel/DecibelViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/DeviceScreen.h"
#include "platform/device/DeviceProfile.h"
#include "platform/media/MicrophoneConfig.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "common/Dimens.h"
#include "common/HoleScreenView.h"
#include "common/TooltipView.h"
#include "common/UIDeviceHardware.h"
#include "tests/tools/decibel/MeterScreenFixture.h"
#include "tools/decibel/DecibelGraphView.h"
#include "tools/decibel/DecibelLEDView.h"

using graphics::Point;
using graphics::Rect;

namespace {

class DecibelScreenLayoutTest : public testing_support::MeterScreenTest,
                                public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        MeterScreenTest::SetUp();
        mSavedProfile = device::DeviceProfile::current();
        mSavedIpad = gIsIpad;
        ASSERT_TRUE(device::DeviceProfile::setCurrent(GetParam()));
        gIsIpad = UIDeviceHardware::isIpad();
        loadDimens();
        media::MicrophoneConfig microphone;
        microphone.denyPermission = true;
        std::string error;
        ASSERT_TRUE(media::configureMicrophone(microphone, error)) << error;
        openMeter(deviceScreen(device::DeviceProfile::current()), true);
        loop().runFor(0.5);
        mWindow->runFrame(loop());
    }
    void TearDown() override {
        MeterScreenTest::TearDown();
        std::string error;
        media::configureMicrophone({}, error);
        device::DeviceProfile::setCurrent(mSavedProfile);
        gIsIpad = mSavedIpad;
        loadDimens();
    }
    // A view's frame in window coordinates.
    static Rect inWindow(const ui::View& v) { return v.convertRectToView(v.bounds(), nullptr); }

    device::DeviceProfile mSavedProfile;
    bool mSavedIpad = false;
};

TEST_P(DecibelScreenLayoutTest, HelpBubblesStayOnScreenAndPointAtWhatTheyExplain) {
    const Rect screen = mWindow->bounds();
    const Rect top = inWindow(*view().topLedScreen());
    const Rect info = inWindow(*view().infoButton());
    const Rect hub = inWindow(*view().startStopButton());
    const Rect max = inWindow(*view().maxLabel());
    const std::pair<int, Point> anchors[] = {{9981, {top.midX(), top.midY()}},
                                             {9982, {info.midX(), info.maxY()}},
                                             {9983, {hub.maxX(), hub.midY()}},
                                             {9984, {max.midX(), max.minY()}}};
    for (const auto& [tag, anchor] : anchors) {
        auto tip = std::dynamic_pointer_cast<TooltipView>(view().viewWithTag(tag));
        ASSERT_TRUE(tip) << tag;
        const Rect frame = inWindow(*tip);
        EXPECT_GE(frame.minX(), screen.minX()) << tag;
        EXPECT_GE(frame.minY(), screen.minY()) << tag;
        EXPECT_LE(frame.maxX(), screen.maxX()) << tag;
        EXPECT_LE(frame.maxY(), screen.maxY()) << tag;
        const auto superview = tip->superview();
        const Point arrow = superview->convertPointToView(tip->arrowTip(), nullptr);
        EXPECT_NEAR(arrow.x, anchor.x, 0.6) << tag;
        EXPECT_NEAR(arrow.y, anchor.y, 0.6) << tag;
        // The text stays inside its bubble.
        const Rect text = tip->messageLabel()->frame();
        EXPECT_LE(text.maxX(), tip->bounds().width()) << tag;
        EXPECT_LE(text.maxY(), tip->bounds().height()) << tag;
    }
    mWindow->render();
    const std::string file = std::string(METROVA_TEST_BINARY_DIR) + "/decibel-screen-" + GetParam() + ".png";
    EXPECT_TRUE(mWindow->snapshot().writePNG(file)) << file;
}

TEST_P(DecibelScreenLayoutTest, MicrophoneNoticeSaysWhereALinuxUserAllowsItAndKeepsClearOfTheIndex) {
    const auto& notice = view().unsupportedAlertLabel();
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->text().find("desktop's privacy settings"), std::string::npos) << notice->text();
    EXPECT_EQ(notice->text().find("Settings/"), std::string::npos) << notice->text();
    const auto& graph = view().graphView();
    // The index numbers are right-aligned 3 points in from the edge, none wider than the column.
    const double indexColumn = graph->bounds().width() - 3 - graph->getGraphOffsetX();
    EXPECT_LE(notice->frame().maxX(), indexColumn);
    EXPECT_GT(notice->frame().width(), graph->bounds().width() / 2);
    EXPECT_EQ(notice->frame().height(), graph->bounds().height());
    // The whole text fits the notice at the size it is drawn, and that size reads at arm's length:
    // capitals at least 9 points (18 pixels on a phone's screen), as large as a message box's text.
    const graphics::Size text = notice->sizeThatFits({notice->frame().width(), 0});
    EXPECT_LE(text.height, notice->frame().height() * 1.01 + notice->font().pointSize()) << text.height;
    EXPECT_GE(notice->font().capHeight(), 9) << notice->font().pointSize();
    EXPECT_GE(notice->font().pointSize(), dimensInt("ALERT_VIEW_MESSAGE_FONT_SIZE"));
}

// The first and the last row, in points from the image's top, with a pixel more opaque than alpha.
std::pair<double, double> visibleRows(const graphics::Image& image, unsigned alpha) {
    int first = -1, last = -1;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if ((image.pixel(x, y) >> 24) > alpha) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first / image.scale(), (last + 1) / image.scale()};
}

// Measured on what shows: the round metal cap (its half-transparent shadow vanishes on the dark glass)
// and every segment of the digits, lit or not.
TEST_P(DecibelScreenLayoutTest, TheLargeDigitsKeepClearOfTheHub) {
    const auto& button = *view().startStopButton();
    const graphics::Image cap = button.currentBackgroundImage().image;
    ASSERT_TRUE(cap);
    ASSERT_NEAR(cap.size().height, button.bounds().height(), 0.01);
    const auto [capTop, capBottom] = visibleRows(cap, 0xc0);
    const Rect hub = inWindow(button);
    const Point centre{hub.midX(), hub.minY() + (capTop + capBottom) / 2};
    const double radius = (capBottom - capTop) / 2;
    double nearest = 1e9;
    for (const auto& segment : view().currentLabel()->subviews()) {
        auto digit = std::dynamic_pointer_cast<ui::ImageView>(segment);
        if (!digit || !digit->image() || digit->isHidden())
            continue;
        const graphics::Image& image = digit->image().image;
        const Rect at = inWindow(*digit);
        for (int y = 0; y < image.pixelHeight(); ++y)
            for (int x = 0; x < image.pixelWidth(); ++x)
                if ((image.pixel(x, y) >> 24) > 0x40)
                    nearest = std::min(nearest, std::hypot(at.minX() + (x + 0.5) / image.scale() - centre.x,
                                                           at.minY() + (y + 0.5) / image.scale() - centre.y));
    }
    EXPECT_GE(nearest - radius, 4) << "hub radius " << radius;
}

INSTANTIATE_TEST_SUITE_P(EveryDeviceClass, DecibelScreenLayoutTest,
                         ::testing::Values("iphone", "iphone6", "iphone6plus", "ipad"));

} // namespace
