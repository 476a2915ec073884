// The numeric keypad with a key image of known size (41 x 31 points with its marker border, so keys
// of 39 x 29 points) in a keypad of 320 x 260 points whose panel leaves 20 points above and 10 below.
#include "common/NumpadView.h"
#include "platform/foundation/Files.h"
#include "platform/ui/Button.h"
#include "tests/common/SettingsControlFixture.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestSupport.h"

using graphics::Point;
using graphics::Rect;

namespace {

struct NumpadRecorder : NumpadViewDelegate {
    std::vector<std::string> keys;
    int closed = 0;
    void numpadKeycode(NumpadView&, const std::string& keycode) override { keys.push_back(keycode); }
    void numpadDidClosed() override { ++closed; }
};

class NumpadViewTest : public SettingsControlTest {
protected:
    void SetUp() override {
        SettingsControlTest::SetUp(); // a phone, 375 x 667 points
        // A plain key with its marker border: 82 x 62 pixels at 2 pixels a point.
        std::vector<std::vector<uint32_t>> key(62, std::vector<uint32_t>(82, 0xff303030u));
        for (int x = 0; x < 82; ++x)
            key[0][size_t(x)] = key[61][size_t(x)] = 0;
        for (auto& row : key)
            row[0] = row[81] = 0;
        for (int i = 10; i < 20; ++i)
            key[0][size_t(i)] = key[size_t(i)][0] = testsupport::kBlack;
        ASSERT_TRUE(
            testsupport::imageFromPixels(key, 2).writePNG(mBundle.file("button_keyboard_ninepatch_2x.png")));
        foundation::Paths::setBundleOverride(mBundle.path());
    }
    std::shared_ptr<NumpadView> make(int mode) {
        auto pad = NumpadView::create(mode, Rect(0, 0, 320, 260), 20, 10);
        pad->setDelegate(recorder);
        root->addSubview(pad);
        frame();
        return pad;
    }
    // Shows the keypad from below and lets it arrive; its top is then 667 - 260 = 407.
    std::shared_ptr<NumpadView> shown(int mode) {
        auto pad = make(mode);
        EXPECT_TRUE(pad->show());
        advance(0.4);
        return pad;
    }
    void touchDown(Point p) {
        ++mFinger;
        press(p, ui::TouchPhase::Began);
    }

    testing_support::TempDir mBundle;
    std::shared_ptr<NumpadRecorder> recorder = std::make_shared<NumpadRecorder>();
};

struct KeyPlace {
    const char* title;
    Rect frame;
    int tag;
};

TEST_F(NumpadViewTest, KeysAreLaidOutOnTheGridOfTheMode) {
    const std::vector<KeyPlace> threeColumns = {
        {"1", {51, 34, 39, 29}, 0},    {"2", {140, 34, 39, 29}, 10},     {"C", {229, 34, 39, 72}, 20},
        {"3", {51, 77, 39, 29}, 1},    {"4", {140, 77, 39, 29}, 11},     {"5", {51, 120, 39, 29}, 2},
        {"6", {140, 120, 39, 29}, 12}, {"Done", {229, 120, 39, 72}, 22}, {"7", {51, 163, 39, 29}, 3},
        {"8", {140, 163, 39, 29}, 13}, {"9", {51, 206, 39, 29}, 4},      {"0", {140, 206, 128, 29}, 14},
    };
    const std::vector<KeyPlace> fourColumns = {
        {"1", {49, 42, 39, 29}, 0},    {"2", {110, 42, 39, 29}, 10},     {"3", {171, 42, 39, 29}, 20},
        {"C", {232, 42, 39, 80}, 30},  {"4", {49, 93, 39, 29}, 1},       {"5", {110, 93, 39, 29}, 11},
        {"6", {171, 93, 39, 29}, 21},  {"7", {49, 144, 39, 29}, 2},      {"8", {110, 144, 39, 29}, 12},
        {"9", {171, 144, 39, 29}, 22}, {"Done", {232, 144, 39, 80}, 32}, {"0", {49, 195, 100, 29}, 3},
        {".", {171, 195, 39, 29}, 23},
    };
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        auto pad = make(mode);
        EXPECT_EQ(pad->clientFrame(), Rect(0, 20, 320, 230));
        EXPECT_TRUE(pad->isHidden());
        const auto& expected = mode == 0 ? threeColumns : fourColumns;
        ASSERT_EQ(pad->subviews().size(), expected.size());
        for (const KeyPlace& place : expected) {
            std::shared_ptr<ui::Button> key;
            for (const auto& view : pad->subviews())
                if (view->tag() == place.tag)
                    key = std::dynamic_pointer_cast<ui::Button>(view);
            ASSERT_TRUE(key) << place.title;
            EXPECT_EQ(key->titleForState(ui::ControlStateNormal), place.title);
            EXPECT_EQ(key->frame(), place.frame) << place.title;
        }
        pad->removeFromSuperview();
    }
}

