// The flashlight's screen on every device class: steady light under the strip's middle at the start,
// the knob at the stored brightness and held to its arc, the switch lighting the simulated torch, the
// SOS key and the strip's choices, and the Morse panel's read-out.
#include <map>

#include <gtest/gtest.h>

#include "platform/device/SimulatedTorchBackend.h"
#include "platform/device/TorchManager.h"
#include "platform/media/BeatOutput.h"
#include "platform/media/ClockedBeatOutput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "common/TooltipView.h"
#include "tests/tools/ToolScreenFixture.h"
#include "tools/flashlight/BrightnessKnob.h"
#include "tools/flashlight/FlashlightViewController.h"
#include "tools/flashlight/MorseReadoutView.h"

namespace {

TEST(BrightnessKnob, ArcStopsAndCrossings) {
    using namespace brightness_knob;
    EXPECT_DOUBLE_EQ(angleForBrightness(1), 60);
    EXPECT_DOUBLE_EQ(angleForBrightness(0), 300);
    EXPECT_DOUBLE_EQ(angleForBrightness(0.5), 0);
    EXPECT_DOUBLE_EQ(angleForBrightness(7), 60);
    EXPECT_DOUBLE_EQ(angleForBrightness(-1), 300);
    EXPECT_DOUBLE_EQ(brightnessForAngle(30), 0.75);
    EXPECT_DOUBLE_EQ(brightnessForAngle(330), 0.25);
    // Past a stop the knob stays at it, however far the turn, and across the top it goes on.
    EXPECT_DOUBLE_EQ(turned(50, 20), 60);
    EXPECT_DOUBLE_EQ(turned(310, -170), 300);
    EXPECT_DOUBLE_EQ(turned(55, 200), 60);
    EXPECT_DOUBLE_EQ(turned(350, 20), 10);
    EXPECT_DOUBLE_EQ(turned(10, -20), 350);
}

class FlashlightScreenTest : public ToolScreenTest<FlashlightViewController>,
                             public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        ToolScreenTest::SetUp();
        media::BeatOutput::setShared(std::make_shared<media::ClockedBeatOutput>(48000));
        mBackend = std::make_shared<device::SimulatedTorchBackend>();
        device::TorchManager::setShared(std::make_shared<device::TorchManager>(mBackend));
    }
    void releaseFacilities() override {
        MorseCode::destroyInstance();
        device::TorchManager::setShared(nullptr);
        media::BeatOutput::setShared(nullptr);
    }
    std::shared_ptr<device::SimulatedTorchBackend> mBackend;
};

TEST_P(FlashlightScreenTest, StartsDarkOnSteadyLightWithTheControlsOnScreen) {
    gSettings->set(kSettingFlashlightBrightness, 0.25);
    openScreen(GetParam());
    auto& v = view();
    EXPECT_EQ(v.strip().strobeUnderMiddle(v.headView()->frame().minX()), 0);
    EXPECT_DOUBLE_EQ(v.knobDegrees(), 330);
    const graphics::Rect screen = root->bounds();
    for (const ui::View* control : {(const ui::View*)v.knobBackground().get(), (const ui::View*)v.switchButton().get(),
                                    (const ui::View*)v.infoButton().get(), (const ui::View*)v.sosButton().get()}) {
        const auto r = inWindow(*control);
        EXPECT_TRUE(r.minX() >= 0 && r.maxX() <= screen.maxX() + 0.5 && r.minY() >= 0 && r.maxY() <= screen.maxY() + 0.5)
            << GetParam();
    }
    EXPECT_FALSE(inWindow(*v.knobBackground()).intersects(inWindow(*v.switchButton())));
    EXPECT_EQ(mBackend->step(), 0);
}

