// The settings slider and its drawn track, with the real slider strip (nine columns of 10 points:
// ends of 10, bodies of 20, a thumb of 30, all 30 points high).
#include "common/UICustomSlider.h"
#include "platform/ui/Renderer.h"
#include "common/UISliderTrackView.h"
#include "tests/common/PopupKitFixture.h"
#include "tests/support/Pixels.h"

using graphics::Point;
using graphics::Rect;

namespace {

class UICustomSliderTest : public PopupKitTest {
protected:
    std::shared_ptr<UICustomSlider> add(const Rect& at, bool hideIcons, double minimum, double maximum) {
        auto slider = UICustomSlider::create(at, hideIcons);
        slider->setMinimumValue(minimum);
        slider->setMaximumValue(maximum);
        root->addSubview(slider);
        frame();
        return slider;
    }
    // Blue of the filled track or the grey of the empty one, at a point of the window.
    bool filledAt(Point p) {
        const uint32_t c = pixelAt(p);
        return (c & 0xff) > ((c >> 16) & 0xff) + 60;
    }
};

TEST_F(UICustomSliderTest, TrackPiecesFollowTheValueAndTheBodiesVanishAtTheEnds) {
    auto slider = add({0, 100, 200, 40}, true, 0, 10);
    auto track = slider->trackView();
    ASSERT_EQ(track->frame(), Rect(0, 5, 200, 30)); // the whole width, centred in the slider
    struct Case {
        double f;
        Rect minBody, maxBody;
    };
    for (const Case& c :
         {Case{0, {20, 0, 0, 30}, {20, 0, 160, 30}}, Case{0.25, {20, 0, 40, 30}, {60, 0, 120, 30}},
          Case{1, {20, 0, 160, 30}, {180, 0, 0, 30}}}) {
        SCOPED_TRACE(c.f);
        const UISliderTrackView::Layout layout = track->layoutForFraction(c.f);
        EXPECT_EQ(layout.minHead, Rect(10, 0, 10, 30));
        EXPECT_EQ(layout.minBody, c.minBody);
        EXPECT_EQ(layout.maxBody, c.maxBody);
        EXPECT_EQ(layout.maxHead, Rect(180, 0, 10, 30));
    }
    // Drawn: at the minimum the track right of the thumb is empty all along, at the maximum the track
    // left of the thumb is filled all along.
    slider->setValue(0);
    for (double x : {40.0, 100.0, 175.0})
        EXPECT_FALSE(filledAt({x, 120})) << x;
    slider->setValue(10);
    for (double x : {25.0, 100.0, 160.0})
        EXPECT_TRUE(filledAt({x, 120})) << x;
}

TEST_F(UICustomSliderTest, TheThumbIsTheStripsMiddleAndTheToolkitTrackIsClear) {
    auto slider = add({0, 100, 200, 40}, true, 0, 1);
    EXPECT_EQ(slider->currentThumbImage().size(), (graphics::Size{30, 30}));
    EXPECT_EQ(slider->currentMinimumTrackImage().size(), (graphics::Size{10, 10}));
    EXPECT_EQ(slider->currentMinimumTrackImage().image.pixel(5, 5), 0u);
    EXPECT_FALSE(slider->minimumValueImage());
}

TEST_F(UICustomSliderTest, HidingTheIconsWidensTheTrack) {
    auto plain = add({0, 100, 300, 40}, true, 0, 1);
    auto withIcons = add({0, 200, 300, 40}, false, 0, 1);
    EXPECT_TRUE(withIcons->minimumValueImage());
    EXPECT_TRUE(withIcons->maximumValueImage());
    EXPECT_EQ(plain->trackView()->frame().width(), 300);
    EXPECT_LT(withIcons->trackView()->frame().width(), 300 - withIcons->minimumValueImage().size().width -
                                                           withIcons->maximumValueImage().size().width + 1);
    EXPECT_GT(withIcons->trackView()->frame().x(), withIcons->minimumValueImage().size().width - 1);
}

TEST_F(UICustomSliderTest, DraggingRedrawsTheTrackAsTheValueChanges) {
    auto slider = add({0, 100, 200, 40}, true, 2, 10);
    slider->setValue(2);
    EXPECT_FALSE(filledAt({100, 120}));
    ++mFinger;
    press({15, 120}, ui::TouchPhase::Began);
    press({120, 120}, ui::TouchPhase::Moved);
    press({185, 120}, ui::TouchPhase::Moved);
    press({185, 120}, ui::TouchPhase::Ended);
    EXPECT_GT(slider->value(), 9);
    EXPECT_TRUE(filledAt({100, 120}));
}

TEST_F(UICustomSliderTest, ARangeOfNoWidthAndATrackOutsideASliderDrawSafely) {
    auto slider = add({0, 100, 200, 40}, true, 5, 5);
    EXPECT_FALSE(filledAt({100, 120})); // drawn as at the minimum
    auto alone = ui::View::create<UISliderTrackView>({0, 0, 100, 30});
    const graphics::Image drawn = ui::Renderer::renderContent(*alone, 2);
    for (int x = 0; x < drawn.pixelWidth(); x += 7)
        EXPECT_EQ(drawn.pixel(x, 30), 0u) << x;
}

} // namespace
