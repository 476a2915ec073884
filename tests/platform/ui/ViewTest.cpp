#include "UiTestSupport.h"

#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "tests/support/FreshRepaint.h"
#include "tests/support/Pixels.h"

#include <cmath>

using graphics::AffineTransform;
using graphics::Point;
using graphics::Rect;
using graphics::Size;
using ui::View;

namespace {

class ViewTest : public uitest::UiTest {};

void expectRectNear(const Rect& a, const Rect& b) {
    EXPECT_NEAR(a.x(), b.x(), 1e-9);
    EXPECT_NEAR(a.y(), b.y(), 1e-9);
    EXPECT_NEAR(a.width(), b.width(), 1e-9);
    EXPECT_NEAR(a.height(), b.height(), 1e-9);
}

TEST_F(ViewTest, GeometryFollowsCenterBoundsAnchorAndTransform) {
    struct Case {
        const char* what;
        Rect frame;
        Point anchor;
        AffineTransform transform;
        Rect expectedFrame;
        Point expectedCenter;
    };
    const Case cases[] = {
        {"plain", {10, 20, 30, 40}, {0.5, 0.5}, {}, {10, 20, 30, 40}, {25, 40}},
        {"anchor keeps center, moves frame", {10, 20, 30, 40}, {0, 0}, {}, {25, 40, 30, 40}, {25, 40}},
        {"scale about the center",
         {0, 0, 10, 10},
         {0.5, 0.5},
         AffineTransform::scaling(2, 2),
         {-5, -5, 20, 20},
         {5, 5}},
        {"quarter turn about the bottom centre",
         {0, 0, 10, 20},
         {0.5, 1},
         AffineTransform::rotation(M_PI / 2), // clockwise on screen: the view now points right
         {5, 5, 20, 10},
         {5, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto v = View::create(c.frame);
        v->setAnchorPoint(c.anchor);
        v->setTransform(c.transform);
        expectRectNear(v->frame(), c.expectedFrame);
        EXPECT_NEAR(v->center().x, c.expectedCenter.x, 1e-9);
        EXPECT_NEAR(v->center().y, c.expectedCenter.y, 1e-9);
    }
}

TEST_F(ViewTest, SettingFrameKeepsBoundsOriginAndConvertsThroughTransforms) {
    auto root = View::create({0, 0, 100, 100});
    auto a = View::create({10, 10, 50, 50});
    auto b = View::create({5, 5, 10, 10});
    root->addSubview(a);
    a->addSubview(b);
    a->setBounds({-10, 0, 50, 50}); // scrolled: content moves right by 10
    EXPECT_EQ(b->convertPointToView({0, 0}, root.get()), (Point{25, 15}));
    EXPECT_EQ(root->convertPointToView({25, 15}, b.get()), (Point{0, 0}));
    a->setTransform(AffineTransform::scaling(2, 2));
    // a's centre (35, 35) stays at its bounds point (15, 25); b's origin (5, 5) lies 10 left and 20 up
    // of it, twice as far once scaled.
    Point p = b->convertPointToView({0, 0}, root.get());
    EXPECT_NEAR(p.x, 35 - 10 * 2, 1e-9);
    EXPECT_NEAR(p.y, 35 - 20 * 2, 1e-9);
    Point back = b->convertPointFromView(p, root.get());
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
    expectRectNear(b->convertRectToView({0, 0, 10, 10}, root.get()), Rect(15, -5, 20, 20));
}

TEST_F(ViewTest, SubviewOrderOperations) {
    auto root = View::create();
    std::vector<std::shared_ptr<View>> v;
    for (int i = 0; i < 4; ++i) {
        v.push_back(View::create());
        v.back()->setTag(i + 1);
    }
    auto order = [&] {
        std::string s;
        for (auto& sub : root->subviews())
            s += std::to_string(sub->tag());
        return s;
    };
    struct Step {
        const char* what;
        std::function<void()> op;
        const char* expected;
    };
    const Step steps[] = {
        {"add",
         [&] {
             for (int i = 0; i < 3; ++i)
                 root->addSubview(v[i]);
         },
         "123"},
        {"insert at 1", [&] { root->insertSubviewAtIndex(v[3], 1); }, "1423"},
        {"bring 1 to front", [&] { root->bringSubviewToFront(v[0].get()); }, "4231"},
        {"send 3 to back", [&] { root->sendSubviewToBack(v[2].get()); }, "3421"},
        {"exchange 0 and 3", [&] { root->exchangeSubviewAtIndex(0, 3); }, "1423"},
        {"above 2 (moving a sibling)", [&] { root->insertSubviewAboveSubview(v[0], v[1].get()); }, "4213"},
        {"below 4", [&] { root->insertSubviewBelowSubview(v[2], v[3].get()); }, "3421"},
        {"re-adding moves to front", [&] { root->addSubview(v[2]); }, "4213"},
        {"remove", [&] { v[1]->removeFromSuperview(); }, "413"},
        {"out of range exchange changes nothing", [&] { root->exchangeSubviewAtIndex(0, 9); }, "413"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.op();
        EXPECT_EQ(order(), s.expected);
    }
    EXPECT_EQ(v[1]->superview(), nullptr);
    EXPECT_EQ(v[3]->indexInSuperview(), 0);
    EXPECT_EQ(root->viewWithTag(3), v[2]);
    EXPECT_EQ(root->viewWithTag(99), nullptr);
}

TEST_F(ViewTest, RefusesCyclesAndCallsHooks) {
    struct Hooked : View {
        std::vector<std::string> log;
        void didAddSubview(View* v) override { log.push_back("add" + std::to_string(v->tag())); }
        void willRemoveSubview(View* v) override { log.push_back("remove" + std::to_string(v->tag())); }
        void didMoveToWindow() override { log.push_back(window() ? "in window" : "out of window"); }
    };
    auto a = View::create<Hooked>();
    auto b = View::create<Hooked>();
    b->setTag(2);
    a->addSubview(b);
    b->addSubview(a); // would be a cycle
    EXPECT_EQ(a->superview(), nullptr);
    a->addSubview(a);
    EXPECT_EQ(a->subviews().size(), 1u);
    window->addSubview(a);
    b->removeFromSuperview();
    EXPECT_EQ(a->log, (std::vector<std::string>{"add2", "in window", "remove2"}));
    EXPECT_EQ(b->log, (std::vector<std::string>{"in window", "out of window"}));
}

TEST_F(ViewTest, HitTestingGoesThroughTransformsAndSkipsHiddenAndInert) {
    auto root = View::create({0, 0, 40, 30});
    window->addSubview(root);
    auto needle = View::create({15, 5, 10, 20});
    needle->setAnchorPoint({0.5, 1}); // turns about its bottom centre (20, 25)
    needle->setFrame({15, 5, 10, 20});
    needle->setTransform(AffineTransform::rotation(M_PI / 2)); // clockwise: now lies to the right
    root->addSubview(needle);
    auto inert = View::create({0, 0, 40, 30});
    inert->setUserInteractionEnabled(false);
    root->addSubview(inert);

    EXPECT_EQ(needle->frame().integral(), Rect(20, 20, 20, 10));
    EXPECT_EQ(window->hitTest({35, 25}), needle);
    EXPECT_EQ(window->hitTest({20, 10}), root); // where the needle stood before turning
    needle->setHidden(true);
    EXPECT_EQ(window->hitTest({35, 25}), root);
    needle->setHidden(false);
    needle->setAlpha(0);
    EXPECT_EQ(window->hitTest({35, 25}), root);
    EXPECT_EQ(window->hitTest({50, 50}), nullptr);
}

TEST_F(ViewTest, LayoutRunsOncePerMarkAndSizeToFitUsesSizeThatFits) {
    struct Counting : View {
        int layouts = 0;
        void layoutSubviews() override { ++layouts; }
        Size sizeThatFits(Size) const override { return {12, 7}; }
    };
    auto v = View::create<Counting>({3, 4, 1, 1});
    window->addSubview(v);
    window->layoutTree();
    window->layoutTree();
    EXPECT_EQ(v->layouts, 1);
    v->setNeedsLayout();
    v->setNeedsLayout();
    window->layoutTree();
    EXPECT_EQ(v->layouts, 2);
    v->sizeToFit();
    EXPECT_EQ(v->frame(), Rect(3, 4, 12, 7));
    window->layoutTree(); // a new size lays out again
    EXPECT_EQ(v->layouts, 3);
}

TEST_F(ViewTest, DirtyRectIsTheUnionOfChangesInWindowPoints) {
    auto v = View::create({2, 2, 4, 4});
    window->addSubview(v);
    window->render();
    EXPECT_FALSE(window->renderIfNeeded());
    v->setNeedsDisplayInRect({0, 0, 1, 1});
    EXPECT_EQ(window->dirtyRect(), Rect(2, 2, 1, 1));
    v->setCenter({20, 20});
    EXPECT_EQ(window->dirtyRect(), Rect(2, 2, 20, 20)); // old place and new place
    EXPECT_TRUE(window->renderIfNeeded());
    EXPECT_TRUE(window->dirtyRect().isEmpty());
}

// What a screen keeps of where its views are holds while only the views drawn live in its pictures
// move: their turns, their moves and a live read-out's new text move where views are placed, but not
// where the others are; the same changes of a view kept in the pictures move both.
TEST_F(ViewTest, OnlyViewsDrawnLiveMoveWithoutPlacingTheOthersAnew) {
    auto screen = View::create({0, 0, 60, 40});
    auto hand = View::create({5, 5, 20, 2});
    auto still = View::create({5, 20, 20, 2});
    auto value = View::create<ui::Label>({30, 5, 20, 10});
    auto plate = View::create<ui::Label>({30, 20, 20, 10});
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{hand, still, value, plate})
        screen->addSubview(view);
    window->addSubview(screen);
    screen->keepStillPartsAsPictures({hand, value});
    window->render();
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"live turn", [&] { hand->setTransform(AffineTransform::rotation(0.3)); }},
        {"live move", [&] { value->setFrame({31, 6, 20, 10}); }},
        {"live text", [&] { value->setTextUnmarked("12.5"); }},
        {"still turn", [&] { still->setTransform(AffineTransform::rotation(0.3)); }},
        {"still text", [&] { plate->setTextUnmarked("cm"); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const bool live = std::string(what).starts_with("live");
        const ui::LayerContext& layers = ui::LayerContext::current();
        const std::uint64_t place = layers.placeStamp(), beside = layers.placeStampBesideLiveMoves();
        change();
        EXPECT_NE(layers.placeStamp(), place);
        EXPECT_EQ(layers.placeStampBesideLiveMoves() == beside, live);
        window->render();
    }
}

// A screen held sideways places its read-outs a hair off whole points: the parts marked there are
// the whole points they cover, not a point more on the side the rounding fell, and a part a real
// fraction of a point over is still held whole.
TEST_F(ViewTest, APartAHairPastWholePointsCoversThosePointsOnly) {
    struct Case {
        Rect marked, part;
    } cases[] = {
        {{9, 102, 34 + 1e-9, 63}, {9, 102, 34, 63}},
        {{9 - 1e-9, 102 + 1e-9, 34, 63 - 2e-9}, {9, 102, 34, 63}},
        {{9.25, 102, 33.5, 63.01}, {9, 102, 34, 64}},
        {{20 + 1e-9, 10, 1e-9, 5}, {20, 10, 1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.marked.x() << " " << c.marked.width());
        ui::LayerContext::current().clearDirty();
        ui::LayerContext::current().markDirty(c.marked, nullptr);
        ASSERT_EQ(ui::LayerContext::current().dirtyRects().size(), 1u);
        EXPECT_EQ(ui::LayerContext::current().dirtyRects()[0], c.part);
    }
    ui::LayerContext::current().clearDirty();
}

// A long bar turned aslant at once, as a dragged hand is: only bands along where it was and where it
// is are repainted, much less than the box around it, and the frames leave what a fresh drawing shows.
TEST_F(ViewTest, ATurnMarkingPartsRepaintsBandsAlongTheView) {
    useScreen(ui::Screen({120, 120}, 2));
    window->setBackgroundColor(graphics::Color(1, 1, 1));
    auto bar = View::create({58, 10, 4, 100});
    bar->setBackgroundColor(graphics::Color(0.8, 0.1, 0.1));
    bar->setAnchorPoint({0.5, 1});
    bar->setCenter({60, 110});
    window->addSubview(bar);
    for (double angle : {0.7, 0.75, -0.6, -0.6, 1.3, 0.0}) {
        SCOPED_TRACE(angle);
        // Drawn whole after the last comparison: the turn's frame repaints only what it marks.
        window->render();
        const Rect before = bar->drawnRectInWindow();
        bar->setTransformMarkingParts(AffineTransform::rotation(angle));
        const Rect box = before.unionWith(bar->drawnRectInWindow());
        double marked = 0;
        for (const Rect& part : ui::LayerContext::current().dirtyRects())
            marked += part.width() * part.height();
        if (std::abs(angle - 0.75) < 1e-9) {
            EXPECT_LT(marked, 0.6 * box.width() * box.height());
        }
        window->renderIfNeeded();
        const auto [left, fresh] = testsupport::leftAndFresh(*window);
        // A slanted edge filled through the clip of several parts rounds a few units apart from one
        // filled whole; a pixel left as it was would differ by the bar's whole colour.
        EXPECT_LE(testsupport::neighbourhoodDifference(left, fresh), 4);
    }
}

} // namespace
