// The help bubbles of the seismometer, the barometer and the altimeter on every device class: each
// readable, pointing at what it explains, covering no control another explains; hiding removes them.

#include <gtest/gtest.h>

#include "common/HoleScreenView.h"
#include "common/TvMultiStateButton.h"
#include "platform/ui/Button.h"
#include "tests/common/HelpBubbleChecks.h"
#include "tests/tools/seismometer/SensorScreenFixture.h"
#include "tools/altimeter/AltimeterViewController.h"
#include "tools/barometer/BarometerViewController.h"
#include "tools/seismometer/SeismometerViewController.h"

namespace {

using graphics::Rect;
using testing_support::ExpectedBubble;

// Each help check runs once for every device class listed here, and SCOPED_TRACE labels any
// failure with the class it came from.
constexpr const char* kDevices[] = {"iphone", "iphone6", "iphone6plus", "ipad"};

// The three sensor controllers share this check through the aliases below; view(), openScreen,
// frame, window and inWindow come from the fixture bases.
template <class Controller> class HelpTest : public SensorScreenTest<Controller> {
protected:
    // The expected bubbles come from a callback, not a fixed list, because the rectangles it reads
    // have their device-specific places only after openScreen; it is called once per device, after
    // the frame.
    void checkHelp(const std::function<std::vector<ExpectedBubble>()>& expected) {
        for (const char* device : kDevices) {
            SCOPED_TRACE(device);
            // The help setting is turned on again before each opening of the screen.
            this->gSettingsHelp(true);
            this->openScreen(device);
            this->view().showHelp();
            this->frame();
            // helpBubbleFaults returns one text per failed check, so an empty vector means every
            // expected bubble passed, and a mismatch prints the faults.
            EXPECT_EQ(testing_support::helpBubbleFaults(*this->window, expected()),
                      std::vector<std::string>{});
            this->view().hideHelp();
            // No view may remain under any tag from 9981 to 9990 after hideHelp; the range is
            // wider than the five tags the seismometer uses, so extra bubbles are caught too.
            for (int tag = 9981; tag <= 9990; ++tag)
                EXPECT_FALSE(this->view().viewWithTag(tag)) << tag;
        }
    }
    void gSettingsHelp(bool on) { gSettings->set(kGeneralShowHelp, foundation::Value(on)); }
    // Frames are converted to window coordinates so they compare with bubbles measured in
    // *this->window.
    Rect at(const ui::View& v) { return this->inWindow(v); }
};

using SeismometerHelpTest = HelpTest<SeismometerViewController>;
using BarometerHelpTest = HelpTest<BarometerViewController>;
using AltimeterHelpTest = HelpTest<AltimeterViewController>;

TEST_F(SeismometerHelpTest, BubblesRead) {
    checkHelp([this] {
        const Rect alarm = at(*view().alarmButton()), info = at(*view().infoButton());
        const Rect hole = at(*view().holeView()), start = at(*view().startStopButton());
        const Rect y = at(*view().axisButtons()[1]);
        // Each entry holds a tag, the point its bubble must aim at, and the control it explains;
        // the hole's bubble aims at the hole's centre with an empty rectangle.
        return std::vector<ExpectedBubble>{{9981, {alarm.midX(), alarm.maxY()}, alarm},
                                           {9982, {info.midX(), info.maxY()}, info},
                                           {9983, {hole.midX(), hole.midY()}, {}},
                                           {9984, {start.midX(), start.minY()}, start},
                                           {9985, {y.midX(), y.minY()}, y}};
    });
}

TEST_F(BarometerHelpTest, BubblesRead) {
    checkHelp([this] {
        const Rect info = at(*view().infoButton()), led = at(*view().ledFrameView());
        // The bubble aims inset above the LED frame's bottom edge, taking the inset from the
        // fourth of the frame's content sizes.
        const double inset = view().ledFrameView()->getContentSizes()[3];
        return std::vector<ExpectedBubble>{{9981, {info.midX(), info.maxY()}, info},
                                           {9982, {led.midX(), led.maxY() - inset}, {}}};
    });
}

TEST_F(AltimeterHelpTest, BubblesRead) {
    checkHelp([this] {
        const Rect info = at(*view().infoButton()), led = at(*view().altimeterLed());
        // The altimeter's bubble aims at the LED's outer bottom edge, and the LED is passed as the
        // control it explains.
        return std::vector<ExpectedBubble>{{9981, {info.midX(), info.maxY()}, info},
                                           {9982, {led.midX(), led.maxY()}, led}};
    });
}

} // namespace
