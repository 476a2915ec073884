#include "UiTestSupport.h"
#include "tests/support/FreshRepaint.h"
#include "tests/support/Pixels.h"

#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

#include <cmath>
#include <functional>
#include <numbers>

using graphics::AffineTransform;
using graphics::Point;
using graphics::Rect;
using ui::Animation;
using ui::AnimationCurve;
using ui::View;

namespace {

class AnimationTest : public uitest::UiTest {
protected:
    std::shared_ptr<View> view = View::create({0, 0, 10, 10});
    std::vector<std::string> log;
    void SetUp() override {
        UiTest::SetUp();
        window->addSubview(view);
    }
    Animation::DidStopHandler recorder(const std::string& tag) {
        return [this, tag](const std::string& name, bool finished) {
            log.push_back(tag + ":" + name + (finished ? ":finished" : ":stopped"));
        };
    }
};

TEST_F(AnimationTest, ModelChangesAtOncePresentationFollowsTheCurve) {
    struct Case {
        AnimationCurve curve;
        double atHalf;
    };
    for (auto c : {Case{AnimationCurve::Linear, 50}, Case{AnimationCurve::EaseInOut, 50},
                   Case{AnimationCurve::EaseIn, 31.5}, Case{AnimationCurve::EaseOut, 68.5}}) {
        view->setCenter({0, 0});
        Animation::begin("move");
        Animation::setDuration(1);
        Animation::setCurve(c.curve);
        view->setCenter({100, 0});
        Animation::commit();
        EXPECT_EQ(view->center(), (Point{100, 0}));
        EXPECT_EQ(view->presentationCenter(), (Point{0, 0})); // nothing drawn has moved yet
        stepTo(now + 0.001);
        double start = now;
        EXPECT_NEAR(view->presentationCenter().x, 0, 1e-9);
        stepTo(start + 0.5);
        EXPECT_NEAR(view->presentationCenter().x, c.atHalf, 1);
        stepTo(start + 1);
        EXPECT_EQ(view->presentationCenter(), (Point{100, 0}));
        EXPECT_EQ(view->presentation(), nullptr);
    }
}

TEST_F(AnimationTest, DidStopRunsOnceAfterTheStepWithFinished) {
    Animation::begin("grow");
    Animation::setDuration(0.4);
    Animation::setWillStartHandler([this](const std::string& name) { log.push_back("start:" + name); });
    Animation::setDidStopHandler(recorder("a"));
    view->setFrame({0, 0, 20, 20}); // center and bounds: two animations, one report
    view->setAlpha(0.5);
    Animation::commit();
    EXPECT_TRUE(log.empty());
    stepTo(0);
    EXPECT_EQ(log, (std::vector<std::string>{"start:grow"}));
    stepTo(0.2);
    EXPECT_NEAR(view->presentationBounds().width(), 15, 1e-9);
    EXPECT_NEAR(view->presentationAlpha(), 0.75, 1e-9);
    stepTo(0.4);
    stepTo(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"start:grow", "a:grow:finished"}));
    EXPECT_FALSE(ui::LayerContext::current().hasAnimations());
}

TEST_F(AnimationTest, SupersededAnimationReportsNotFinishedAndTheNewOneStartsWhereTheRuleSays) {
    for (bool fromCurrent : {false, true}) {
        SCOPED_TRACE(fromCurrent);
        log.clear();
        view->setCenter({0, 0});
        Animation::animate(
            1,
            [&] {
                view->setCenter({100, 0});
            },
            [this](bool f) { log.push_back(f ? "first:finished" : "first:stopped"); },
            AnimationCurve::Linear);
        stepTo(10);
        stepTo(10.5);
        Animation::begin("second");
        Animation::setDuration(1);
        Animation::setCurve(AnimationCurve::Linear);
        Animation::setBeginsFromCurrentState(fromCurrent);
        Animation::setDidStopHandler(recorder("b"));
        view->setCenter({0, 0});
        Animation::commit();
        // From the drawn place (50) or from the model value it replaced (100).
        EXPECT_NEAR(view->presentationCenter().x, fromCurrent ? 50 : 100, 1e-9);
        stepTo(11);
        EXPECT_EQ(log, (std::vector<std::string>{"first:stopped"}));
        stepTo(12);
        EXPECT_EQ(log, (std::vector<std::string>{"first:stopped", "b:second:finished"}));
    }
}

