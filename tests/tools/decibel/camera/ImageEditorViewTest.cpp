// The crop editor: its geometry, zooming by pinch and by the wheel, and what Choose and Cancel do.
#include "tools/decibel/camera/ImageEditorView.h"

#include "platform/graphics/Context.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "common/Dimens.h"
#include "tests/platform/ui/ClockedUiTest.h"

#include <gtest/gtest.h>

namespace {

// A photo whose left half is red and right half blue, in 10-unit bands down its height.
graphics::Image photo(int w, int h) {
    auto context = graphics::Context::bitmap({double(w), double(h)}, 1);
    context.setFillColor(graphics::Color::rgb255(255, 0, 0));
    context.fillRect({0, 0, w / 2.0, double(h)});
    context.setFillColor(graphics::Color::rgb255(0, 0, 255));
    context.fillRect({w / 2.0, 0, w / 2.0, double(h)});
    return context.makeImage();
}

class ImageEditorViewTest : public uitest::ClockedUiTest {
protected:
    void SetUp() override {
        ClockedUiTest::SetUp();
        useScreen(ui::Screen({320, 568}, 1));
        mSavedDimens = gDimens;
        gDimens.set("SONOSHOT_SHARE_BUTTON_CANCEL_HEIGHT", foundation::Value(44));
        gDimens.set("SONOSHOT_SHARE_BUTTON_CANCEL_FONT_SIZE", foundation::Value(18));
    }
    void TearDown() override {
        gDimens = mSavedDimens;
        ClockedUiTest::TearDown();
    }
    foundation::Dictionary mSavedDimens;
    std::shared_ptr<ImageEditorView> open(int w, int h) {
        auto editor = ImageEditorView::initWithFrameAndImage({0, 0, 320, 568}, photo(w, h));
        window->addSubview(editor);
        editor->setImagePickedHandler([this](const graphics::Image& square) { picked.push_back(square); });
        editor->setCancelHandler([this] { ++cancels; });
        stepTo(now);
        return editor;
    }
    void tap(const ui::View& view) {
        auto p = view.convertPointToView({view.bounds().width() / 2, view.bounds().height() / 2}, nullptr);
        touch(0, ui::TouchPhase::Began, p);
        touch(0, ui::TouchPhase::Ended, p);
    }
    std::vector<graphics::Image> picked;
    int cancels = 0;
};

TEST_F(ImageEditorViewTest, ThePhotoFillsTheSquareCentred) {
    auto editor = open(1000, 2000);
    auto scroll = editor->scrollView();
    // The 320-point crop square sits vertically centred on the 568-point screen: (568 − 320) / 2 =
    // 124.
    EXPECT_EQ(scroll->frame(), graphics::Rect(0, 124, 320, 320));
    // The 1000×2000 photo is fitted to the square's width, so 1000 × 0.32 = 320 and 2000 × 0.32 =
    // 640.
    EXPECT_EQ(editor->imageView()->frame().size, (graphics::Size{320, 640}));
    // Scrolling 160 points, half of 640 − 320, puts the middle of the photo in the square.
    EXPECT_EQ(scroll->contentOffset(), (graphics::Point{0, 160}));
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
    // At the largest zoom, one photo pixel maps to one screen point: 1000 / 320 = 3.125.
    EXPECT_DOUBLE_EQ(scroll->maximumZoomScale(), 1000.0 / 320);
    // Without clipping, the photo stays visible outside the square, under the darkened bands.
    EXPECT_FALSE(scroll->clipsToBounds());
    // The bands above and below are darkened, the photo still shows through them.
    uint32_t band = pixelAt(60, 100);
    // The point (60, 100) lies above the square at y = 124 and on the red half, so its red channel
    // is dimmed but not gone.
    EXPECT_GT((band >> 16) & 0xff, 0x60u);
    EXPECT_LT((band >> 16) & 0xff, 0x90u);
    // The point (60, 200) lies inside the square, where the red shows at full strength.
    EXPECT_EQ(pixelAt(60, 200) & 0xffffff, 0xff0000u);
}

TEST_F(ImageEditorViewTest, TheWheelWithCtrlAndTwoFingersZoomWithinTheLimits) {
    auto editor = open(1000, 2000);
    auto scroll = editor->scrollView();
    // One wheel step of 1.5 scales 320×640 content to 480×960.
    ASSERT_TRUE(window->zoomWheel({160, 284}, 1.5));
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1.5);
    EXPECT_EQ(scroll->contentSize(), (graphics::Size{480, 960}));
    // Ten more steps would reach 1.5^11, far past 3.125, so the scale stops at the maximum.
    for (int i = 0; i < 10; ++i)
        window->zoomWheel({160, 284}, 1.5);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), scroll->maximumZoomScale());
    // The offset stays inside the zoomed content.
    EXPECT_LE(scroll->contentOffset().x, scroll->contentSize().width - 320);

    // Two fingers moving together zoom back out, never below 1.
    touch(1, ui::TouchPhase::Began, {100, 284});
    // The fingers start 120 points apart and end 40 apart, a pinch of one third, taking 3.125 down
    // to about 1.04.
    touch(2, ui::TouchPhase::Began, {220, 284});
    touch(1, ui::TouchPhase::Moved, {140, 284});
    touch(2, ui::TouchPhase::Moved, {180, 284});
    touch(1, ui::TouchPhase::Ended, {140, 284});
    touch(2, ui::TouchPhase::Ended, {180, 284});
    EXPECT_NEAR(scroll->zoomScale(), scroll->maximumZoomScale() / 3, 1e-9);
    // A factor of 0.01 would reach about 0.01, but the zoom is held at its minimum of 1.
    window->zoomWheel({160, 284}, 0.01);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
}