TEST_P(FlashlightScreenTest, SwitchSOSAndStripDriveTheTorch) {
    gSettings->set(kSettingFlashlightBrightness, 0.5);
    openScreen(GetParam());
    auto& v = view();
    tapOn(*v.switchButton());
    EXPECT_TRUE(v.light()->torchOn());
    EXPECT_EQ(mBackend->step(), 50);
    EXPECT_TRUE(v.statusLedOn());
    advance(0.3);
    EXPECT_NEAR(v.switchButton()->frame().minY(), v.switchOnY(), 0.5);

    tapOn(*v.sosButton());
    EXPECT_EQ(v.light()->strobe(), -2);
    EXPECT_TRUE(v.light()->morse()->isTransmitting());
    advance(0.5);
    EXPECT_EQ(v.strip().strobeUnderMiddle(v.headView()->frame().minX()), -2);

    // A strobe rate chosen on the strip with the light on strobes at once.
    v.chooseStrobe(4);
    EXPECT_TRUE(v.light()->isStrobing());
    EXPECT_FALSE(v.light()->morse()->isTransmitting());
    v.pause();
    EXPECT_EQ(mBackend->step(), 0);
    v.resume();
    EXPECT_TRUE(v.light()->isStrobing());

    // Morse: the panel opens and the light goes off; the read-out follows the message.
    v.chooseStrobe(-1);
    advance(0.5);
    EXPECT_FALSE(v.light()->torchOn());
    EXPECT_NEAR(v.bodyView()->frame().minY(), v.morseOffset(), 0.5);
    v.messageField()->setText("sos");
    v.textViewDidChange(*v.messageField());
    EXPECT_EQ(v.morseCodeView()->text(), "... --- ... ");
    EXPECT_TRUE(v.transmitButton()->isEnabled());

    // Transmitting: the message and its code are lit up to what has been sent, and light again after.
    gSettings->set(kSettingFlashlightMorseTransmissionSpeed, 20);
    v.onToggleTransmit();
    EXPECT_TRUE(v.light()->morse()->isTransmitting());
    advance(0.05);
    EXPECT_EQ(v.morseTextView()->litCount(), 1);
    EXPECT_EQ(v.morseCodeView()->litCount(), 1);
    advance(0.5); // the second letter has begun
    EXPECT_EQ(v.morseTextView()->litCount(), 2);
    v.onToggleTransmit();
    EXPECT_FALSE(v.light()->morse()->isTransmitting());
    EXPECT_EQ(v.morseCodeView()->litCount(), -1);
}

TEST_P(FlashlightScreenTest, SlidingTheSwitchOnStrobesAndLeavesTheBodyAndTheStripWhereTheyAre) {
    openScreen(GetParam());
    auto& v = view();
    v.chooseStrobe(8);
    advance(0.3);
    const double bodyY = v.bodyView()->frame().minY();
    const double stripX = v.headView()->frame().minX();
    const double travel = v.switchOffY() - v.switchOnY();
    const graphics::Rect knob = inWindow(*v.switchButton());
    // A slow slide up the whole travel, over the body the switch sits on.
    ++mFinger;
    const graphics::Point from{knob.midX(), knob.midY()};
    press(from, ui::TouchPhase::Began);
    for (int i = 1; i <= 10; ++i) {
        mClock->advanceBy(0.03);
        press({from.x, from.y - i * travel / 10}, ui::TouchPhase::Moved);
    }
    press({from.x, from.y - travel}, ui::TouchPhase::Ended);
    advance(0.5);
    EXPECT_TRUE(v.light()->torchOn());
    EXPECT_EQ(v.light()->strobe(), 8);
    EXPECT_TRUE(v.light()->isStrobing());
    EXPECT_NEAR(v.bodyView()->frame().minY(), bodyY, 0.5);
    EXPECT_NEAR(v.headView()->frame().minX(), stripX, 0.5);
    EXPECT_NEAR(v.switchButton()->frame().minY(), v.switchOnY(), 0.5);
}

