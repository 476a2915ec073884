/*
 * Exercises the navigation bar on a virtual clock: each test gets a 320 x 100 screen at scale 1
 * and a 320 x 44 bar in the window, and the item helper builds navigation items with side views
 * and a title view of chosen widths. The tests check the item stack's rules for push and pop,
 * where layout puts the title between the side views, and animated pushes and pops stepped one
 * frame at a time through advance().
 */
#include "ClockedUiTest.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"

using graphics::Rect;
using ui::NavigationItem;

namespace {

class NavigationBarTest : public uitest::ClockedUiTest {
protected:
    void SetUp() override {
        ClockedUiTest::SetUp();
        useScreen(ui::Screen({320, 100}, 1));
        bar = ui::View::create<ui::NavigationBar>({0, 0, 320, 44});
        window->addSubview(bar);
    }
    // A width of zero or less leaves that view unset; side views are 30 tall and the title 20, all
    // at the origin, so any position checked later comes from the bar's layout.
    static std::shared_ptr<NavigationItem> item(double leftWidth, double titleWidth, double rightWidth) {
        auto item = NavigationItem::create();
        if (leftWidth > 0)
            item->setLeftBarButtonView(ui::View::create({0, 0, leftWidth, 30}));
        if (titleWidth > 0)
            item->setTitleView(ui::View::create({0, 0, titleWidth, 20}));
        if (rightWidth > 0)
            item->setRightBarButtonView(ui::View::create({0, 0, rightWidth, 30}));
        return item;
    }
    std::shared_ptr<ui::NavigationBar> bar;
};

TEST_F(NavigationBarTest, PushAndPopKeepTheBottomItem) {
    auto root = NavigationItem::create("Settings");
    auto page = NavigationItem::create("Sound");
    // Popping a bar with no items answers nullptr rather than failing.
    EXPECT_EQ(bar->popNavigationItemAnimated(false), nullptr);
    bar->pushNavigationItem(root, false);
    bar->pushNavigationItem(page, false);
    bar->pushNavigationItem(page, false); // already there: no second copy
    EXPECT_EQ(bar->items().size(), 2u);
    EXPECT_EQ(bar->topItem(), page);
    EXPECT_EQ(bar->backItem(), root);
    EXPECT_EQ(bar->popNavigationItemAnimated(false), page);
    // The bottom item is never popped: with only the root left, pop answers nullptr and the root
    // stays on top.
    EXPECT_EQ(bar->popNavigationItemAnimated(false), nullptr);
    EXPECT_EQ(bar->topItem(), root);
    EXPECT_EQ(bar->backItem(), nullptr);
    // The title of an item without a title view shows in a label of its own.
    ASSERT_EQ(bar->subviews().size(), 1u);
    auto label = std::dynamic_pointer_cast<ui::Label>(bar->subviews()[0]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Settings");
    // Centred on the 320-wide bar: x 160, within half a point for text width rounding.
    EXPECT_NEAR(label->center().x, 160, 0.5);
}

TEST_F(NavigationBarTest, TheTitleIsCentredClearOfTheSideViews) {
    // Worked from the first case: left at x 5 (60 wide), right ending at 315 (265 + 50), title 100
    // wide centred at 110..210; heights centre in 44 as (44 - 30) / 2 = 7 and (44 - 20) / 2 = 12;
    // "too wide" narrows the 200-wide title to the 100 between 110 and 210.
    const struct {
        const char* name;
        double left, title, right;
        Rect leftFrame, titleFrame, rightFrame;
    } cases[] = {
        {"room for all: centred", 60, 100, 50, {5, 7, 60, 30}, {110, 12, 100, 20}, {265, 7, 50, 30}},
        {"wide left: moved right", 150, 100, 50, {5, 7, 150, 30}, {160, 12, 100, 20}, {265, 7, 50, 30}},
        {"wide right: moved left", 0, 100, 150, {}, {60, 12, 100, 20}, {165, 7, 150, 30}},
        {"too wide: narrowed", 100, 200, 100, {5, 7, 100, 30}, {110, 12, 100, 20}, {215, 7, 100, 30}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto it = item(c.left, c.title, c.right);
        bar->setItems({it});
        bar->layoutIfNeeded();
        // The "wide right" case has no left view, so its frame is checked only when one exists.
        if (c.left > 0) {
            EXPECT_EQ(it->leftBarButtonView()->frame(), c.leftFrame);
        }
        EXPECT_EQ(it->titleView()->frame(), c.titleFrame);
        EXPECT_EQ(it->rightBarButtonView()->frame(), c.rightFrame);
    }
}

TEST_F(NavigationBarTest, AnAnimatedPushSlidesAndFadesOverThreeTenths) {
    auto first = item(60, 100, 50);
    auto second = item(60, 80, 50);
    bar->pushNavigationItem(first, false);
    bar->pushNavigationItem(second, true);
    auto oldTitle = first->titleView(), newTitle = second->titleView();
    // A frame at time 0 gives the animation its start; advance(0.15) then runs nine sixtieths,
    // half of the 0.3 seconds.
    stepTo(0);
    advance(0.15);
    // Half way: both titles are on the bar, the new one coming in from the right, half faded in.
    EXPECT_EQ(oldTitle->superview(), bar);
    EXPECT_GT(newTitle->presentationCenter().x, 160);
    EXPECT_LT(oldTitle->presentationCenter().x, 160);
    EXPECT_GT(newTitle->presentationAlpha(), 0.1);
    EXPECT_LT(newTitle->presentationAlpha(), 0.9);
    // 0.15 + 0.2 passes 0.3, so the transition has finished and the old item's views are gone.
    advance(0.2);
    EXPECT_EQ(oldTitle->superview(), nullptr);
    EXPECT_EQ(first->leftBarButtonView()->superview(), nullptr);
    // The 80-wide title centred on 160 starts at 120.
    EXPECT_EQ(newTitle->frame(), Rect(120, 12, 80, 20));
    EXPECT_EQ(newTitle->presentationAlpha(), 1);

    // A pop brings the first item's views back, whole.
    EXPECT_EQ(bar->popNavigationItemAnimated(true), second);
    // Longer than the 0.3-second transition, so the pop has finished before its results are
    // checked.
    advance(0.4);
    EXPECT_EQ(oldTitle->superview(), bar);
    EXPECT_EQ(oldTitle->alpha(), 1);
    EXPECT_EQ(oldTitle->frame(), Rect(110, 12, 100, 20));
    EXPECT_EQ(newTitle->superview(), nullptr);
}

} // namespace
