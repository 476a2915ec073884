/*
 * Checks `UIViewStackManager`, which holds a stack of pages inside a 40 by 30 frame. A push takes
 * a direction code and a duration. Codes 1 to 4 slide the new page in from one side while the old
 * head slides out the other way. A pop slides the head back out along the path it came in on.
 * While a slide runs, every push and pop is refused. The head changes only when the slide ends,
 * and the popped page is then removed from the tree. Time is advanced with `stepTo`.
 */
#include "tests/platform/ui/UiTestSupport.h"

#include "common/UIViewStackManager.h"

using graphics::Rect;
using ui::View;

namespace {

// `a` and `b` are built when the fixture is created and reused across the table's rounds. The
// stack is added to the window so that its slides run on the clock.
class UIViewStackManagerTest : public uitest::UiTest {
protected:
    std::shared_ptr<UIViewStackManager> stack;
    std::shared_ptr<View> a = View::create({0, 0, 40, 30});
    std::shared_ptr<View> b = View::create({0, 0, 40, 30});
    void SetUp() override {
        UiTest::SetUp();
        stack = View::create<UIViewStackManager>({0, 0, 40, 30});
        window->addSubview(stack);
    }
};

// Codes 1 to 4 bring the new page in from the left, right, top and bottom. The old head leaves on
// the opposite side. Code 5 does not slide; it only moves the old head to the left. The table
// shows code 7 behaving like 1.
TEST_F(UIViewStackManagerTest, PushesAndPopsAlongTheTable) {
    struct Case {
        int direction;
        Rect newStart;  // where the new page is drawn when the slide begins
        Rect oldEnd;    // where the previous head ends
        Rect poppedEnd; // where the pop slides the page to
        bool animated;
    };
    const Case cases[] = {
        {1, {-40, 0, 40, 30}, {40, 0, 40, 30}, {-40, 0, 40, 30}, true},
        {2, {40, 0, 40, 30}, {-40, 0, 40, 30}, {40, 0, 40, 30}, true},
        {3, {0, -30, 40, 30}, {0, 30, 40, 30}, {0, -30, 40, 30}, true},
        {4, {0, 30, 40, 30}, {0, -30, 40, 30}, {0, 30, 40, 30}, true},
        {5, {0, 0, 40, 30}, {-40, 0, 40, 30}, {40, 0, 40, 30}, false},
        {7, {-40, 0, 40, 30}, {40, 0, 40, 30}, {-40, 0, 40, 30}, true}, // above 5 acts as 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        a->setFrame({0, 0, 40, 30}); // the last pop of the previous round emptied it
        // A direction of 0 places the first page at once, so the push under test always starts
        // from a settled stack.
        ASSERT_TRUE(stack->pushView(a, 0, 0));
        ASSERT_TRUE(stack->pushView(b, c.direction, 0.3f));
        EXPECT_EQ(stack->transitioning(), c.animated);
        // At the start, the new page is drawn off screen, while its model frame already holds the
        // final rectangle.
        EXPECT_EQ(b->presentationFrame(), c.newStart);
        EXPECT_EQ(b->frame(), Rect(0, 0, 40, 30));
        EXPECT_EQ(a->frame(), c.oldEnd);
        // The slide's time starts from the first step after the call, which is why the 1 s step
        // only starts it.
        stepTo(now + 1);
        stepTo(now + 0.3);
        EXPECT_FALSE(stack->transitioning());
        EXPECT_EQ(stack->count(), 2);

        // The pop slides even in the code 5 round, where the push did not, and goes to the side
        // the page came in from.
        ASSERT_TRUE(stack->popView()); // the pop always slides, over the push's duration
        EXPECT_TRUE(stack->transitioning());
        EXPECT_EQ(b->frame(), c.poppedEnd);
        EXPECT_EQ(a->frame(), Rect(0, 0, 40, 30));
        EXPECT_EQ(stack->headView(), b); // until the slide ends
        stepTo(now + 1);
        stepTo(now + 0.15);
        // Halfway through the 0.3 s duration the pop is still running, and it has finished by the
        // end of it.
        EXPECT_TRUE(stack->transitioning());
        stepTo(now + 0.15);
        EXPECT_FALSE(stack->transitioning());
        EXPECT_EQ(stack->headView(), a);
        EXPECT_EQ(b->superview(), nullptr);
        // With only `a` left, this pop goes through immediately and empties the stack.
        EXPECT_TRUE(stack->popView());
        EXPECT_EQ(stack->count(), 0);
    }
}

// Popping an empty stack and pushing a null page are both refused. During the slide from `b`'s
// push, a third push and a pop are both refused, and the refused page is never added to the tree.
TEST_F(UIViewStackManagerTest, RefusesWhileSlidingAndWithoutAPage) {
    EXPECT_FALSE(stack->popView());
    EXPECT_FALSE(stack->pushView(nullptr, 0, 0));
    ASSERT_TRUE(stack->pushView(a, 0, 0));
    ASSERT_TRUE(stack->pushView(b, 2, 0.3f));
    auto c = View::create({0, 0, 40, 30});
    EXPECT_FALSE(stack->pushView(c, 0, 0));
    EXPECT_FALSE(stack->popView());
    EXPECT_EQ(stack->count(), 2);
    EXPECT_EQ(c->superview(), nullptr);
    // The slide runs from 1 to 1.3, and after that the same push succeeds.
    stepTo(1);
    stepTo(1.3);
    EXPECT_TRUE(stack->pushView(c, 0, 0));
}

// Direction 0 ignores the 0.3 s duration. Pushing `b` over `a` this way shrinks `a` to an empty
// rectangle, and popping `b` does not restore `a`'s size.
TEST_F(UIViewStackManagerTest, DirectionZeroIsImmediateBothWays) {
    ASSERT_TRUE(stack->pushView(a, 0, 0.3f));
    EXPECT_FALSE(stack->transitioning());
    EXPECT_EQ(a->frame(), Rect(0, 0, 40, 30));
    ASSERT_TRUE(stack->pushView(b, 0, 0));
    EXPECT_EQ(a->frame(), Rect(0, 0, 0, 0));
    ASSERT_TRUE(stack->popView());
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(a->frame(), Rect(0, 0, 0, 0)); // the page below keeps its own (empty) size
    ASSERT_TRUE(stack->popView());
    EXPECT_EQ(stack->headView(), nullptr);
    EXPECT_EQ(stack->count(), 0);
}

// With a negative duration the page reaches its place within one step and no slide remains.
// `clearAllViews` then brings the count to 0.
TEST_F(UIViewStackManagerTest, NegativeDurationSlidesInNoTimeAndClearLeavesLowerPages) {
    ASSERT_TRUE(stack->pushView(a, 0, 0));
    ASSERT_TRUE(stack->pushView(b, 2, -1));
    stepTo(0);
    EXPECT_FALSE(stack->transitioning());
    EXPECT_EQ(b->presentationFrame(), Rect(0, 0, 40, 30));
    stack->clearAllViews();
    EXPECT_EQ(stack->count(), 0);
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(a->superview(), stack); // below the head: left in the tree, off screen
}

} // namespace
