// The ruler's screen on the device classes: physical lengths, dragging the hand, the buttons, typing a
// length on the keypad.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/CS_Extensions.h"
#include "common/HoleScreenView.h"
#include "common/LineView.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "tests/support/FreshRepaint.h"
#include "tests/support/Pixels.h"
#include "tests/tools/ToolScreenFixture.h"
#include "tools/ruler/RulerImageView.h"
#include "tools/ruler/RulerModel.h"
#include "tools/ruler/RulerViewController.h"

namespace {

using graphics::Point;
using graphics::Rect;

class RulerScreenTest : public ToolScreenTest<RulerViewController> {
protected:
    Point toWindow(const ui::View& v, Point p) { return v.convertPointToView(p, nullptr); }
    Point centreOf(const ui::View& v) { return toWindow(v, {v.bounds().midX(), v.bounds().midY()}); }
    // Drags the hand by dx points of the ruler in steps.
    void dragHand(double dx, int steps = 10) {
        const ui::View& layout = *view().handView()->superview();
        const Point start = centreOf(*view().handView());
        const Point from = layout.convertPointFromView(start, nullptr);
        press(start, ui::TouchPhase::Began);
        for (int i = 1; i <= steps; ++i)
            press(toWindow(layout, {from.x + dx * i / steps, from.y}), ui::TouchPhase::Moved);
        press(toWindow(layout, {from.x + dx, from.y}), ui::TouchPhase::Ended);
        frame();
    }
    // Puts a finger on the hand's centre; returns it in the layout's points.
    Point beginDrag() {
        const Point start = centreOf(*view().handView());
        dragFrom = view().handView()->superview()->convertPointFromView(start, nullptr);
        press(start, ui::TouchPhase::Began);
        return dragFrom;
    }
    // A step of that drag to x (the layout's points), and its frame.
    void dragTo(double x, ui::TouchPhase phase = ui::TouchPhase::Moved) {
        press(toWindow(*view().handView()->superview(), {x, dragFrom.y}), phase);
        frame();
    }
    void key(const std::string& title) { view().numpadKeycode(*view().numpadView(), title); }
    std::string primary() { return view().valueLabel(0)->text(); }
    std::string secondary() { return view().valueLabel(1)->text(); }
    Point dragFrom;
};

TEST_F(RulerScreenTest, TenCentimetresSpanTheDensityOfEachDevice) {
    struct Case {
        const char* device;
        double pointsPerInch;
    } cases[] = {{"iphone", 163}, {"iphone6", 163}, {"iphone6plus", 401 / 2.608}, {"ipad", 132}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        openScreen(c.device);
        EXPECT_NEAR(view().pointsPerInch(), c.pointsPerInch, 1e-3);
        const auto marks =
            ruler::scaleMarks(RulerUnitCentimeter, 0, view().pageWidth(), view().pointsPerInch(), gIsIpad);
        // The 10 cm tick stands 10 / 2.54 inches from the zero: that many pixels on the glass.
        const double pixels = marks[100].x * window->screen().scale();
        EXPECT_NEAR(pixels, 10 / 2.54 * view().pointsPerInch() * window->screen().scale(), 1e-6);
        EXPECT_EQ(marks[100].label, "10");
        // The screen lies across the portrait window and fills it.
        const Rect onScreen = view().convertRectToView(view().bounds(), nullptr);
        EXPECT_NEAR(onScreen.width(), window->screen().bounds().width(), 1e-6);
        EXPECT_NEAR(onScreen.height(), window->screen().bounds().height(), 1e-6);
    }
}

TEST_F(RulerScreenTest, AFreshRulerMeasuresFromTheLeftEdge) {
    openScreen("iphone");
    EXPECT_EQ(view().currentPage(), 0);
    EXPECT_DOUBLE_EQ(view().handView()->center().x, 240);
    EXPECT_EQ(primary(), "3.74");
    EXPECT_EQ(secondary(), "1.47");
    EXPECT_EQ(view().unitLabel(0)->text(), "cm");
    EXPECT_EQ(view().unitLabel(1)->text(), "in");
    ASSERT_TRUE(view().pageView(0));
    ASSERT_TRUE(view().pageView(1));
    EXPECT_FALSE(view().pageView(2));
}

TEST_F(RulerScreenTest, DraggingTheHandMovesTheReadouts) {
    openScreen("iphone");
    dragHand(100);
    EXPECT_NEAR(view().handView()->center().x, 340, 0.5);
    EXPECT_EQ(secondary(), ruler::readoutText(RulerUnitInch, 340, 163));
    EXPECT_NEAR((*gSettings)[kRulerCurrentX].doubleValue(), 340, 0.5);
    // Locked, the hand stays.
    tapOn(*view().lockButton());
    frame();
    EXPECT_TRUE((*gSettings)[kSettingRulerLock].boolValue());
    dragHand(-150);
    EXPECT_NEAR(view().handView()->center().x, 340, 0.5);
}

// The hand's view holds only the lit part of its artwork, about the same centre, so that a drag repaints
// the rows the hand lights; a finger on the artwork's clear edge still takes the hand, and a tap there
// still toggles its line.
TEST_F(RulerScreenTest, TheHandHoldsItsLitPartAndTakesTouchesOverItsArtwork) {
    openScreen("iphone6");
    const ui::ImageView& hand = *view().handView();
    const graphics::Size artwork = CS_Extensions::imageWithName("ruler_hand.png").size();
    EXPECT_LT(hand.bounds().width(), artwork.width);
    EXPECT_LT(hand.bounds().height(), artwork.height);
    EXPECT_DOUBLE_EQ(hand.center().x, 240);
    const ui::View& layout = *hand.superview();
    const double edgeX = hand.center().x - artwork.width / 2 + 0.5;
    const Point start{edgeX, hand.center().y};
    ASSERT_FALSE(hand.frame().contains(start));
    // A drag begun on the clear edge moves the hand with the finger.
    press(toWindow(layout, start), ui::TouchPhase::Began);
    press(toWindow(layout, {edgeX + 60, start.y}), ui::TouchPhase::Moved);
    press(toWindow(layout, {edgeX + 60, start.y}), ui::TouchPhase::Ended);
    frame();
    EXPECT_NEAR(view().handView()->center().x, edgeX + 60, 0.5);
    // A drag's frame repaints no more of the hand's rows than its lit part and the step.
    const double rows = hand.bounds().width() + 60;
    press(toWindow(layout, {edgeX + 60, start.y}), ui::TouchPhase::Began);
    press(toWindow(layout, {edgeX, start.y}), ui::TouchPhase::Moved);
    frame();
    double widest = 0;
    for (const Rect& r : window->lastRenderedRects())
        if (r.width() < window->bounds().width())
            widest = std::max(widest, r.height());
    EXPECT_LE(widest, rows + 2);
    press(toWindow(layout, {edgeX, start.y}), ui::TouchPhase::Ended);
    // A tap on the other clear edge toggles the line.
    const double otherEdgeX = view().handView()->center().x + artwork.width / 2 - 0.5;
    tap(toWindow(layout, {otherEdgeX, start.y}));
    EXPECT_TRUE(view().lineView()->isHidden());
}

// The hand, its line and the read-outs' screens are kept as pictures while the hand is dragged: each
// frame of the drag shows what drawing everything afresh shows, the values' glow included, shrinking
// and growing as the values lose and gain a digit.
TEST_F(RulerScreenTest, EachFrameOfADragShowsWhatDrawingAfreshShows) {
    for (const char* device : {"iphone6", "ipad"}) {
        SCOPED_TRACE(device);
        openScreen(device);
        const ui::View& layout = *view().handView()->superview();
        const Point from = layout.convertPointFromView(centreOf(*view().handView()), nullptr);
        press(toWindow(layout, from), ui::TouchPhase::Began);
        const std::string before = primary();
        for (double dx : {-7.0, -120.0, -170.0, 35.5, 260.0}) {
            // Drawn whole after the last comparison: the move's frame repaints only what it marks.
            frame();
            press(toWindow(layout, {from.x + dx, from.y}), ui::TouchPhase::Moved);
            auto [left, fresh] = testsupport::leftAndFresh(*window);
            EXPECT_LE(testsupport::neighbourhoodDifference(left, fresh), 3) << "hand moved by " << dx;
        }
        EXPECT_NE(primary(), before);
        press(toWindow(layout, {from.x + 260, from.y}), ui::TouchPhase::Ended);
    }
}

// A drag to the read-outs' end of the ruler, its line passing under both screens, and back: every other
// frame (the one after a step that followed a whole repaint, which draws the values otherwise) leaves
// exactly the pixels that a whole repaint from the same pictures leaves, the values repainted where their
// pictures differ and the line shown from the copy beneath it where a screen hides it.
TEST_F(RulerScreenTest, EachFrameOfADragLeavesWhatAWholeRepaintLeaves) {
    for (const char* device : {"iphone6", "ipad"}) {
        SCOPED_TRACE(device);
        openScreen(device);
        const ui::View& layout = *view().handView()->superview();
        const Point from = layout.convertPointFromView(centreOf(*view().handView()), nullptr);
        const Rect screen = view().ledFrame(0)->frame();
        press(toWindow(layout, from), ui::TouchPhase::Began);
        std::vector<double> xs;
        for (double x = from.x; x > screen.minX() - 6; x -= 3.5)
            xs.push_back(x);
        for (std::size_t i = xs.size(); i-- > 0;)
            xs.push_back(xs[i] + 1);
        int underScreens = 0;
        const auto hiddenBefore = ui::Renderer::backdropPartsPainted();
        for (std::size_t i = 0; i < xs.size(); ++i) {
            press(toWindow(layout, {xs[i], from.y}), ui::TouchPhase::Moved);
            if (i % 2 == 0)
                continue;
            underScreens += screen.minX() <= xs[i] && xs[i] <= screen.maxX();
            const graphics::Image left = testsupport::snapshotOf(*window);
            ui::LayerContext::current().markAllDirty();
            window->render();
            const graphics::Image whole = testsupport::snapshotOf(*window);
            const double scale = window->screen().scale();
            EXPECT_EQ(
                testsupport::largestDifference(
                    left, whole, {0, 0, window->bounds().width() * scale, window->bounds().height() * scale}),
                0)
                << "hand at " << xs[i];
        }
        EXPECT_GE(underScreens, 4);
        EXPECT_GT(ui::Renderer::backdropPartsPainted(), hiddenBefore);
        press(toWindow(layout, {xs.back(), from.y}), ui::TouchPhase::Ended);
    }
}

// A ruler dropped in the middle of a drag leaves its hand named as the window's movers: the next
// ruler in that window still draws its drag over the kept copy beneath its own hand.
TEST_F(RulerScreenTest, ANewRulerDragsOverTheKeptCopyAfterOneDroppedMidDrag) {
    openScreen();
    press(centreOf(*view().handView()), ui::TouchPhase::Began);
    press(centreOf(*view().handView()) + Point{30, 0}, ui::TouchPhase::Moved);
    frame();
    closeScreen();
    controller = ui::ViewController::create<RulerViewController>();
    root->addSubview(controller->view());
    frame();
    const auto before = ui::Renderer::backdropPartsPainted();
    dragHand(80);
    EXPECT_GT(ui::Renderer::backdropPartsPainted(), before);
}

// A read-out keeps a picture of each value it shows while the hand is dragged: going back over the
// same places shows the values from their pictures, drawing none afresh, and each frame still shows
// what drawing everything afresh shows.
TEST_F(RulerScreenTest, ADragBackOverTheSamePlacesShowsTheValuesFromTheirPictures) {
    openScreen("iphone6");
    const ui::View& layout = *view().handView()->superview();
    const Point from = layout.convertPointFromView(centreOf(*view().handView()), nullptr);
    press(toWindow(layout, from), ui::TouchPhase::Began);
    const double steps[] = {-12, -31.5, -47, -60, -47, -31.5, -12, 0};
    auto sweep = [&](bool compare) {
        for (double dx : steps) {
            press(toWindow(layout, {from.x + dx, from.y}), ui::TouchPhase::Moved);
            if (!compare)
                continue;
            auto [left, fresh] = testsupport::leftAndFresh(*window);
            EXPECT_LE(testsupport::neighbourhoodDifference(left, fresh), 3) << "hand moved by " << dx;
        }
    };
    sweep(false);
    const std::size_t kept[2] = {view().valueLabel(0)->keptTextCount(),
                                 view().valueLabel(1)->keptTextCount()};
    EXPECT_GE(kept[0], 4u);
    EXPECT_GE(kept[1], 4u);
    sweep(true);
    // Compared after each step, every frame was drawn whole once more: the pictures served there too.
    EXPECT_EQ(view().valueLabel(0)->keptTextCount(), kept[0]);
    EXPECT_EQ(view().valueLabel(1)->keptTextCount(), kept[1]);
    EXPECT_LE(view().valueLabel(0)->keptTextBytes(), std::size_t(3) << 20);
    press(toWindow(layout, from), ui::TouchPhase::Ended);
}

// Once a drag has kept its values' pictures, a step repaints a value where its shown picture and its
// next one light, not the glow's full reach around its frames: what is left on screen is what a fresh
// drawing shows. (A fresh drawing draws the values otherwise, and the step after it repaints the full
// reach: the steps checked are those after such a step.)
TEST_F(RulerScreenTest, AValueIsRepaintedWhereItsPicturesLight) {
    openScreen("iphone6");
    const ui::View& layout = *view().handView()->superview();
    const Point from = layout.convertPointFromView(centreOf(*view().handView()), nullptr);
    press(toWindow(layout, from), ui::TouchPhase::Began);
    const double steps[] = {-9, -23, -40, -61, -80, -61, -40, -23, -9, 0, 14, 33, 14, 0};
    for (double dx : steps)
        press(toWindow(layout, {from.x + dx, from.y}), ui::TouchPhase::Moved);
    const Rect screen = inWindow(*view().ledFrame(0));
    int tight = 0;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        press(toWindow(layout, {from.x + steps[i], from.y}), ui::TouchPhase::Moved);
        if (i % 2 == 0)
            continue;
        // The value's part: inside its screen, and less than its frames grown by the glow's reach.
        const Rect value = inWindow(*view().valueLabel(0));
        for (const Rect& r : window->lastRenderedRects())
            if (screen.intersection(r) == r && r.intersects(value) &&
                r.width() * r.height() < (value.width() + 20) * (value.height() + 20))
                ++tight;
        auto [left, fresh] = testsupport::leftAndFresh(*window);
        EXPECT_LE(testsupport::neighbourhoodDifference(left, fresh), 3) << "hand moved by " << steps[i];
    }
    EXPECT_GE(tight, 5);
    press(toWindow(layout, from), ui::TouchPhase::Ended);
}

