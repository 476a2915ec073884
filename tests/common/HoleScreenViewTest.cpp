/*
 * Tests the hole screen views: a bezel image over an inset glass highlight, with the dotted and
 * LED kinds adding a dot background. order() names each subview from back to front, so the tests
 * can check where content lands relative to dots, glass and bezel for each kind and each insertion
 * call. Other tests cover the frames derived from the bezel's content insets, the layout after a
 * resize, turning glass or dots off, a bezel image that fails to load, and a rendered frame read
 * back pixel by pixel.
 */
#include "tests/common/PopupKitFixture.h"

#include "platform/ui/Label.h"
#include "common/HoleScreenView.h"
#include "common/NinePatchImageView.h"

using graphics::Rect;

namespace {

class HoleScreenViewTest : public PopupKitTest {
protected:
    // The subviews from back to front, named.
    template <class Screen> std::vector<std::string> order(const Screen& screen, const ui::View* content) {
        std::vector<std::string> names;
        // Any subview that is not the content, the bezel or the glass is named dots.
        for (const auto& view : screen.subviews()) {
            if (view.get() == content)
                names.push_back("content");
            else if (view == screen.frameView())
                names.push_back("bezel");
            else if (view == screen.lightEffectView())
                names.push_back("glass");
            else
                names.push_back("dots");
        }
        return names;
    }
    using Names = std::vector<std::string>;
};

TEST_F(HoleScreenViewTest, InsetsGlassAndDotsByHalfTheBezelContentInsets) {
    auto hole = ui::View::create<HoleScreenView>({0, 0, 200, 100});
    // Only the first two insets are used, split evenly between the two sides: a horizontal inset
    // of 20 puts the glass at x 10 with width 180.
    const auto ci = hole->getContentSizes();
    ASSERT_GT(ci[0], 0);
    const Rect inner{ci[0] / 2, ci[1] / 2, 200 - ci[0], 100 - ci[1]};
    // The glass covers only the top half of that inner rectangle.
    EXPECT_EQ(hole->lightEffectView()->frame(),
              Rect(inner.x(), inner.y(), inner.width(), inner.height() / 2));
    EXPECT_TRUE(hole->clipsToBounds());
    EXPECT_FALSE(hole->frameView()->isUserInteractionEnabled());

    auto dotted = ui::View::create<DotHoleScreenView>({0, 0, 200, 100});
    // After widening to 300 and laying out, dots and glass grow with the frame and keep the same
    // insets, while the bezel fills the new frame.
    dotted->setFrame({0, 0, 300, 100});
    dotted->layoutIfNeeded();
    EXPECT_EQ(dotted->dotBackgroundView()->frame(), Rect(inner.x(), inner.y(), 300 - ci[0], inner.height()));
    EXPECT_EQ(dotted->lightEffectView()->frame(),
              Rect(inner.x(), inner.y(), 300 - ci[0], inner.height() / 2));
    EXPECT_EQ(dotted->frameView()->frame(), Rect(0, 0, 300, 100));
}

TEST_F(HoleScreenViewTest, KeepsContentsBetweenDotsAndGlassAsEachKindPromises) {
    auto label = [] { return ui::View::create<ui::Label>({10, 10, 50, 20}); };
    struct Case {
        std::shared_ptr<HoleScreenView> screen;
        bool belowHoleFrame;
        Names expected;
    };
    // A plain screen keeps content under the glass with either call. A dotted screen puts it
    // between dots and glass. An LED screen puts it above the bezel with addSubview, and just
    // under the bezel with addSubviewBelowHoleFrame.
    const Case cases[] = {
        {ui::View::create<HoleScreenView>({0, 0, 200, 100}), false, {"content", "glass", "bezel"}},
        {ui::View::create<HoleScreenView>({0, 0, 200, 100}), true, {"content", "glass", "bezel"}},
        {ui::View::create<DotHoleScreenView>({0, 0, 200, 100}), false, {"dots", "content", "glass", "bezel"}},
        {ui::View::create<LedScreenView>({0, 0, 200, 100}), false, {"dots", "glass", "bezel", "content"}},
        {ui::View::create<LedScreenView>({0, 0, 200, 100}), true, {"dots", "glass", "content", "bezel"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto content = label();
        if (cases[i].belowHoleFrame)
            cases[i].screen->addSubviewBelowHoleFrame(content);
        else
            cases[i].screen->addSubview(content);
        EXPECT_EQ(order(*cases[i].screen, content.get()), cases[i].expected) << "case " << i;
    }

    auto dotted = ui::View::create<DotHoleScreenView>({0, 0, 200, 100});
    auto content = label();
    dotted->addSubview(content);
    // Moves the dots above the content but keeps them under the glass and the bezel.
    dotted->bringDotViewToFrontOfContents();
    EXPECT_EQ(order(*dotted, content.get()), (Names{"content", "dots", "glass", "bezel"}));
}

TEST_F(HoleScreenViewTest, WithoutGlassOrDotsTheBezelStillStaysOnTop) {
    auto hole = ui::View::create<HoleScreenView>({0, 0, 200, 100});
    // Turning the light effect off removes the glass view entirely, and the bezel still stays
    // last.
    hole->turnOffLightEffect();
    EXPECT_EQ(hole->lightEffectView(), nullptr);
    auto content = ui::View::create({0, 0, 10, 10});
    hole->addSubview(content);
    EXPECT_EQ(order(*hole, content.get()), (Names{"content", "bezel"}));

    auto led = ui::View::create<LedScreenView>({0, 0, 200, 100});
    // With the dots off, the glass is the LED screen's backmost view, and content goes between it
    // and the bezel.
    led->turnOffDotBackground();
    led->addSubviewBelowHoleFrame(content);
    led->layoutIfNeeded();
    EXPECT_EQ(order(*led, content.get()), (Names{"glass", "content", "bezel"}));
}

TEST_F(HoleScreenViewTest, ABezelThatFailsToLoadGivesZeroInsets) {
    auto hole = HoleScreenView::createWithFrameImage({0, 0, 200, 100}, "no_such_bezel.png");
    // A bezel that fails to load gives four zero insets, so the glass covers the top half of the
    // whole frame.
    EXPECT_EQ(hole->getContentSizes(), (CS_Extensions::SizeList{0, 0, 0, 0}));
    EXPECT_EQ(hole->lightEffectView()->frame(), Rect(0, 0, 200, 50));
}

TEST_F(HoleScreenViewTest, ShowsContentsThroughTheBezelsOpenMiddle) {
    auto hole = ui::View::create<DotHoleScreenView>({20, 20, 200, 100});
    auto content = ui::View::create({60, 30, 80, 40});
    content->setBackgroundColor(graphics::Color(1, 0, 0));
    hole->addSubview(content);
    root->addSubview(hole);
    // Renders the window so that pixelAt reads the composed colours.
    frame();
    const uint32_t middle = pixelAt({120, 80}); // content in the open middle, below the glass
    // Alpha is in the top byte and red in the next. The point (120, 80) in the window is (100, 60)
    // in the screen, inside the content's 60 to 140 by 30 to 70, so it must read strongly red and
    // weakly green.
    EXPECT_GT((middle >> 16) & 0xff, 0xd0u);
    EXPECT_LT((middle >> 8) & 0xff, 0x30u);
    const uint32_t rim = pixelAt({21, 70}); // the bezel's metal rim: grey, opaque
    EXPECT_EQ(rim >> 24, 0xffu);
    const uint32_t dots = pixelAt({40, 80}); // the dotted background beside the content: dark
    // The point (40, 80) is (20, 60) in the screen, left of the content, where only the dots show.
    EXPECT_LT((dots >> 16) & 0xff, 0x40u);
}

} // namespace