TEST_P(FlashlightScreenTest, AMessageOfSeveralLinesIsTypedPastedAndSentLetterByLetter) {
    openScreen(GetParam());
    auto& v = view();
    v.chooseStrobe(-1);
    advance(0.5);
    const auto& field = v.messageField();
    EXPECT_FALSE(v.messagePlaceholder()->isHidden());
    tapOn(*field);
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(v.messagePlaceholder()->isHidden());
    window->insertText("a");
    window->insertText("b");
    // Return only gives up the keyboard; a line break pasted stays in the message.
    window->keyDown(ui::Key::Return, 0);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(field->text(), "ab");
    tapOn(*field);
    window->insertText("\ncd");
    EXPECT_EQ(field->text(), "ab\ncd");
    // The line break has no code: the letters on both lines follow one another as in one word.
    EXPECT_EQ(v.morseCodeView()->text(), ".- -... -.-. -.. ");
    EXPECT_TRUE(v.transmitButton()->isEnabled());
    // The keyboard's double-space full stop in place of one character is refused, other changes not.
    EXPECT_FALSE(v.textViewShouldChangeTextInRange(*field, {2, 1}, ". "));
    EXPECT_TRUE(v.textViewShouldChangeTextInRange(*field, {2, 0}, ". "));
    window->keyDown(ui::Key::Return, 0);

    // At 20 words a minute (60 ms a unit) the letters begin at 0, 0.48, 1.2 and 2.04 s; the message is
    // lit up to the letter being sent, the line break with the letter after it.
    gSettings->set(kSettingFlashlightMorseTransmissionSpeed, 20);
    v.onToggleTransmit();
    ASSERT_TRUE(v.light()->morse()->isTransmitting());
    EXPECT_TRUE(field->isHidden());
    EXPECT_EQ(v.morseTextView()->text(), "ab\ncd");
    // Sent so far: bright on the first line, dim on the second.
    const graphics::Rect text = inWindow(*v.morseTextView());
    const double line = v.morseTextView()->font().lineHeight();
    auto blueOf = [this](graphics::Point p) {
        int most = 0;
        for (int dx = 0; dx < 40; ++dx)
            most = std::max(most, int(pixelAt({p.x + dx, p.y}) & 0xff));
        return most;
    };
    const double left = text.minX() + ui::TextView::kTextInsetX;
    const double top = text.minY() + ui::TextView::kTextInsetY;
    const std::pair<double, int> lit[] = {{0.03, 1}, {0.5, 2}, {1.23, 4}, {2.07, 5}};
    double at = 0;
    for (const auto& [time, count] : lit) {
        advance(time - at);
        at = time;
        EXPECT_EQ(v.morseTextView()->litCount(), count) << time;
        if (count == 2) {
            EXPECT_GT(blueOf({left, top + line / 2}), 150);
            const int second = blueOf({left, top + line * 1.5});
            EXPECT_GT(second, 40);
            EXPECT_LT(second, 120);
            window->render();
            const std::string file = std::string(METROVA_TEST_BINARY_DIR) + "/flashlight-morse-" + GetParam() + ".png";
            EXPECT_TRUE(window->snapshot().writePNG(file)) << file;
        }
    }
    advance(1);
    EXPECT_FALSE(v.light()->morse()->isTransmitting());
    EXPECT_FALSE(field->isHidden());
    EXPECT_EQ(field->text(), "ab\ncd");
}

// The five help bubbles inside the window, and the ones beside the body moving with it; the picture is
// written to the build folder (flashlight-help-<device>.png) for a person to look at.
TEST_P(FlashlightScreenTest, HelpBubblesLieInsideTheWindowAndFollowTheBody) {
    gSettings->set(kGeneralShowHelp, foundation::Value(true));
    openScreen(GetParam());
    auto& v = view();
    const graphics::Rect screen = root->bounds().insetBy(-0.5, -0.5);
    std::map<int, graphics::Rect> before;
    for (int tag = 9981; tag <= 9985; ++tag) {
        auto bubble = std::dynamic_pointer_cast<TooltipView>(root->viewWithTag(tag));
        ASSERT_TRUE(bubble) << tag;
        const graphics::Rect r = inWindow(*bubble);
        EXPECT_TRUE(screen.contains(r.origin) && screen.contains({r.maxX(), r.maxY()})) << tag << " on " << GetParam();
        before[tag] = r;
    }
    window->render();
    const std::string file = std::string(METROVA_TEST_BINARY_DIR) + "/flashlight-help-" + GetParam() + ".png";
    EXPECT_TRUE(window->snapshot().writePNG(file)) << file;
    v.openMorseMode(true, 0.25);
    advance(0.5);
    const double moved = v.bodyView()->frame().minY() - v.headView()->frame().maxY();
    ASSERT_GT(moved, 10);
    // The knob's bubble went down with the body, where the knob is still whole on the screen; those of
    // controls pushed out of the window went.
    if (auto knob = root->viewWithTag(9985))
        EXPECT_NEAR(inWindow(*knob).minY(), before[9985].minY() + moved, 1);
    else
        EXPECT_GT(inWindow(*v.knobBackground()).maxY(), root->bounds().height());
    for (int tag = 9982; tag <= 9985; ++tag)
        if (auto bubble = root->viewWithTag(tag)) {
            const graphics::Rect r = inWindow(*bubble);
            EXPECT_TRUE(screen.contains(r.origin) && screen.contains({r.maxX(), r.maxY()})) << tag;
        }
    EXPECT_FALSE(root->viewWithTag(9982));
    // The strip's bubble would cover the open panel's message: it shows again once the panel closes.
    EXPECT_FALSE(root->viewWithTag(9981));
    v.openMorseMode(false, 0.25);
    advance(0.5);
    EXPECT_TRUE(root->viewWithTag(9981));
}

INSTANTIATE_TEST_SUITE_P(Devices, FlashlightScreenTest, ::testing::Values("iphone", "iphone6", "iphone6plus", "ipad"));

} // namespace