// A read-out whose look changes in the middle of a drag (a colour a level apart) drops the pictures it
// kept of its values: the frame after it and the steps that follow, back over values it showed and on
// to new ones, show the values in their new look, as a fresh drawing does, and keep them afresh.
TEST_F(RulerScreenTest, AReadoutsNewLookMidDragShowsOnTheNextSteps) {
    openScreen("iphone6");
    const ui::View& layout = *view().handView()->superview();
    const Point from = layout.convertPointFromView(centreOf(*view().handView()), nullptr);
    press(toWindow(layout, from), ui::TouchPhase::Began);
    for (double dx : {-10.0, -25.0, -40.0, -25.0, -10.0})
        press(toWindow(layout, {from.x + dx, from.y}), ui::TouchPhase::Moved);
    const Rect led = inWindow(*view().ledFrame(0));
    const double scale = window->screen().scale();
    const Rect pixels(led.x() * scale, led.y() * scale, led.width() * scale, led.height() * scale);
    for (int r = 0; r < 2; ++r)
        view().valueLabel(r)->setTextColor(graphics::Color::rgb255(110, 161, 227));
    // First where the hand stands: the values as they were, in the new look.
    for (double dx : {-10.0, -25.0, -40.0, -55.0, -40.0}) {
        press(toWindow(layout, {from.x + dx, from.y}), ui::TouchPhase::Moved);
        auto [left, fresh] = testsupport::leftAndFresh(*window);
        EXPECT_LE(testsupport::neighbourhoodDifference(left, fresh), 3) << "hand moved by " << dx;
        EXPECT_LE(testsupport::largestDifference(left, fresh, pixels), 1) << "hand moved by " << dx;
    }
    EXPECT_GE(view().valueLabel(0)->keptTextCount(), 2u);
    press(toWindow(layout, {from.x - 40, from.y}), ui::TouchPhase::Ended);
}

