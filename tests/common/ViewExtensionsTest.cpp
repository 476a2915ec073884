/*
 * Checks the view helpers. The `PositionAndSizeExtention` setters and getters each change or read
 * one part of a frame. `Hierarchy` moves a view among its siblings. `I7ShakeAnimation` builds
 * shrinking offsets and plays them. `i7Rotate360` makes a full turn. `LineView` draws dashes that
 * differ on an iPad, and `DrawBlock` and `CS_Extensions` turn drawing into pictures. Tests that
 * animate or render add their views to the fixture window and drive them with `stepTo` or
 * `render`.
 */
#include "tests/platform/ui/UiTestSupport.h"

#include "platform/graphics/Context.h"
#include "platform/ui/ImageView.h"
#include "common/CS_ExtensionsView.h"
#include "common/Dimens.h"
#include "common/DrawBlock.h"
#include "common/Hierarchy.h"
#include "common/LineView.h"
#include "common/PositionAndSizeExtention.h"
#include "common/ViewAnimationExtensions.h"
#include "tests/support/Pixels.h"

#include <cmath>

using graphics::Point;
using graphics::Rect;
using ui::View;
namespace P = PositionAndSizeExtention;

namespace {

class ViewExtensionsTest : public uitest::UiTest {};

// Every case starts from (10, 20, 30, 40). `setRight(100)` keeps the width, so x becomes 70.
// Centring horizontally on 0 gives x = -15, and vertically on 0 gives y = -20.
TEST_F(ViewExtensionsTest, EachSetterChangesOnlyItsComponent) {
    struct Case {
        const char* what;
        std::function<void(View&)> set;
        Rect expected;
    };
    const Case cases[] = {
        {"setX", [](View& v) { P::setX(v, 1); }, {1, 20, 30, 40}},
        {"setY", [](View& v) { P::setY(v, 2); }, {10, 2, 30, 40}},
        {"setPos",
         [](View& v) {
             P::setPos(v, {3, 4});
         },
         {3, 4, 30, 40}},
        {"setRight", [](View& v) { P::setRight(v, 100); }, {70, 20, 30, 40}},
        {"setWidth", [](View& v) { P::setWidth(v, 5); }, {10, 20, 5, 40}},
        {"setHeight", [](View& v) { P::setHeight(v, 6); }, {10, 20, 30, 6}},
        {"setSize",
         [](View& v) {
             P::setSize(v, {7, 8});
         },
         {10, 20, 7, 8}},
        {"setCenterX", [](View& v) { P::setCenterX(v, 0); }, {-15, 20, 30, 40}},
        {"setMidY", [](View& v) { P::setMidY(v, 0); }, {10, -20, 30, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto v = View::create({10, 20, 30, 40});
        c.set(*v);
        EXPECT_EQ(v->frame(), c.expected);
    }
    auto v = View::create({10, 20, 30, 40});
    // The far edges are origin plus size (10 + 30 = 40 and 20 + 40 = 60), and the middle is 10 +
    // 15 = 25.
    EXPECT_EQ(P::getMaxX(*v), 40);
    EXPECT_EQ(P::getMaxY(*v), 60);
    EXPECT_EQ(P::getMidX(*v), 25);
    EXPECT_EQ(P::getPos(*v), (Point{10, 20}));
}

// Index 0 is the back. A lone subview counts as both front and back. Each later step moves one
// view and checks where it and its neighbours end up.
TEST_F(ViewExtensionsTest, StackingAmongSiblings) {
    auto parent = View::create();
    auto only = View::create();
    parent->addSubview(only);
    EXPECT_TRUE(Hierarchy::isInFront(*only));
    EXPECT_TRUE(Hierarchy::isAtBack(*only));
    auto b = View::create(), c = View::create();
    parent->addSubview(b);
    parent->addSubview(c);
    Hierarchy::bringOneLevelUp(*only);
    EXPECT_EQ(Hierarchy::getSubviewIndex(*only), 1);
    Hierarchy::swapDepthsWithView(*only, *c);
    EXPECT_TRUE(Hierarchy::isInFront(*only));
    EXPECT_EQ(Hierarchy::getSubviewIndex(*c), 1);
    Hierarchy::sendOneLevelDown(*c);
    EXPECT_TRUE(Hierarchy::isAtBack(*c));
    Hierarchy::sendToBack(*only);
    EXPECT_TRUE(Hierarchy::isAtBack(*only));

    only->setTag(5);
    P::removeViewWithTag(*parent, 99); // no such tag: nothing happens
    EXPECT_EQ(parent->subviews().size(), 3u);
    // Once the view with tag 5 is removed, it has no superview.
    P::removeViewWithTag(*parent, 5);
    EXPECT_EQ(only->superview(), nullptr);
    P::removeAllSubviews(*parent);
    EXPECT_TRUE(parent->subviews().empty());
}

TEST_F(ViewExtensionsTest, ShakeShrinksByTheSquareOfTheBreakFactor) {
    auto values = I7ShakeAnimation::shakeXValues(100, 40, 0.85, 30);
    ASSERT_EQ(values.size(), 52u); // 40 x 0.7225^26 is below 0.01: 26 pairs, under the cap
    EXPECT_NEAR(values[0], 60, 1e-9);
    EXPECT_NEAR(values[1], 134, 1e-9);
    EXPECT_NEAR(values[2], 100 - 28.9, 1e-9);
    EXPECT_NEAR(values[4], 100 - 20.88025, 1e-9);
    EXPECT_EQ(I7ShakeAnimation::shakeXValues(0, 40, 0.85, 10).size(), 20u);
    EXPECT_EQ(I7ShakeAnimation::shakeXValues(0, 40, 0.5, 30).size(), 2u * 6); // 40 / 4^5 > 0.01 > 40 / 4^6

    auto v = View::create({0, 0, 10, 10});
    window->addSubview(v);
    // The first drawn frame is 40 points to the left, and after 2 s the view is back at its
    // resting centre.
    I7ShakeAnimation::shakeX(*v);
    stepTo(0);
    EXPECT_NEAR(v->presentationCenter().x, 5 - 40, 1e-9);
    stepTo(2);
    EXPECT_EQ(v->presentationCenter(), (Point{5, 5}));
}

TEST_F(ViewExtensionsTest, FullTurnEndsWhereItBegan) {
    auto v = View::create({0, 0, 10, 10});
    window->addSubview(v);
    i7Rotate360::rotate360WithDuration(*v, 1);
    stepTo(0);
    stepTo(0.5);
    graphics::AffineTransform t = v->presentationTransform();
    // Halfway through, the drawn angle is 3.13 radians. At the end, the transform is the identity
    // again, so nothing is left rotated.
    EXPECT_NEAR(std::atan2(t.b, t.a), 3.13, 1e-9);
    stepTo(1);
    EXPECT_TRUE(v->presentationTransform().isIdentity());
}

// Pixel rows and columns are at 2 pixels per point. On a phone, row 4 (2 points) is inside the
// 8-point dash and row 20 (10 points) is in the gap from 8 to 12. On an iPad, row 28 (14 points)
// is inside the 15-point dash and row 34 (17 points) is in the gap. Column 5 (2.5 points) lies
// outside both widths.
TEST_F(ViewExtensionsTest, LineViewDrawsItsDashOnePointIn) {
    struct Case {
        bool ipad;
        int onRow, offRow; // pixel rows inside the first dash and the first gap
        int paintedColumn, clearColumn;
    };
    // Phones: 1 point wide (x 0.5 to 1.5), 8 on and 4 off. iPad: 2 points wide (x 0 to 2), 15 on and
    // 11 off. Two pixels a point.
    const Case cases[] = {{false, 4, 20, 2, 5}, {true, 28, 34, 3, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ipad);
        // `gIsIpad` is a global that chooses the pattern, and it is set back to false at the end
        // so that later tests see a phone.
        gIsIpad = c.ipad;
        useScreen(ui::Screen({6, 40}, 2));
        auto line = View::create<LineView>({0, 0, 2, 40});
        window->addSubview(line);
        line->setLineColor(graphics::Color(1, 1, 1));
        window->render();
        auto image = window->snapshot();
        EXPECT_EQ(image.pixel(c.paintedColumn, c.onRow), testsupport::kWhite);
        EXPECT_EQ(image.pixel(c.paintedColumn, c.offRow), testsupport::kBlack);
        EXPECT_EQ(image.pixel(c.clearColumn, c.onRow), testsupport::kBlack);
    }
    gIsIpad = false;
}

TEST_F(ViewExtensionsTest, DrawingOnceStretchesLaterAndScreenshotsShowTheTree) {
    auto v = View::create({0, 0, 10, 10});
    window->addSubview(v);
    std::shared_ptr<ui::ImageView> made;
    // The callback has already run when this call returns. The image view it hands over ignores
    // touches and follows its parent's frame, so the picture drawn at 10 points wide stretches to
    // 20.
    DrawBlock::drawInsideWithResult(
        *v,
        [](graphics::Context& c, const Rect& bounds) {
            c.setFillColor(graphics::Color(0, 1, 0));
            c.fillRect({0, 0, bounds.width() / 2, bounds.height()});
        },
        [&](const std::shared_ptr<ui::ImageView>& iv) { made = iv; });
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->isUserInteractionEnabled());
    v->setFrame({0, 0, 20, 10});
    EXPECT_EQ(made->frame(), Rect(0, 0, 20, 10));
    EXPECT_EQ(pixelAt(8, 5), testsupport::kGreen); // the half drawn at 10 wide now covers 10
    EXPECT_EQ(pixelAt(12, 5), testsupport::kBlack);

    // The screenshot is 20 pixels wide at scale 1 and holds only `v`'s own tree. Where nothing was
    // drawn it is 0, while the window shows black there.
    auto shot = CS_Extensions::screenshotFromView(*v);
    EXPECT_EQ(shot.pixelWidth(), 20);
    EXPECT_EQ(shot.scale(), 1);
    EXPECT_EQ(shot.pixel(8, 5), testsupport::kGreen);
    EXPECT_EQ(shot.pixel(12, 5), 0u); // nothing behind it in its own picture
}

} // namespace