TEST_F(ImageEditorViewTest, ChooseHandsOverTheSquareUnderTheWindowAndCloses) {
    auto editor = open(1000, 2000);
    // Pan the photo to its left edge region: the square is the top of the red and blue photo.
    editor->scrollView()->setContentOffset({0, 0});
    // Both buttons are disabled at once, so the second tap below reaches no handler.
    tap(*editor->chooseButton());
    EXPECT_FALSE(editor->chooseButton()->isEnabled());
    EXPECT_FALSE(editor->cancelButton()->isEnabled());
    // A second tap does nothing.
    tap(*editor->chooseButton());
    // The picked square is counted only after the clock moves 0.1 seconds.
    advance(0.1);
    ASSERT_EQ(picked.size(), 1u);
    // At the offset (0, 0), the square covers the full photo width at the top, 1000 pixels a side,
    // with red on the left and blue on the right.
    EXPECT_EQ(picked[0].pixelWidth(), 1000);
    EXPECT_EQ(picked[0].pixelHeight(), 1000);
    EXPECT_EQ(picked[0].pixel(10, 10) & 0xffffff, 0xff0000u);
    EXPECT_EQ(picked[0].pixel(990, 10) & 0xffffff, 0x0000ffu);
    EXPECT_EQ(cancels, 0);
    advance(0.6);
    // By 0.7 seconds after the tap, the editor has left the window.
    EXPECT_FALSE(editor->superview());
}

TEST_F(ImageEditorViewTest, CancelHandsNothingOverAndTellsTheCameraMode) {
    auto editor = open(800, 600);
    // Unlike Choose, Cancel calls its handler right away, before any time passes.
    tap(*editor->cancelButton());
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(editor->cancelButton()->isEnabled());
    tap(*editor->cancelButton());
    advance(0.6);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(picked.empty());
    EXPECT_FALSE(editor->superview());
}

TEST_F(ImageEditorViewTest, APhotoSmallerThanTheSquareCropsToItself) {
    auto editor = open(100, 80);
    // This photo yields no more zoom than 1, and a crop at scale 1 is a square no wider than its
    // 80-pixel height.
    EXPECT_DOUBLE_EQ(editor->scrollView()->maximumZoomScale(), 1);
    auto square = editor->cropImage(editor->scrollView()->contentOffset(), 1);
    ASSERT_TRUE(square);
    EXPECT_LE(square.pixelWidth(), 80);
    EXPECT_EQ(square.pixelWidth(), square.pixelHeight());
}

} // namespace