// A value that gains or loses a digit moves its left edge, and one whose first digit changes lights
// its left side anew: the glow beyond the label's old and new bounds is repainted on both sides, and the
// read-out left on screen is the one a fresh drawing shows.
TEST_F(RulerScreenTest, AValuesGlowIsRepaintedOnBothSides) {
    gSettings->set(kSettingRulerPrimaryUnit, foundation::Value(int(RulerUnitPica)));
    for (const char* device : {"iphone", "ipad"}) {
        SCOPED_TRACE(device);
        openScreen(device);
        const ui::View& layout = *view().handView()->superview();
        const Point from = layout.convertPointFromView(centreOf(*view().handView()), nullptr);
        const double scale = window->screen().scale();
        const Rect led = inWindow(*view().ledFrame(0));
        const Rect pixels(led.x() * scale, led.y() * scale, led.width() * scale, led.height() * scale);
        press(toWindow(layout, from), ui::TouchPhase::Began);
        // About 8.8 picas, past 10, back, and to the next first digit.
        for (double dx : {40.0, 0.0, -20.0}) {
            // Drawn whole after the last comparison: the move's frame repaints only what it marks.
            frame();
            press(toWindow(layout, {from.x + dx, from.y}), ui::TouchPhase::Moved);
            auto [left, fresh] = testsupport::leftAndFresh(*window);
            EXPECT_LE(testsupport::largestDifference(left, fresh, pixels), 1)
                << primary() << " after the hand moved by " << dx;
        }
        press(toWindow(layout, {from.x - 20, from.y}), ui::TouchPhase::Ended);
    }
}