TEST_F(NumpadViewTest, EveryPartOfAKeyReportsItsTitleOnTouchDown) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        auto pad = shown(mode);
        ASSERT_EQ(pad->frame().y(), 407);
        recorder->keys.clear();
        std::vector<std::string> expected;
        for (const auto& view : pad->subviews()) {
            auto key = std::dynamic_pointer_cast<ui::Button>(view);
            const Rect f = key->frame().offsetBy(0, 407);
            // Near two opposite corners: the far part of a double key covers the empty place.
            for (Point p : {Point{f.x() + 2, f.y() + 2}, Point{f.maxX() - 2, f.maxY() - 2}}) {
                touchDown(p);
                expected.push_back(key->titleForState(ui::ControlStateNormal));
                EXPECT_EQ(recorder->keys, expected); // before the finger lifts
                press(p, ui::TouchPhase::Ended);
            }
        }
        EXPECT_EQ(recorder->keys, expected);
        pad->removeFromSuperview();
    }
}

TEST_F(NumpadViewTest, MarginTapsReportDoneAndTapsBetweenKeysNothing) {
    auto pad = shown(1);
    touchDown({160, 407 + 5});   // above the panel
    touchDown({160, 407 + 255}); // below it
    touchDown({100, 407 + 50});  // on the panel between "1" and "2"
    touchDown({160, 407 + 38});  // on the panel above the first row
    EXPECT_EQ(recorder->keys, (std::vector<std::string>{"Done", "Done"}));
}

TEST_F(NumpadViewTest, APressCountsEvenWhenTheFingerLeavesTheKeyAndBeepsWhenSoundsAreOn) {
    setSoundEnabled(true);
    auto pad = shown(0);                      // the sound choice is read when the keypad is made
    foundation::Paths::setBundleOverride(""); // the sounds are the real bundle's
    press({51 + 10, 407 + 34 + 10}, ui::TouchPhase::Began);
    press({300, 407 + 240}, ui::TouchPhase::Moved);
    press({300, 407 + 240}, ui::TouchPhase::Ended);
    EXPECT_EQ(recorder->keys, std::vector<std::string>{"1"});
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"beep.wav"});
    setSoundEnabled(false);
    tap({140 + 10, 407 + 34 + 10});
    EXPECT_EQ(soundsPlayed().size(), 2u);
}

TEST_F(NumpadViewTest, ShowAndHideRefuseWhileSlidingOrAlreadyThere) {
    auto pad = make(1);
    EXPECT_FALSE(pad->hide()); // already hidden
    EXPECT_TRUE(pad->show());
    EXPECT_TRUE(pad->isAnimating());
    EXPECT_FALSE(pad->show());
    EXPECT_FALSE(pad->hide());
    advance(0.35);
    EXPECT_FALSE(pad->isAnimating());
    EXPECT_EQ(pad->frame().maxY(), root->bounds().height()); // its bottom on its superview's bottom
    EXPECT_FALSE(pad->show());                               // already shown
    EXPECT_EQ(recorder->closed, 0);

    EXPECT_TRUE(pad->hide());
    EXPECT_FALSE(pad->hide());
    EXPECT_FALSE(pad->show());
    advance(0.3);
    EXPECT_FALSE(pad->isHidden());
    EXPECT_EQ(recorder->closed, 0); // still sliding out
    advance(0.2);
    EXPECT_TRUE(pad->isHidden());
    EXPECT_EQ(recorder->closed, 1);
    EXPECT_EQ(pad->frame().y(), root->bounds().height());

    // From the left it ends at x = 0, and slides back out to the left.
    pad->setTransitionDirection(1);
    EXPECT_TRUE(pad->show());
    advance(0.35);
    EXPECT_EQ(pad->frame().x(), 0);
    EXPECT_TRUE(pad->hide());
    advance(0.5);
    EXPECT_EQ(pad->frame().x(), -320);
    EXPECT_EQ(recorder->closed, 2);
}

TEST_F(NumpadViewTest, DrawsADarkPanelAndLeavesItsMarginsClear) {
    root->setBackgroundColor(graphics::Color::white());
    auto pad = shown(1);
    EXPECT_EQ(pixelAt({300, 407 + 10}), testsupport::kWhite);
    const uint32_t panel = pixelAt({5, 407 + 100});
    EXPECT_TRUE(testsupport::near(panel, 0xff383838u, 3))
        << testsupport::hex(panel); // black at 0.78 over white
}

} // namespace