TEST_F(AnimationTest, HandlersRunInCreationOrderAndMayStartTheNextStep) {
    auto other = View::create({0, 0, 5, 5});
    window->addSubview(other);
    Animation::begin("one");
    Animation::setDuration(0.3);
    Animation::setDidStopHandler([&](const std::string& name, bool finished) {
        log.push_back(name + (finished ? "+" : "-"));
        Animation::begin("three");
        Animation::setDuration(0.1);
        Animation::setDidStopHandler(recorder("c"));
        view->setAlpha(1);
        Animation::commit();
    });
    view->setAlpha(0.2);
    Animation::commit();
    Animation::begin("two");
    Animation::setDuration(0.1);
    Animation::setDidStopHandler(recorder("b"));
    other->setAlpha(0.2);
    Animation::commit();
    stepTo(0);
    stepTo(0.3); // both end in this step: "one" was made first
    EXPECT_EQ(log, (std::vector<std::string>{"one+", "b:two:finished"}));
    stepTo(0.35);
    stepTo(0.45);
    EXPECT_EQ(log.back(), "c:three:finished");
}

TEST_F(AnimationTest, EmptyTransactionAndPlainChangesReport) {
    Animation::begin("nothing");
    Animation::setDidStopHandler(recorder("e"));
    Animation::commit();
    EXPECT_TRUE(log.empty());
    stepTo(0);
    EXPECT_EQ(log, (std::vector<std::string>{"e:nothing:finished"}));

    // A change made outside a transaction ends a running animation of that property at once.
    Animation::animate(
        1, [&] { view->setAlpha(0); }, [this](bool f) { log.push_back(f ? "+" : "-"); });
    stepTo(1);
    view->setAlpha(0.7);
    EXPECT_EQ(view->presentationAlpha(), 0.7);
    stepTo(1.1);
    EXPECT_EQ(log.back(), "-");
}

TEST_F(AnimationTest, TransformsInterpolateTheirRotation) {
    view->setAnchorPoint({0.5, 1});
    Animation::animate(
        1, [&] { view->setTransform(AffineTransform::rotation(-0.9)); }, {}, AnimationCurve::Linear);
    stepTo(0);
    stepTo(0.5);
    AffineTransform t = view->presentationTransform();
    EXPECT_NEAR(std::atan2(t.b, t.a), -0.45, 1e-9);
    EXPECT_NEAR(std::hypot(t.a, t.b), 1, 1e-9);
}

TEST_F(AnimationTest, ATurnAcrossTheHalfTurnGoesTheShortWay) {
    // From 170 to 190 degrees (which reads back as -170): 20 degrees through 180, not 340 back.
    const double from = 170 * std::numbers::pi / 180, to = 190 * std::numbers::pi / 180;
    view->setTransform(AffineTransform::rotation(from));
    Animation::animate(
        1, [&] { view->setTransform(AffineTransform::rotation(to)); }, {}, AnimationCurve::Linear);
    stepTo(0);
    stepTo(0.5);
    AffineTransform t = view->presentationTransform();
    EXPECT_NEAR(std::abs(std::atan2(t.b, t.a)), std::numbers::pi, 1e-9);
}