TEST_F(RulerScreenTest, SnappedDragsLandOnMarksWithinThePage) {
    gSettings->set(kSettingRulerSnapEnable, foundation::Value(true));
    gSettings->set(kSettingRulerUnitToSnap, foundation::Value(2));
    gSettings->set(kSettingRulerPrimaryUnit, foundation::Value(2));
    gSettings->set(kSettingRulerPixelSnap, foundation::Value(2));
    openScreen("iphone");
    // From 240 on to 330: the last 50-point mark passed is 300.
    dragHand(90);
    EXPECT_NEAR(view().handView()->center().x, 300, 1e-6);
    EXPECT_EQ(primary(), "300");
    // Far past the page's right edge: the hand stops at the edge, and the read-out is the hand's.
    dragHand(600);
    EXPECT_LE(view().handView()->center().x, view().pageWidth());
    EXPECT_EQ(primary(), ruler::readoutText(RulerUnitPixel, view().measuredLength(), 163));
}

// The screen keeps the settings a drag reads from one step to the next: a setting changed in the
// middle of a drag, as the settings screen and its pickers write them, reaches the next step.
TEST_F(RulerScreenTest, ASettingChangedDuringADragReachesTheNextStep) {
    openScreen("iphone");
    const Point from = beginDrag();
    dragTo(from.x + 7);
    EXPECT_EQ(primary(), ruler::readoutText(RulerUnitCentimeter, from.x + 7, 163));
    // The primary read-out turned to pixels: the next step shows them, with their symbol.
    gSettings->set(kSettingRulerPrimaryUnit, foundation::Value(int(RulerUnitPixel)));
    dragTo(from.x + 13);
    EXPECT_EQ(primary(), ruler::readoutText(RulerUnitPixel, from.x + 13, 163));
    EXPECT_EQ(view().unitLabel(0)->text(), "px");
    // Snapping to every 50 pixels switched on: the hand jumps to the last mark passed.
    gSettings->set(kSettingRulerSnapEnable, foundation::Value(true));
    gSettings->set(kSettingRulerUnitToSnap, foundation::Value(int(RulerUnitPixel)));
    gSettings->set(kSettingRulerPixelSnap, foundation::Value(2));
    dragTo(320);
    EXPECT_NEAR(view().handView()->center().x, 300, 1e-6);
    EXPECT_EQ(primary(), "300");
    // Locked: the hand stays.
    gSettings->set(kSettingRulerLock, foundation::Value(true));
    dragTo(390);
    EXPECT_NEAR(view().handView()->center().x, 300, 1e-6);
    dragTo(390, ui::TouchPhase::Ended);
}

