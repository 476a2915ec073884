// The settings switch: its size comes from the mask, code sets it without events, a tap reports once
// when the strip has stopped, and the strip's ends show through the mask.
#include "common/UICustomSwitch.h"
#include "platform/ui/ImageView.h"
#include "common/CS_Extensions.h"
#include "tests/common/SettingsControlFixture.h"
#include "tests/support/Pixels.h"

using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

// Fixture with one switch, created with a 40 by 40 frame at (50, 60) on a white root. Each
// value-changed event appends the switch's state as the handler sees it, so a test can check both
// how many events fired and which state each one reported.
class UICustomSwitchTest : public SettingsControlTest {
protected:
    // The base SetUp runs first because `root` and the clock must exist before the switch is
    // added. The handler reads `toggle` when it fires, so it records the state at event time, not
    // at registration. The closing `frame()` lets layout settle before any test starts.
    void SetUp() override {
        SettingsControlTest::SetUp();
        // The switch's frame takes this size, and the strip's two rest positions are worked out
        // from the difference between this width and the strip's width.
        mask = CS_Extensions::loadImageWithName("settings_switch_mask.png").size();
        strip = CS_Extensions::loadImageWithName("settings_switch.png").size();
        root->setBackgroundColor(graphics::Color::white());
        toggle = ui::View::create<UICustomSwitch>({50, 60, 40, 40});
        root->addSubview(toggle);
        toggle->addTarget(ui::ControlEventValueChanged,
                          [this](ui::Control&) { onAtEvents.push_back(toggle->isOn()); });
        frame();
    }
    // This is the model frame, so it gives where the strip will rest, not where it is drawn during
    // a slide.
    double stripX() const { return toggle->switchView()->frame().x(); }
    Point middle() const { return toggle->frame().center(); }

    Size mask, strip;
    std::shared_ptr<UICustomSwitch> toggle;
    std::vector<bool> onAtEvents; // the state each value-changed event found
};

// The three frames include one that is far too wide and one of zero size. In each case the origin
// is kept and the size becomes the mask's, both at creation and on a later `setFrame`: {5, 6, 300,
// 10} becomes (5, 6, mask.width, mask.height).
TEST_F(UICustomSwitchTest, TakesTheMasksSizeWhateverFrameItIsGiven) {
    // A mask image that failed to load would give a zero size, and then the zero-size frame case
    // would pass without showing anything.
    ASSERT_GT(mask.width, 0);
    for (const Rect& given : {Rect{0, 2, 40, 40}, Rect{5, 6, 300, 10}, Rect{7, 8, 0, 0}}) {
        auto made = ui::View::create<UICustomSwitch>(given);
        EXPECT_EQ(made->frame(), Rect(given.origin, mask));
        made->setFrame({1, 2, 3, 4});
        EXPECT_EQ(made->frame(), Rect(1, 2, mask.width, mask.height));
    }
}

TEST_F(UICustomSwitchTest, StateSetInCodeMovesTheStripAtOnceAndSendsNothing) {
    setSoundEnabled(true);
    // When off, the strip sits left so that its right end lines up with the mask's right edge. A
    // 100-wide strip behind a 40-wide mask would rest at -60.
    const double offX = -(strip.width - mask.width);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_DOUBLE_EQ(stripX(), offX);
    struct Step {
        bool on, useAnimatedForm;
    };
    // The steps alternate, so each one really changes the state. The first two use `setOn` and the
    // last two use `setOnAnimated` with animation turned off.
    for (const Step& step : {Step{true, false}, Step{false, false}, Step{true, true}, Step{false, true}}) {
        if (step.useAnimatedForm)
            toggle->setOnAnimated(step.on, false);
        else
            toggle->setOn(step.on);
        EXPECT_EQ(toggle->isOn(), step.on);
        EXPECT_DOUBLE_EQ(stripX(), step.on ? 0 : offX);
        // The drawn frame already matches the rest position, which shows that no slide was
        // started.
        EXPECT_DOUBLE_EQ(toggle->switchView()->presentationFrame().x(), step.on ? 0 : offX);
    }
    // A full second gives any delayed event or sound time to appear before the test checks that
    // there were none.
    advance(1);
    EXPECT_TRUE(onAtEvents.empty());
    EXPECT_TRUE(soundsPlayed().empty());
}

// The state carries over from the first round, so the round with sound off flips the switch back
// again.
TEST_F(UICustomSwitchTest, ATapReportsOnceWhenTheStripHasStopped) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound);
        setSoundEnabled(sound);
        onAtEvents.clear();
        const size_t soundsBefore = soundsPlayed().size();
        const bool before = toggle->isOn();
        tap(middle());
        // At 0.1 s, `isOn` already gives the new value while the strip is drawn at least one point
        // away from both ends.
        advance(0.1);
        // The state is the new one at once; the strip is on its way; nothing is reported yet.
        EXPECT_EQ(toggle->isOn(), !before);
        const double midway = toggle->switchView()->presentationFrame().x();
        EXPECT_GT(midway, -(strip.width - mask.width) + 1);
        EXPECT_LT(midway, -1);
        EXPECT_TRUE(onAtEvents.empty());
        // By 0.22 s in total the slide has ended. Exactly one event has fired, and the state it
        // saw is the new one.
        advance(0.12);
        EXPECT_EQ(onAtEvents, std::vector<bool>{!before});
        EXPECT_DOUBLE_EQ(toggle->switchView()->presentationFrame().x(), toggle->stripOrigin(!before).x);
        // Sounds are counted from the total before the tap, because the first round's sound stays
        // in the list.
        EXPECT_EQ(soundsPlayed().size() - soundsBefore, sound ? 1u : 0u);
        // Another second passes without a second event, so the tap reports once and does not
        // repeat.
        advance(1);
        EXPECT_EQ(onAtEvents.size(), 1u);
    }
}

TEST_F(UICustomSwitchTest, ShowsItsOnEndOrOffEndThroughThePill) {
    const Rect f = toggle->frame();
    toggle->setOn(true);
    const uint32_t on = pixelAt({f.x() + 8, f.midY()});
    // The low byte is read as blue and bits 16 to 23 as red. The on end must have more than 60
    // levels more blue than red.
    EXPECT_GT(int(on & 0xff), int((on >> 16) & 0xff) + 60) << testsupport::hex(on); // blue
    toggle->setOn(false);
    const uint32_t off = pixelAt({f.maxX() - 8, f.midY()});
    // Eight points in from the right edge, the off end's red byte stays below 100.
    EXPECT_LT(int((off >> 16) & 0xff), 100) << testsupport::hex(off); // dark
    // The corners outside the pill show what lies behind the switch.
    EXPECT_EQ(pixelAt({f.x() + 0.5, f.y() + 0.5}), testsupport::kWhite);
    // The sample points sit half a point inside opposite corners. These lie outside the rounded
    // pill, so the mask leaves them clear.
    EXPECT_EQ(pixelAt({f.maxX() - 0.5, f.maxY() - 0.5}), testsupport::kWhite);
}

} // namespace
