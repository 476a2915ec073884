#include "ClockedUiTest.h"

#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"

#include <cmath>
#include <vector>

using graphics::Point;
using ui::TouchPhase;

namespace {

struct ScrollRecorder : ui::ScrollViewDelegate {
    std::vector<std::string> calls;
    void scrollViewWillBeginDragging(ui::ScrollView&) override { calls.push_back("begin drag"); }
    void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override {
        calls.push_back(decelerate ? "end drag, carries on" : "end drag");
    }
    void scrollViewWillBeginDecelerating(ui::ScrollView&) override { calls.push_back("decelerate"); }
    void scrollViewDidEndDecelerating(ui::ScrollView&) override { calls.push_back("stop"); }
};

class ScrollViewTest : public uitest::ClockedUiTest {
protected:
    void SetUp() override {
        ClockedUiTest::SetUp();
        useScreen(ui::Screen({100, 200}, 1));
        scroll = ui::View::create<ui::ScrollView>({0, 0, 100, 200});
        scroll->setContentSize({100, 2000});
        scroll->setDelegate(recorder);
        window->addSubview(scroll);
    }
    // Runs the clock until the content rests, watching how far it went either way.
    void runUntilRest() {
        for (int i = 0; i < 600 && scroll->isDecelerating(); ++i) {
            advance(kFrame);
            lowest = std::min(lowest, scroll->contentOffset().y);
            highest = std::max(highest, scroll->contentOffset().y);
        }
    }

    std::shared_ptr<ui::ScrollView> scroll;
    std::shared_ptr<ScrollRecorder> recorder = std::make_shared<ScrollRecorder>();
    double lowest = 1e9, highest = -1e9;
};

TEST_F(ScrollViewTest, AThrowCarriesOnAndSlowsToRestInsideTheContent) {
    // 60 points in 0.06 s: a flick of about 1000 points per second upwards.
    drag(1, {50, 150}, {50, 90}, 0.06);
    double released = scroll->contentOffset().y;
    EXPECT_NEAR(released, 60, 1);
    EXPECT_TRUE(scroll->isDecelerating());
    advance(0.1);
    EXPECT_GT(scroll->contentOffset().y, released + 50);
    runUntilRest();
    EXPECT_FALSE(scroll->isDecelerating());
    // At 0.998 per millisecond a throw goes about half a second's worth of its speed.
    EXPECT_NEAR(scroll->contentOffset().y - released, 500, 40);
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"begin drag", "end drag, carries on", "decelerate", "stop"}));
}

// A finger that flicks, then stops and holds still before it lifts, reports no movement while it
// holds: the list stays where the finger left it, and a paged one on the page it is nearest.
TEST_F(ScrollViewTest, AFingerHeldStillBeforeItLiftsThrowsNothing) {
    for (bool paging : {false, true}) {
        SCOPED_TRACE(paging ? "paged" : "free");
        scroll->setPagingEnabled(paging);
        scroll->setContentOffset({0, 0});
        // 60 points in 0.06 s, then 1.5 s without moving.
        drag(1, {50, 150}, {50, 90}, 0.06, false);
        advance(1.5);
        const double held = scroll->contentOffset().y;
        EXPECT_NEAR(held, 60, 1);
        touch(1, TouchPhase::Ended, {50, 90});
        runUntilRest();
        EXPECT_EQ(scroll->contentOffset().y, paging ? 0 : held);
    }
}

TEST_F(ScrollViewTest, AThrowPastTheEndBouncesBackToIt) {
    scroll->setContentOffset({0, 1700});
    drag(1, {50, 190}, {50, 10}, 0.06); // about 3000 points per second towards the end
    runUntilRest();
    EXPECT_GT(highest, 1800.5);     // it went past the end ...
    EXPECT_LT(highest, 1800 + 200); // ... by less than a screen
    EXPECT_EQ(scroll->contentOffset().y, 1800);
}

TEST_F(ScrollViewTest, DraggingPastAnEdgeFollowsByHalfAndSpringsBack) {
    drag(1, {50, 20}, {50, 80}, 0.5, false);
    // 60 points of travel; the first 10 start the drag and count as well.
    EXPECT_NEAR(scroll->contentOffset().y, -30, 0.01);
    touch(1, TouchPhase::Ended, {50, 80});
    EXPECT_TRUE(scroll->isDecelerating());
    advance(0.6);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_FALSE(scroll->isDecelerating());

    scroll->setBounces(false);
    drag(2, {50, 20}, {50, 80}, 0.5);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, AFingerOnAMovingListHoldsIt) {
    drag(1, {50, 150}, {50, 90}, 0.06);
    advance(0.1);
    touch(2, TouchPhase::Began, {50, 100});
    double held = scroll->contentOffset().y;
    EXPECT_FALSE(scroll->isDecelerating());
    advance(0.5);
    touch(2, TouchPhase::Ended, {50, 100});
    advance(0.5);
    EXPECT_EQ(scroll->contentOffset().y, held);
}

TEST_F(ScrollViewTest, ATouchThatBeginsOnAControlStaysWithIt) {
    struct Probe : ui::Control {};
    auto control = ui::View::create<Probe>({0, 100, 100, 50});
    scroll->addSubview(control);
    std::vector<std::string> events;
    control->addTarget(ui::ControlEventTouchCancel, [&](ui::Control&) { events.push_back("cancel"); });
    control->addTarget(ui::ControlEventTouchUpOutside, [&](ui::Control&) { events.push_back("up outside"); });
    drag(1, {50, 120}, {50, 20}, 0.3);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(events, std::vector<std::string>{"up outside"});
}

TEST_F(ScrollViewTest, TheWheelScrollsTheInnermostListThatCanMoveAndClamps) {
    auto inner = ui::View::create<ui::ScrollView>({0, 0, 100, 100});
    inner->setContentSize({100, 300});
    scroll->addSubview(inner);
    EXPECT_TRUE(window->scrollWheel({50, 50}, 0, -120));
    EXPECT_EQ(inner->contentOffset().y, 120);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_TRUE(window->scrollWheel({50, 50}, 0, -120));
    EXPECT_EQ(inner->contentOffset().y, 200); // clamped at its end, no bounce
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_TRUE(window->scrollWheel({50, 50}, 0, -120)); // the inner list is at its end: the outer moves
    EXPECT_EQ(scroll->contentOffset().y, 120);
    EXPECT_TRUE(window->scrollWheel({50, 50}, 0, 500)); // the inner list is out of the way now
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(inner->contentOffset().y, 200);
    EXPECT_TRUE(window->scrollWheel({50, 50}, 0, 500));
    EXPECT_EQ(inner->contentOffset().y, 0);
    EXPECT_FALSE(window->scrollWheel({50, 150}, 30, 0)); // nothing moves sideways
}

} // namespace