// The hand's help bubble follows a drag, also when the help was switched on after the drag's first step
// (the step reads the settings it keeps again once they changed).
TEST_F(RulerScreenTest, TheHandsHelpBubbleFollowsADrag) {
    openScreen("iphone");
    const Point from = beginDrag();
    auto bubbleX = [&] {
        const auto bubble = view().handView()->superview()->viewWithTag(9981);
        return bubble ? bubble->frame().midX() : std::nan("");
    };
    dragTo(from.x + 10);
    gSettings->set(kGeneralShowHelp, foundation::Value(true));
    view().showHelp();
    frame();
    const double shown = bubbleX();
    ASSERT_FALSE(std::isnan(shown));
    dragTo(from.x + 40);
    EXPECT_NEAR(bubbleX() - shown, 30, 0.5);
    dragTo(from.x + 25);
    EXPECT_NEAR(bubbleX() - shown, 15, 0.5);
    dragTo(from.x + 25, ui::TouchPhase::Ended);
}

TEST_F(RulerScreenTest, ResetTakesTheStripBackToItsFirstPage) {
    gSettings->set(kRulerCurrentPage, foundation::Value(3));
    openScreen("iphone6");
    EXPECT_EQ(view().currentPage(), 3);
    EXPECT_NEAR(view().scrollView()->contentOffset().x, 3 * view().pageWidth(), 1e-6);
    tapOn(*view().functionButtons()[2]);
    frame();
    EXPECT_EQ(view().currentPage(), 0);
    EXPECT_DOUBLE_EQ(view().scrollView()->contentOffset().x, 0);
    EXPECT_TRUE(view().pageView(0));
    EXPECT_EQ((*gSettings)[kRulerCurrentPage].intValue(), 0);
}