TEST_F(AnimationTest, KeyframeRotationIsDrawnOnlyAndRepeatsCumulatively) {
    ui::KeyframeAnimation spin;
    spin.property = ui::KeyframeAnimation::Property::RotationZ;
    spin.values = {0, 3.13, 6.26};
    spin.duration = 1;
    spin.repeatCount = 2;
    spin.cumulative = true;
    bool stopped = false, finished = false;
    spin.didStop = [&](bool f) {
        stopped = true;
        finished = f;
    };
    ui::addKeyframeAnimation(*view, "transform", spin);
    stepTo(5);
    stepTo(5.25);
    AffineTransform t = view->presentationTransform();
    EXPECT_NEAR(std::atan2(t.b, t.a), 1.565, 1e-9);
    EXPECT_TRUE(view->transform().isIdentity());
    EXPECT_NEAR(spin.valueAt(1.5), 6.26 + 3.13, 1e-9);
    stepTo(7);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(view->presentationTransform().isIdentity());

    ui::KeyframeAnimation pop;
    pop.property = ui::KeyframeAnimation::Property::Scale;
    pop.values = {0.6, 1.1, 0.9, 1.0};
    pop.keyTimes = {0, 0.6, 0.8, 1.0};
    pop.duration = 0.2555;
    EXPECT_NEAR(pop.valueAt(0.2555 * 0.6), 1.1, 1e-9);
    EXPECT_NEAR(pop.valueAt(0.2555 * 0.7), 1.0, 1e-9);
}

TEST_F(AnimationTest, FlipTransitionEndsThroughItsHandler) {
    auto container = View::create({0, 0, 40, 30});
    container->setBackgroundColor(graphics::Color(1, 0, 0));
    window->addSubview(container);
    auto page = View::create({0, 0, 40, 30});
    page->setBackgroundColor(graphics::Color(0, 0, 1));
    Animation::begin("flip");
    Animation::setDuration(0.5);
    Animation::setTransition(ui::ViewTransition::FlipFromLeft, container);
    Animation::setDidStopHandler(recorder("f"));
    container->addSubview(page);
    Animation::commit();
    stepTo(0);
    EXPECT_EQ(pixelAt(20, 15), 0xffff0000u); // the old face, not yet turned
    stepTo(0.125);
    // Turning: the near (left) edge grows, the far one shrinks and shows what lies behind.
    EXPECT_EQ(pixelAt(38, 15), 0xff000000u);
    EXPECT_EQ(pixelAt(1, 15), 0xffff0000u);
    EXPECT_EQ(pixelAt(20, 15), 0xffff0000u);
    stepTo(0.4);
    EXPECT_EQ(pixelAt(20, 15), 0xff0000ffu); // the new face coming round
    EXPECT_TRUE(log.empty());
    stepTo(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"f:flip:finished"}));
    EXPECT_EQ(pixelAt(1, 15), 0xff0000ffu);
}

// In the second half of a flip the screen turned to is shown as it is now: a change made meanwhile
// shows at the next frame, and while nothing changes it is not drawn again at every frame.
TEST_F(AnimationTest, TheScreenTurnedToShowsItsChangesAndIsDrawnOnlyWhenItChanges) {
    struct Page : View {
        int drawn = 0;
        void drawRect(graphics::Context&, const Rect&) override { ++drawn; }
    };
    auto container = View::create({0, 0, 40, 30});
    container->setBackgroundColor(graphics::Color(1, 0, 0));
    window->addSubview(container);
    auto page = View::create<Page>({0, 0, 40, 30});
    page->setBackgroundColor(graphics::Color(0, 0, 1));
    Animation::begin("flip");
    Animation::setDuration(1);
    Animation::setTransition(ui::ViewTransition::FlipFromLeft, container);
    container->addSubview(page);
    Animation::commit();
    stepTo(0);
    stepTo(0.7);
    EXPECT_EQ(pixelAt(20, 15), 0xff0000ffu);
    const int drawn = page->drawn;
    for (double t : {0.72, 0.74, 0.76}) {
        stepTo(t);
        EXPECT_EQ(pixelAt(20, 15), 0xff0000ffu);
    }
    EXPECT_EQ(page->drawn, drawn);
    page->setBackgroundColor(graphics::Color(0, 1, 0));
    stepTo(0.78);
    EXPECT_EQ(pixelAt(20, 15), 0xff00ff00u);
    EXPECT_GT(page->drawn, drawn);
    stepTo(1.1);
    EXPECT_EQ(pixelAt(1, 15), 0xff00ff00u);
}

