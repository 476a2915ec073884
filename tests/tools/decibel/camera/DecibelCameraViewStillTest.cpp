// The camera mode's still on its own: the stamp taken when the screen freezes, the square shown over
// the window, the effect picker's grid and effects that never stack, and replies that come after the
// screen has ended. The screen is given only the parts these operations use.
#include "tools/decibel/camera/DecibelCameraView.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/PhotoEffect.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "common/Dimens.h"
#include "tests/platform/ui/ClockedUiTest.h"
#include "tools/decibel/camera/CameraStillFlow.h"
#include "tools/decibel/camera/CaptureSessionManager.h"

#include <gtest/gtest.h>

struct DecibelCameraViewStillProbe {
    // The parts, the square window with its pages and the capture button, as the screen's layout
    // makes them (the window as wide as the screen).
    static void build(DecibelCameraView& v, const graphics::Rect& window) {
        v.mAlive = std::make_shared<int>(0);
        v.initFlows();
        v.mPages.build(v, window.y());
        v.mCaptureButton = ui::View::create<ui::Button>({0, window.maxY(), 60, 60});
        v.addSubview(v.mCaptureButton);
    }
    static void live(DecibelCameraView& v, int current, int average, int peak, int max) {
        v.mLive = CameraReadouts{current, average, peak, max};
    }
    static std::array<int, 4> stamp(const DecibelCameraView& v) {
        const SonoshotStamp& s = v.mStill->stamp();
        return {s.current, s.average, s.peak, s.max};
    }
    static const std::string& stampTime(const DecibelCameraView& v) { return v.mStill->stamp().timeString; }
    static const std::string& stampDate(const DecibelCameraView& v) { return v.mStill->stamp().dateString; }
    static ui::Label& timeLabel(DecibelCameraView& v) { return v.mPages.time(0); }
    static ui::Label& dateLabel(DecibelCameraView& v) { return v.mPages.date(0); }
    static bool frozen(const DecibelCameraView& v) { return v.mStopUpdateDecibel; }
    static const std::shared_ptr<ui::ImageView>& preview(const DecibelCameraView& v) { return v.mStill->previewView(); }
    static const std::shared_ptr<ui::View>& picker(const DecibelCameraView& v) { return v.mStill->filterPreview(); }
    static const graphics::Image& origin(const DecibelCameraView& v) { return v.mStill->originImage(); }
    static void showSquare(DecibelCameraView& v, const graphics::Image& square) { v.mStill->showSquareStill(square); }
    static void end(DecibelCameraView& v) { v.mAlive.reset(); }
};


namespace {

using StillProbe = DecibelCameraViewStillProbe;

// Four coloured quarters, so that an effect and a crop show.
graphics::Image quarters(double side) {
    auto context = graphics::Context::bitmap({side, side}, 1);
    const graphics::Color colours[] = {graphics::Color::rgb255(220, 40, 40), graphics::Color::rgb255(40, 200, 60),
                                       graphics::Color::rgb255(40, 60, 220), graphics::Color::rgb255(240, 240, 240)};
    for (int i = 0; i < 4; ++i) {
        context.setFillColor(colours[i]);
        context.fillRect({side / 2 * (i % 2), side / 2 * (i / 2), side / 2, side / 2});
    }
    return context.makeImage();
}

class DecibelCameraViewStillTest : public uitest::ClockedUiTest {
protected:
    void SetUp() override {
        ClockedUiTest::SetUp();
        useScreen(ui::Screen({320, 568}, 1));
        mSavedDimens = gDimens;
        gDimens.set("SONOSHOT_IMAGE_SIZE", foundation::Value(300));
        view = std::make_shared<DecibelCameraView>();
        // Only the base view: the screen's own layout is not what these tests look at.
        view->ui::View::initWithFrame({0, 0, 320, 568});
        StillProbe::build(*view, {0, 100, 320, 320});
        window->addSubview(view);
    }
    void TearDown() override {
        view.reset();
        gDimens = mSavedDimens;
        ClockedUiTest::TearDown();
    }
    uint32_t shown(int x, int y) { return StillProbe::preview(*view)->image().image.pixel(x, y); }

