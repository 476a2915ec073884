/*
 * Tests how a window routes touches: each touch goes to the deepest view under its first point,
 * stays with that view while it moves, passes up to the superview when a view has no handlers, and
 * is cancelled for the view once a gesture recognizer on it or an ancestor recognizes. Recording
 * views append "name phase x,y" entries to the fixture's shared log. The fixture's touch() sends
 * each event to the window stamped with the virtual time `now`, which the pan test advances to
 * produce velocity.
 */
#include "UiTestSupport.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

#include <cmath>

using graphics::Point;
using ui::GestureState;
using ui::TouchPhase;
using ui::View;

namespace {

// Logs every touch phase with its location in the view's own coordinates, rounded to whole points
// so the expected strings stay exact.
struct Recording : View {
    // note() dereferences this pointer without a check, so it must be set before any touch
    // arrives; make() sets it.
    std::vector<std::string>* log = nullptr;
    std::string name;
    void touchBegan(const ui::Touch& t) override { note("began", t); }
    void touchMoved(const ui::Touch& t) override { note("moved", t); }
    void touchEnded(const ui::Touch& t) override { note("ended", t); }
    void touchCancelled(const ui::Touch& t) override { note("cancelled", t); }
    void note(const char* what, const ui::Touch& t) {
        Point p = t.locationInView(this);
        log->push_back(name + " " + what + " " + std::to_string(int(std::lround(p.x))) + "," +
                       std::to_string(int(std::lround(p.y))));
    }
};

class TouchTest : public uitest::UiTest {
protected:
    std::vector<std::string> log;
    std::shared_ptr<Recording> make(const std::string& name, graphics::Rect frame) {
        auto v = View::create<Recording>(frame);
        v->log = &log;
        v->name = name;
        return v;
    }
};

TEST_F(TouchTest, DeepestViewUnderTheFingerKeepsTheTouch) {
    auto outer = make("outer", {0, 0, 40, 30});
    auto inner = make("inner", {10, 10, 10, 10});
    inner->setTransform(graphics::AffineTransform::scaling(2, 2)); // covers 5..25 on both axes
    window->addSubview(outer);
    outer->addSubview(inner);
    // Inner is scaled about its centre (15, 15), so window x 6 maps to (6 - 15) / 2 + 5 = 0.5 in
    // its bounds, which lround turns into 1.
    touch(1, TouchPhase::Began, {6, 6});
    // In inner's coordinates this is x = (35 - 15) / 2 + 5 = 15 and y = (28 - 15) / 2 + 5 = 11.5,
    // logged as 15,12.
    touch(1, TouchPhase::Moved, {35, 28}); // far outside: still the same view (drag capture)
    touch(1, TouchPhase::Ended, {35, 28});
    // (30, 2) lies outside inner's 5..25 square, so the second touch lands on outer.
    touch(2, TouchPhase::Began, {30, 2});
    touch(2, TouchPhase::Cancelled, {30, 2});
    EXPECT_EQ(log, (std::vector<std::string>{"inner began 1,1", "inner moved 15,12", "inner ended 15,12",
                                             "outer began 30,2", "outer cancelled 30,2"}));
    // Both the ended and the cancelled touch must be released by the window.
    EXPECT_EQ(window->activeTouchCount(), 0u);
}

TEST_F(TouchTest, UnhandledTouchesGoUpTheChain) {
    auto outer = make("outer", {0, 0, 40, 30});
    // A plain View has no touch handlers, so its touches go to outer, still in outer's
    // coordinates.
    auto plain = View::create({0, 0, 10, 10});
    window->addSubview(outer);
    outer->addSubview(plain);
    touch(1, TouchPhase::Began, {2, 2});
    touch(1, TouchPhase::Ended, {2, 2});
    EXPECT_EQ(log, (std::vector<std::string>{"outer began 2,2", "outer ended 2,2"}));
}

TEST_F(TouchTest, TapIsRecognisedAndTheViewSeesACancel) {
    auto target = make("target", {0, 0, 40, 30});
    window->addSubview(target);
    int taps = 0;
    auto tap = ui::TapGestureRecognizer::create([&](ui::GestureRecognizer& g) {
        EXPECT_EQ(g.state(), GestureState::Ended);
        ++taps;
    });
    target->addGestureRecognizer(tap);
    touch(1, TouchPhase::Began, {5, 5});
    touch(1, TouchPhase::Moved, {8, 5});
    touch(1, TouchPhase::Ended, {8, 5});
    // The action fires once, on the end, and sees the Ended state; afterwards the recognizer is
    // back to Possible, and the view gets a cancel in place of its end.
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(tap->state(), GestureState::Possible);
    EXPECT_EQ(log.back(), "target cancelled 8,5");
    // A finger that wanders off is no tap, and the view gets its own end.
    touch(1, TouchPhase::Began, {5, 5});
    // Here the finger moves 25 points, unlike the 3 above, and the tap fails, so the view's touch
    // runs its normal course.
    touch(1, TouchPhase::Moved, {30, 5});
    touch(1, TouchPhase::Ended, {30, 5});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(log.back(), "target ended 30,5");
    // Removed, it sees nothing.
    target->removeGestureRecognizer(tap.get());
    touch(1, TouchPhase::Began, {5, 5});
    touch(1, TouchPhase::Ended, {5, 5});
    EXPECT_EQ(taps, 1);
}

TEST_F(TouchTest, PanReportsStatesTranslationAndVelocity) {
    auto parent = make("parent", {0, 0, 40, 30});
    auto child = make("child", {0, 0, 40, 30});
    window->addSubview(parent);
    parent->addSubview(child);
    std::vector<GestureState> states;
    std::vector<Point> translations;
    auto pan = ui::PanGestureRecognizer::create();
    pan->addTarget([&](ui::GestureRecognizer& g) {
        states.push_back(g.state());
        translations.push_back(static_cast<ui::PanGestureRecognizer&>(g).translationInView(parent.get()));
    });
    parent->addGestureRecognizer(pan); // on the parent: sees the child's touches first
    now = 1;
    touch(1, TouchPhase::Began, {5, 5});
    now = 1.05;
    touch(1, TouchPhase::Moved, {9, 5}); // within the slop: nothing yet
    now = 1.1;
    // The finger is now 15 points from where it began, so the pan begins and its first translation
    // is (15, 0).
    touch(1, TouchPhase::Moved, {20, 5});
    now = 1.15;
    touch(1, TouchPhase::Moved, {25, 9});
    Point v = pan->velocityInView(parent.get());
    EXPECT_NEAR(v.x, 160, 1e-6); // (16, 4) points over the last 0.1 s
    EXPECT_NEAR(v.y, 40, 1e-6);
    now = 1.2;
    touch(1, TouchPhase::Ended, {25, 9});
    EXPECT_EQ(states,
              (std::vector<GestureState>{GestureState::Began, GestureState::Changed, GestureState::Ended}));
    EXPECT_EQ(translations.front(), (Point{15, 0}));
    EXPECT_EQ(translations.back(), (Point{20, 4}));
    // The child's touch is cancelled at the point where the pan took it over, and it never sees an
    // end.
    EXPECT_EQ(log, (std::vector<std::string>{"child began 5,5", "child moved 9,5", "child cancelled 20,5"}));
    EXPECT_EQ(pan->state(), GestureState::Possible);
}

TEST_F(TouchTest, StateTableRefusesIllegalTransitions) {
    using S = GestureState;
    struct Case {
        S from, to;
        bool allowed;
    };
    const Case cases[] = {
        {S::Possible, S::Began, true},      {S::Possible, S::Ended, true}, {S::Possible, S::Changed, false},
        {S::Possible, S::Cancelled, false}, {S::Began, S::Changed, true},  {S::Changed, S::Ended, true},
        {S::Began, S::Failed, false},       {S::Ended, S::Changed, false}, {S::Failed, S::Possible, true},
        {S::Cancelled, S::Began, false},
    };
    // Checks the static transition table pair by pair, printing the two states as integers when a
    // case fails.
    for (auto& c : cases)
        EXPECT_EQ(ui::GestureRecognizer::canTransition(c.from, c.to), c.allowed)
            << int(c.from) << " -> " << int(c.to);
}

} // namespace