TEST_F(AnimationTest, AnAnimationOfAViewOutOfTheWindowEndsAtTheNextStep) {
    // Nothing would ever show the rest of these, so none may keep the layer animating: a loop
    // waiting for their frames would wait for ever.
    struct Case {
        const char* what;
        std::function<void(const std::shared_ptr<View>&)> start;
        bool removeAfterStarting;
    };
    auto fade = [this](const std::shared_ptr<View>& v) {
        Animation::begin("fade");
        Animation::setDuration(2);
        Animation::setDidStopHandler(recorder("p"));
        v->setAlpha(0.2);
        Animation::commit();
    };
    auto spinForEver = [this](const std::shared_ptr<View>& v) {
        ui::KeyframeAnimation spin;
        spin.values = {0, 6.28};
        spin.duration = 1;
        spin.repeatCount = HUGE_VAL;
        spin.didStop = [this](bool finished) { log.push_back(finished ? "k:finished" : "k:stopped"); };
        ui::addKeyframeAnimation(*v, "spin", spin);
    };
    auto flip = [this](const std::shared_ptr<View>& v) {
        Animation::begin("flip");
        Animation::setDuration(1);
        Animation::setTransition(ui::ViewTransition::FlipFromRight, v);
        Animation::setDidStopHandler(recorder("t"));
        Animation::commit();
    };
    const Case cases[] = {
        {"a fade of a view taken out", fade, true},
        {"a fade of a view never put in", fade, false},
        {"an endless spin of a view taken out", spinForEver, true},
        {"a flip of a view taken out", flip, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        auto v = View::create({0, 0, 10, 10});
        if (c.removeAfterStarting)
            window->addSubview(v);
        c.start(v);
        stepTo(now + 0.1);
        if (c.removeAfterStarting) {
            EXPECT_TRUE(ui::LayerContext::current().hasAnimations());
            v->removeFromSuperview();
        }
        stepTo(now + 0.1);
        EXPECT_FALSE(ui::LayerContext::current().hasAnimations());
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(":finished"), std::string::npos) << log[0];
        EXPECT_EQ(v->presentation(), nullptr);
        if (c.removeAfterStarting)
            window->addSubview(v); // back in: nothing of the animation is left
        EXPECT_DOUBLE_EQ(v->presentationAlpha(), v->alpha());
        EXPECT_TRUE(v->presentationTransform().isIdentity());
        v->removeFromSuperview();
    }
}

} // namespace