    std::shared_ptr<DecibelCameraView> view;
    foundation::Dictionary mSavedDimens;
};

TEST_F(DecibelCameraViewStillTest, FreezingTakesTheTruncatedLevelsAndPageZerosTexts) {
    // The live fields hold levels truncated toward zero: 67.6 dB (shown "68") is 67.
    StillProbe::live(*view, 67, 60, 71, 80);
    StillProbe::timeLabel(*view).setText("Paris, 10:15");
    StillProbe::dateLabel(*view).setText("Thursday, 1 January 2026");
    view->captureStates();
    EXPECT_TRUE(StillProbe::frozen(*view));
    EXPECT_EQ(StillProbe::stamp(*view), (std::array<int, 4>{67, 60, 71, 80}));
    EXPECT_EQ(StillProbe::stampTime(*view), "Paris, 10:15");
    EXPECT_EQ(StillProbe::stampDate(*view), "Thursday, 1 January 2026");
    EXPECT_FALSE(view->captureButton()->isEnabled());
    // The labels changing later does not change the stamp.
    StillProbe::timeLabel(*view).setText("Paris, 10:16");
    EXPECT_EQ(StillProbe::stampTime(*view), "Paris, 10:15");
}

TEST_F(DecibelCameraViewStillTest, TheSquareLiesOverTheWindowUnderThePages) {
    StillProbe::showSquare(*view, quarters(1000));
    auto preview = StillProbe::preview(*view);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->frame(), graphics::Rect(0, 100, 320, 320));
    EXPECT_EQ(StillProbe::origin(*view).size(), (graphics::Size{300, 300}));
    EXPECT_LT(preview->indexInSuperview(), view->scrollView()->indexInSuperview());
    EXPECT_EQ(view->captureButton()->indexInSuperview(), int(view->subviews().size()) - 1);
}

TEST_F(DecibelCameraViewStillTest, EffectsComeFromTheUnfilteredStillAndNeverStack) {
    StillProbe::showSquare(*view, quarters(300));
    auto apply = [&](int index) {
        ui::Button button;
        button.setTag(100 + index);
        view->applyFilter(button);
    };
    const uint32_t original = shown(10, 10);
    apply(0); // MONO
    const uint32_t mono = shown(10, 10);
    EXPECT_NE(mono, original);
    apply(4); // NONE
    EXPECT_EQ(shown(10, 10), original);
    apply(0);
    apply(2); // NOIR after MONO is plain Noir
    auto noir = graphics::applyPhotoEffect(StillProbe::origin(*view), graphics::PhotoEffect::Noir);
    EXPECT_EQ(shown(10, 10), noir.pixel(10, 10));
    // A tag outside the table changes nothing.
    apply(42);
    EXPECT_EQ(shown(10, 10), noir.pixel(10, 10));
}

TEST_F(DecibelCameraViewStillTest, ThePickerTilesTheWindowWithNineThumbnails) {
    StillProbe::showSquare(*view, quarters(300));
    view->openFilter();
    auto picker = StillProbe::picker(*view);
    ASSERT_TRUE(picker);
    std::vector<std::shared_ptr<ui::View>> buttons;
    for (int i = 0; i < 9; ++i) {
        auto button = picker->viewWithTag(100 + i);
        ASSERT_TRUE(button) << i;
        EXPECT_NEAR(button->frame().x(), 320.0 / 3 * (i % 3), 1e-9);
        EXPECT_NEAR(button->frame().y(), 100 + 320.0 / 3 * (i / 3), 1e-9);
        EXPECT_NEAR(button->frame().width(), 320.0 / 3, 1e-9);
    }
    // A tap on the dark area outside the thumbnails closes the picker without a change.
    const uint32_t before = shown(10, 10);
    touch(0, ui::TouchPhase::Began, {160, 40});
    touch(0, ui::TouchPhase::Ended, {160, 40});
    EXPECT_FALSE(StillProbe::picker(*view));
    EXPECT_EQ(shown(10, 10), before);

    // A tap on MONO closes it and applies the effect.
    view->openFilter();
    touch(1, ui::TouchPhase::Began, {50, 150});
    touch(1, ui::TouchPhase::Ended, {50, 150});
    EXPECT_FALSE(StillProbe::picker(*view));
    EXPECT_NE(shown(10, 10), before);
}

TEST_F(DecibelCameraViewStillTest, AStillResultAfterTheScreenHasEndedReachesNothing) {
    view->captureStates();
    StillProbe::end(*view);
    foundation::Notification result{kImageCaptureResult, foundation::Value(false), {}};
    view->captureImageFinished(&result);
    view->captureImageFinished(nullptr);
    // Nothing went live again: the screen was left as it ended.
    EXPECT_TRUE(StillProbe::frozen(*view));
    EXPECT_FALSE(view->captureButton()->isEnabled());
}

} // namespace