TEST_F(RulerScreenTest, FlipAndSwapKeepTheLength) {
    openScreen("iphone");
    const std::string before = primary();
    tapOn(*view().functionButtons()[1]);
    frame();
    EXPECT_EQ(primary(), before);
    EXPECT_NEAR(view().handView()->center().x, view().pageWidth() - 240, 1e-6);
    tapOn(*view().functionButtons()[0]);
    frame();
    EXPECT_EQ(view().unitLabel(0)->text(), "in");
    EXPECT_EQ(primary(), "1.47");
}

TEST_F(RulerScreenTest, TypingALengthMovesTheRulerToIt) {
    openScreen("iphone");
    tapOn(*view().valueLabel(0));
    advance(0.5);
    ASSERT_TRUE(view().numpadView());
    ASSERT_TRUE(view().isEditing());
    for (const char* k : {"1", "2", "0", ".", "5", "5", "7"})
        key(k);
    EXPECT_EQ(primary(), "120.55");
    key("Done");
    advance(1);
    const double points = 120.55 * 163 / 2.54;
    EXPECT_EQ(view().currentPage(), int(points / view().pageWidth()));
    EXPECT_EQ(primary(), "120.55");
    EXPECT_FALSE(view().numpadView());
    EXPECT_NEAR(view().handView()->center().x, points - view().currentPage() * view().pageWidth(), 1e-6);
}