namespace {

// A needle 20 points long at scale 2 whose steps are drawn once they move it a device pixel: steps
// that move it less leave it where it was drawn and repaint nothing, the moves add up, and the last
// step always lands. A window on the virtual clock draws every step (the default).
TEST_F(AnimationTest, StepsTooSmallToSeeAreNotDrawnUntilTheyAddUp) {
    useScreen(ui::Screen({40, 30}, 2));
    auto needle = View::create({19, 5, 2, 20});
    needle->setAnchorPoint({0.5, 1});
    window->addSubview(needle);
    ui::LayerContext::current().setSmallestShownMove(1.0 / 2);
    window->render();
    // Over 1 s the tip travels 20 * 0.05 = 1 point, two device pixels: 100 steps, a few drawn.
    Animation::animate(
        1, [&] { needle->setTransform(AffineTransform::rotation(0.05)); }, {}, AnimationCurve::Linear);
    stepTo(0);
    window->renderIfNeeded(); // the model's change marks where the needle will end
    int drawn = 0;
    double shownAngle = 0;
    for (int i = 1; i <= 100; ++i) {
        // Told beforehand whether the step will draw anything (a window sleeps past frames that would not).
        const bool shows = ui::LayerContext::current().stepShowsAt(i / 100.0);
        stepTo(i / 100.0);
        const AffineTransform t = needle->presentationTransform();
        const double angle = std::atan2(t.b, t.a);
        const bool rendered = window->renderIfNeeded();
        EXPECT_EQ(shows, rendered) << "step " << i;
        if (rendered) {
            ++drawn;
            EXPECT_GE(std::abs(angle - shownAngle) * 20, 0.5 - 1e-9) << "step " << i;
            shownAngle = angle;
        } else {
            EXPECT_EQ(angle, shownAngle) << "step " << i; // what is drawn is what is presented
        }
    }
    EXPECT_GE(drawn, 2);
    EXPECT_LE(drawn, 4);
    EXPECT_EQ(needle->presentation(), nullptr);
    EXPECT_NEAR(shownAngle, 0.05, 1e-9);

    // Without a smallest move every step is drawn.
    ui::LayerContext::current().setSmallestShownMove(0);
    Animation::animate(
        1, [&] { needle->setTransform(AffineTransform::rotation(0)); }, {}, AnimationCurve::Linear);
    stepTo(2);
    window->renderIfNeeded();
    drawn = 0;
    for (int i = 1; i <= 10; ++i) {
        EXPECT_TRUE(ui::LayerContext::current().stepShowsAt(2 + i / 10.0));
        stepTo(2 + i / 10.0);
        drawn += window->renderIfNeeded();
    }
    EXPECT_EQ(drawn, 10);
    EXPECT_FALSE(ui::LayerContext::current().stepShowsAt(4)); // nothing under way
}

// A round face 20 points wide turning slowly, as a compass's does. Its own smallest move holds back
// steps the window's would draw (but not where the window draws every step), and being round it is
// repainted within the box of its disc, never the larger box of its turned square.
TEST_F(AnimationTest, ARoundFaceRepaintsItsDiscsBoxAndDrawsOnlyTheStepsItAsksFor) {
    useScreen(ui::Screen({40, 40}, 2));
    auto face = View::create({10, 10, 20, 20});
    face->setDrawnOvalMargin(1);
    window->addSubview(face);
    // The disc's box (its margin included), to the rounding of a turn.
    auto isDiscsBox = [](const Rect& r) {
        return std::abs(r.x() - 9) < 1e-9 && std::abs(r.y() - 9) < 1e-9 && std::abs(r.width() - 22) < 1e-9 &&
               std::abs(r.height() - 22) < 1e-9;
    };
    EXPECT_TRUE(isDiscsBox(face->drawnRectInWindow()));
    struct Case {
        double windowMove, faceMove;
        int fewest, most;
    };
    // Over 1 s (from its first step) the corners travel 14.1 * 0.1 = 1.41 points in 100 steps.
    const Case cases[] = {{1.0 / 128, 0, 99, 101}, {1.0 / 128, 1.0 / 2, 2, 3}, {0, 1.0 / 2, 99, 101}};
    double angle = 0;
    for (const Case& c : cases) {
        ui::LayerContext::current().setSmallestShownMove(c.windowMove);
        face->setSmallestShownMove(c.faceMove);
        window->render();
        angle += 0.1;
        const double start = now;
        Animation::animate(
            1, [&] { face->setTransform(AffineTransform::rotation(angle)); }, {}, AnimationCurve::Linear);
        // An animated turn marks nothing until its steps draw the face where it is.
        EXPECT_TRUE(window->dirtyRect().isEmpty());
        window->renderIfNeeded();
        int drawn = 0;
        for (int i = 1; i <= 101; ++i) {
            stepTo(start + i / 100.0);
            if (window->dirtyRect().isEmpty())
                continue;
            EXPECT_TRUE(isDiscsBox(window->dirtyRect())) << i;
            drawn += window->renderIfNeeded();
        }
        EXPECT_GE(drawn, c.fewest) << c.windowMove << " " << c.faceMove;
        EXPECT_LE(drawn, c.most) << c.windowMove << " " << c.faceMove;
        const AffineTransform t = face->presentationTransform();
        EXPECT_NEAR(std::atan2(t.b, t.a), angle, 1e-9); // the last step always lands
    }
    ui::LayerContext::current().setSmallestShownMove(0);
}

// A bubble following a sensor: every twentieth of a second a new eased move sets off from where the
// bubble is drawn. Starting one repaints nothing (the bubble is where it was) until its steps move the
// bubble; a move made at once over a running one repaints where the bubble was drawn. The frames leave
// what a fresh drawing shows.
// A view following readings that come faster than its moves end (a 0.1 s move every third frame) moves
// on every frame: a move that takes over one under way sets off from the step that last showed it, not
// from the next step, where it would stand still for a frame at each reading.
TEST_F(AnimationTest, MovesTakingOverOneAnotherMoveOnEveryFrame) {
    auto bob = View::create({5, 10, 8, 8});
    window->addSubview(bob);
    double x = 9, shown = bob->presentationCenter().x;
    for (int reading = 0; reading < 8; ++reading) {
        x += 2.5;
        Animation::animate(
            0.1,
            [&] {
                bob->setCenter({x, 14});
            },
            {}, AnimationCurve::Linear, true);
        for (int f = 1; f <= 3; ++f) {
            stepTo(now + 1.0 / 60);
            const double at = bob->presentationCenter().x;
            // The first move starts from rest at its first step; every later frame moves on.
            if (reading > 0 || f > 1) {
                EXPECT_GT(at, shown + 0.1) << reading << " " << f;
            }
            shown = at;
        }
    }
    // Started from rest, a move still begins at its first step.
    stepTo(now + 1);
    Animation::animate(
        0.1,
        [&] {
            bob->setCenter({x + 10, 14});
        },
        {}, AnimationCurve::Linear, true);
    stepTo(now + 1.0 / 60);
    EXPECT_DOUBLE_EQ(bob->presentationCenter().x, x);
}

TEST_F(AnimationTest, AMoveFromWhereTheViewIsDrawnMarksNothingUntilItsSteps) {
    useScreen(ui::Screen({40, 30}, 2));
    window->setBackgroundColor(graphics::Color::rgb255(20, 40, 60));
    auto bubble = View::create({5, 10, 8, 8});
    bubble->setBackgroundColor(graphics::Color::rgb255(250, 200, 40));
    window->addSubview(bubble);
    window->render();
    double x = 9;
    for (int sample = 0; sample < 6; ++sample) {
        x += 2.5;
        Animation::animate(
            0.1,
            [&] {
                bubble->setCenter({x, 14});
            },
            {}, AnimationCurve::EaseInOut, true);
        EXPECT_TRUE(window->dirtyRect().isEmpty()) << sample;
        for (int f = 1; f <= 3; ++f) {
            stepTo(now + 1.0 / 60);
            window->renderIfNeeded();
        }
    }
    auto [left, fresh] = testsupport::leftAndFresh(*window);
    EXPECT_EQ(testsupport::neighbourhoodDifference(left, fresh), 0);
    // Mid-way through a move, a jump back without animation.
    Animation::animate(
        0.1,
        [&] {
            bubble->setCenter({30, 14});
        },
        {}, AnimationCurve::EaseInOut, true);
    stepTo(now + 1.0 / 60);
    stepTo(now + 1.0 / 60);
    window->renderIfNeeded();
    const double drawnAt = bubble->presentationCenter().x;
    EXPECT_GT(drawnAt, 12);
    EXPECT_LT(drawnAt, 26);
    bubble->setCenter({9, 14});
    const auto& marked = ui::LayerContext::current().dirtyRects();
    EXPECT_TRUE(std::any_of(marked.begin(), marked.end(), [&](const Rect& r) {
        return r.contains({drawnAt, 14});
    }));
    window->renderIfNeeded();

    std::tie(left, fresh) = testsupport::leftAndFresh(*window);
    EXPECT_EQ(testsupport::neighbourhoodDifference(left, fresh), 0);
}

// After a step of a turning needle and before its frame is drawn, something else moves it (its holder
// moves or turns, it changes holders, its holder is hidden): the next step repaints where the frame
// drew it, not where the step before left it, so no stale needle is left on screen.
TEST_F(AnimationTest, AStepRepaintsWhereTheViewWasMovedSinceTheLastStep) {
    struct Case {
        const char* what;
        std::function<void(View& holder, View& needle, View& other)> change;
    };
    const Case cases[] = {
        {"holder moved",
         [](View& holder, View&, View&) {
             holder.setCenter({31, 8});
         }},
        {"holder turned",
         [](View& holder, View&, View&) { holder.setTransform(AffineTransform::rotation(1.6)); }},
        {"needle to another holder",
         [](View&, View& needle, View& other) { other.addSubview(needle.shared_from_this()); }},
        {"holder hidden", [](View& holder, View&, View&) { holder.setHidden(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useScreen(ui::Screen({40, 30}, 1));
        // Far apart, so that the parts repainted where the needle was and where it goes stay apart.
        auto holder = View::create({0, 0, 16, 16});
        auto other = View::create({23, 0, 16, 16});
        auto needle = View::create({7, 1, 2, 14});
        needle->setBackgroundColor(graphics::Color(1, 0, 0));
        window->addSubview(holder);
        window->addSubview(other);
        holder->addSubview(needle);
        window->render();
        // Far at each step, so that where it was drawn lies well outside where it goes.
        Animation::animate(
            0.05, [&] { needle->setTransform(AffineTransform::rotation(2.4)); }, {}, AnimationCurve::Linear);
        // Compared while it still turns: a later step's larger box would hide a stale needle again.
        for (int frame = 1; frame <= 3; ++frame) {
            stepTo(now + 1.0 / 60);
            // After the step and before the frame is drawn, as a layout would.
            if (frame == 2)
                c.change(*holder, *needle, *other);
            window->renderIfNeeded();
        }
        auto [left, fresh] = testsupport::leftAndFresh(*window);
        EXPECT_EQ(testsupport::neighbourhoodDifference(left, fresh), 0);
    }
}

} // namespace

// Work that moves with time itself runs at every step with the step's time while its handle is kept,
// and the window keeps drawing frames meanwhile; a step may drop its own handle or add another.
TEST(FrameStepTest, RunsAtEachStepWhileKeptAndMayDropItself) {
    auto context = std::make_shared<ui::LayerContext>();
    std::vector<double> seen;
    std::shared_ptr<ui::LayerContext::FrameStep> added;
    auto step = context->addFrameStep([&](double now) { seen.push_back(now); });
    std::shared_ptr<ui::LayerContext::FrameStep> once;
    once = context->addFrameStep([&](double now) {
        added = context->addFrameStep([&](double later) { seen.push_back(-later); });
        once.reset();
        seen.push_back(100 + now);
    });
    EXPECT_TRUE(context->hasAnimations());
    EXPECT_TRUE(context->advanceAnimations(1));
    // The one added during the step runs from the next step on.
    EXPECT_EQ(seen, (std::vector<double>{1, 101}));
    context->advanceAnimations(2);
    EXPECT_EQ(seen, (std::vector<double>{1, 101, 2, -2}));
    step.reset();
    added.reset();
    EXPECT_FALSE(context->hasAnimations());
    EXPECT_FALSE(context->advanceAnimations(3));
    EXPECT_EQ(seen.size(), 4u);
}