TEST_F(RulerScreenTest, TheKeypadIgnoresKeysWhileItSlidesAndAfterDone) {
    openScreen("iphone");
    tapOn(*view().valueLabel(0));
    // Still sliding in: a key changes nothing.
    ASSERT_TRUE(view().numpadView());
    ASSERT_TRUE(view().numpadView()->isAnimating());
    key("7");
    EXPECT_EQ(primary(), "3.74");
    advance(0.5);
    key("5");
    EXPECT_EQ(primary(), "5");
    auto numpad = view().numpadView();
    key("Done");
    EXPECT_EQ(view().currentPage(), 0);
    const double x = view().currentPoint().x;
    // A second Done, while the keypad slides out and after it has gone, changes nothing.
    view().numpadKeycode(*numpad, "Done");
    advance(1);
    view().numpadKeycode(*numpad, "Done");
    view().numpadKeycode(*numpad, "3");
    EXPECT_DOUBLE_EQ(view().currentPoint().x, x);
    EXPECT_EQ(primary(), "5.00");
}

TEST_F(RulerScreenTest, SwitchingRowsWhileEditingRestoresTheAbandonedOne) {
    openScreen("iphone");
    tapOn(*view().valueLabel(0));
    advance(0.5);
    key("9");
    EXPECT_EQ(primary(), "9");
    tapOn(*view().valueLabel(1));
    frame();
    EXPECT_FALSE(view().editsPrimary());
    EXPECT_EQ(primary(), "3.74");
    EXPECT_EQ(secondary(), "1.47");
}

TEST_F(RulerScreenTest, TappingTheHandTogglesItsLineAndUnitsCycle) {
    openScreen("iphone");
    tapOn(*view().handView());
    EXPECT_TRUE(view().lineView()->isHidden());
    EXPECT_FALSE((*gSettings)[kSettingRulerShowHandLine].boolValue());
    tapOn(*view().unitLabel(1));
    EXPECT_EQ(view().unitLabel(1)->text(), "px");
    EXPECT_EQ(secondary(), "240");
}

// A unit is measured and placed only when its text changes, not on every step of a drag: each unit the
// read-out cycles through, and each swap, sits against the read-out's right edge with its value beside
// it, before and after a drag, and the old unit's glow around it is gone, as a fresh drawing shows.
TEST_F(RulerScreenTest, ANewUnitIsLaidAgainstTheReadoutsRightEdge) {
    openScreen("iphone6");
    const double right = view().unitLabel(1)->frame().maxX();
    const double scale = window->screen().scale();
    const Rect led = inWindow(*view().ledFrame(1)).insetBy(-10, -10).intersection(window->bounds());
    const Rect pixels(led.x() * scale, led.y() * scale, led.width() * scale, led.height() * scale);
    auto check = [&](int readout) {
        const ui::Label& unit = *view().unitLabel(readout);
        SCOPED_TRACE(unit.text());
        EXPECT_DOUBLE_EQ(unit.frame().maxX(), right);
        EXPECT_DOUBLE_EQ(unit.frame().width(), unit.sizeThatFits({500, unit.bounds().height()}).width);
        EXPECT_DOUBLE_EQ(view().valueLabel(readout)->frame().maxX(), unit.frame().x() - 2);
    };
    for (int i = 0; i < 4; ++i) {
        tapOn(*view().unitLabel(1));
        frame();
        check(1);
        auto [left, fresh] = testsupport::leftAndFresh(*window);
        EXPECT_LE(testsupport::largestDifference(left, fresh, pixels), 1);
        dragHand(15);
        check(1);
    }
    tapOn(*view().functionButtons()[0]);
    frame();
    check(0);
    check(1);
}

TEST_F(RulerScreenTest, DamagedSettingsAreHeldToTheirTables) {
    gSettings->set(kSettingRulerPrimaryUnit, foundation::Value(12));
    gSettings->set(kSettingRulerUnitToSnap, foundation::Value(-4));
    gSettings->set(kSettingRulerCentimeterSnap, foundation::Value(99));
    gSettings->set(kSettingRulerSnapEnable, foundation::Value(true));
    gSettings->set(kRulerCurrentPage, foundation::Value(-7));
    openScreen("iphone");
    EXPECT_EQ(view().currentPage(), 0);
    EXPECT_EQ(view().unitLabel(0)->text(), "pc");
    dragHand(40);
    window->render();
}

} // namespace
