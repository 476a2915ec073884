// The protractor's screen: dragging the hand about the centre, snapping, taps, typing an angle.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/HoleScreenView.h"
#include "common/LineView.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "platform/device/OrientationManager.h"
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
#include "tools/protractor/ProtractorModel.h"
#include "tools/protractor/ProtractorScale.h"
#include "tools/protractor/ProtractorViewController.h"

namespace {

using graphics::Point;
using graphics::Rect;
constexpr double kHalfTurn = kProtractorPi;

class ProtractorScreenTest : public ToolScreenTest<ProtractorViewController> {
protected:
    const ui::View& layout() { return *view().handView()->superview(); }
    // A point of the layout view at an angle and a radius about the scale's centre, in the window.
    Point atAngle(double degrees, double radius) {
        const Rect b = layout().bounds();
        const double a = degrees * kHalfTurn / 180;
        return layout().convertPointToView(
            {b.width() / 2 - radius * std::cos(a), b.height() - radius * std::sin(a)}, nullptr);
    }
    // Drags around the centre from one angle to another, in one-degree moves.
    void dragAround(double from, double to, double radius = 150) {
        press(atAngle(from, radius), ui::TouchPhase::Began);
        const int steps = int(std::abs(to - from));
        for (int i = 1; i <= steps; ++i)
            press(atAngle(from + (to - from) * i / steps, radius), ui::TouchPhase::Moved);
        press(atAngle(to, radius), ui::TouchPhase::Ended);
        frame();
    }
    void key(const std::string& title) { view().numpadKeycode(*view().numpadView(), title); }
    void tapOn(const ui::View& v) {
        tap(v.convertPointToView({v.bounds().midX(), v.bounds().midY()}, nullptr));
    }
    double storedDegrees() { return (*gSettings)[kProtractorLastAngle].doubleValue() * 180 / kHalfTurn; }
};

TEST_F(ProtractorScreenTest, OpensAtTheStoredAngleInBothUnits) {
    for (const char* device : {"iphone", "iphone6", "iphone6plus", "ipad"}) {
        SCOPED_TRACE(device);
        openScreen(device);
        EXPECT_EQ(view().valueLabel(0)->text(), "90.0");
        EXPECT_EQ(view().unitLabel(0)->text(), "~");
        EXPECT_EQ(view().valueLabel(1)->text(), "1.57");
        EXPECT_EQ(view().unitLabel(1)->text(), "rad");
        // The scale picture is the landscape screen, and the screen fills the portrait window.
        EXPECT_EQ(view().scaleView()->frame().size, view().bounds().size);
        const Rect onScreen = view().convertRectToView(view().bounds(), nullptr);
        EXPECT_NEAR(onScreen.width(), window->screen().bounds().width(), 1e-6);
    }
}

TEST_F(ProtractorScreenTest, DraggingTurnsTheHandAndStopsAtTheEnds) {
    openScreen();
    dragAround(90, 45);
    EXPECT_NEAR(storedDegrees(), 45, 0.6);
    EXPECT_NEAR(view().currentAngle() * 180 / kHalfTurn, 45, 0.6);
    // On past the left end of the baseline: 0, never below.
    dragAround(60, -20);
    EXPECT_EQ(view().valueLabel(0)->text(), "0.0");
    EXPECT_GE(view().currentAngle(), 0);
    // Drags start from where the last one left the hand: two drags of 120 degrees pass the right end.
    dragAround(60, 200);
    EXPECT_EQ(view().valueLabel(0)->text(), "120.0");
    dragAround(60, 200);
    EXPECT_EQ(view().valueLabel(0)->text(), "180.0");
    EXPECT_LE(view().currentAngle(), double(float(kHalfTurn)));
}

// A drag lays only the values, beside units it leaves alone: each row must stand where a full layout of
// both rows puts it, as the values gain and lose digits, after a unit is tapped, and after the units
// change in the settings with no word to the screen (the drag shows the new ones).
TEST_F(ProtractorScreenTest, DraggedValuesStandWhereAFullLayoutPutsThem) {
    openScreen();
    auto expectLaidOut = [this](const char* when) {
        SCOPED_TRACE(when);
        std::array<Rect, 4> dragged;
        for (int r = 0; r < 2; ++r) {
            dragged[2 * r] = view().unitLabel(r)->frame();
            dragged[2 * r + 1] = view().valueLabel(r)->frame();
        }
        view().layoutLabels();
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(view().unitLabel(r)->frame(), dragged[2 * r]);
            EXPECT_EQ(view().valueLabel(r)->frame(), dragged[2 * r + 1]);
        }
    };
    dragAround(90, 5);
    EXPECT_EQ(view().valueLabel(0)->text(), "5.0");
    expectLaidOut("one digit");
    dragAround(5, 170);
    EXPECT_EQ(view().valueLabel(0)->text(), "170.0");
    expectLaidOut("three digits");
    tapOn(*view().unitLabel(0));
    dragAround(170, 100);
    expectLaidOut("unit tapped");
    gSettings->set(kSettingProtractorPrimaryUnit, foundation::Value(2));
    gSettings->set(kSettingProtractorSecondaryUnit, foundation::Value(4));
    dragAround(100, 60);
    EXPECT_EQ(view().unitLabel(0)->text(), "grad");
    EXPECT_EQ(view().unitLabel(1)->text(), "rev");
    expectLaidOut("units set");
}

TEST_F(ProtractorScreenTest, TheExactCentreNeverGivesNaN) {
    openScreen();
    const Rect b = layout().bounds();
    const Point centre = layout().convertPointToView({b.width() / 2, b.height()}, nullptr);
    press(centre, ui::TouchPhase::Began);
    press(atAngle(30, 100), ui::TouchPhase::Moved);
    press(centre, ui::TouchPhase::Moved);
    press(centre, ui::TouchPhase::Ended);
    EXPECT_FALSE(std::isnan(view().currentAngle()));
    EXPECT_FALSE(std::isnan(view().shownAngle()));
    EXPECT_FALSE(std::isnan(storedDegrees()));
}

TEST_F(ProtractorScreenTest, SnappingShowsStepLines) {
    gSettings->set(kSettingProtractorSnapEnable, foundation::Value(true));
    gSettings->set(kSettingProtractorDegreeSnap, foundation::Value(1));
    openScreen();
    dragAround(90, 77);
    // Going down the line above the finger: 80.
    EXPECT_EQ(view().valueLabel(0)->text(), "80.0");
    // The drag's start for the next one is the raw angle.
    EXPECT_NEAR(view().currentAngle() * 180 / kHalfTurn, 77, 0.6);
}

TEST_F(ProtractorScreenTest, LockedDragsChangeNothingButTapsStillWork) {
    openScreen();
    tapOn(*view().lockButton());
    frame();
    dragAround(90, 30);
    EXPECT_NEAR(storedDegrees(), 90, 1e-4);
    EXPECT_EQ(view().valueLabel(0)->text(), "90.0");
    tap(atAngle(90, 100));
    EXPECT_TRUE(view().lineView()->isHidden());
    EXPECT_FALSE((*gSettings)[kSettingProtractorShowHandLine].boolValue());
}

// The hand's line shows from the body's edge out past the screen's edge, turned with the hand, and
// over the background there; inside the body it is no part of the picture.
TEST_F(ProtractorScreenTest, TheHandsLineRunsFromTheBodysEdgeOut) {
    for (const char* device : {"iphone", "ipad"}) {
        SCOPED_TRACE(device);
        gSettings->set(kProtractorLastAngle, foundation::Value(kHalfTurn / 2));
        gSettings->set(kSettingProtractorShowHandLine, foundation::Value(true));
        openScreen(device);
        dragAround(90, 40, 200);
        frame();
        const double degrees = view().shownAngle() * 180 / kHalfTurn;
        const double body = protractor::scaleGeometry(layout().bounds().size).bodyRadius;
        const LineView& line = *view().lineView();
        const Point nearEnd = line.convertPointToView({line.bounds().midX(), line.bounds().maxY()}, nullptr);
        EXPECT_NEAR(nearEnd.x, atAngle(degrees, body).x, 1e-6);
        EXPECT_NEAR(nearEnd.y, atAngle(degrees, body).y, 1e-6);
        const Point farEnd = line.convertPointToView({line.bounds().midX(), 0}, nullptr);
        EXPECT_FALSE(window->bounds().contains(farEnd));
        EXPECT_NEAR(degrees, 40, 1);
        // Dashes beyond the body: red along a good part of the line, none when it is hidden.
        auto redPixels = [&] {
            int red = 0;
            for (double r = body + 3; r < body + 60; r += 0.5) {
                const uint32_t p = pixelAt(atAngle(degrees, r));
                red += ((p >> 16) & 0xff) > 180 && ((p >> 8) & 0xff) < 140;
            }
            return red;
        };
        EXPECT_GT(redPixels(), 30);
        tap(atAngle(degrees, 100));
        ASSERT_TRUE(view().lineView()->isHidden());
        frame();
        EXPECT_EQ(redPixels(), 0);
    }
}

TEST_F(ProtractorScreenTest, TypingAnAngleTurnsTheHand) {
    openScreen();
    tapOn(*view().valueLabel(0));
    advance(0.5);
    ASSERT_TRUE(view().numpadView());
    key("4");
    key("5");
    EXPECT_EQ(view().valueLabel(0)->text(), "45");
    key("Done");
    advance(1);
    EXPECT_NEAR(storedDegrees(), 45, 1e-4);
    EXPECT_EQ(view().valueLabel(1)->text(), "0.79");
    EXPECT_FALSE(view().numpadView());
    EXPECT_NEAR(view().handView()->transform().b, std::sin(45 * kHalfTurn / 180 - kHalfTurn / 2), 1e-6);
    // A Done with no row being edited changes nothing.
    tapOn(*view().valueLabel(1));
    advance(0.5);
    key("3");
    key("Done");
    auto numpad = view().numpadView();
    ASSERT_TRUE(numpad);
    view().numpadKeycode(*numpad, "Done");
    view().numpadKeycode(*numpad, "1");
    advance(1);
    EXPECT_NEAR(view().currentAngle(), 3, 1e-6);
    EXPECT_EQ(view().valueLabel(1)->text(), "3.00");
}

TEST_F(ProtractorScreenTest, UnitTapsCycleAndSwapTwiceRestores) {
    openScreen();
    const Rect unit = view().unitLabel(0)->convertRectToView(view().unitLabel(0)->bounds(), nullptr);
    for (const char* expected : {"rad", "grad", "rev", "~"}) {
        tap({unit.midX(), unit.midY()});
        EXPECT_EQ(view().unitLabel(0)->text(), expected);
    }
    tapOn(*view().switchButton());
    EXPECT_EQ((*gSettings)[kSettingProtractorPrimaryUnit].intValue(), 1);
    tapOn(*view().switchButton());
    EXPECT_EQ((*gSettings)[kSettingProtractorPrimaryUnit].intValue(), 0);
    EXPECT_EQ((*gSettings)[kSettingProtractorSecondaryUnit].intValue(), 1);
}

} // namespace

namespace {

TEST_F(ProtractorScreenTest, TurnsOnlyBetweenTheTwoLandscapeOrientations) {
    openScreen();
    EXPECT_NEAR(view().transform().b, 1, 1e-9);
    auto post = [](int orientation) {
        foundation::NotificationCenter::defaultCenter().post(device::kDeviceOrientationDidChangeNotification,
                                                             foundation::Value(orientation));
    };
    post(1);
    advance(0.6);
    EXPECT_NEAR(view().transform().b, 1, 1e-9);
    post(4);
    advance(0.6);
    EXPECT_NEAR(view().transform().b, -1, 1e-9);
    EXPECT_EQ(view().orientation(), 4);
    const Rect onScreen = view().convertRectToView(view().bounds(), nullptr);
    EXPECT_NEAR(onScreen.minX(), 0, 1e-6);
    EXPECT_NEAR(onScreen.minY(), 0, 1e-6);
}

// While the hand is dragged only what moved is repainted: the hand, its line and the values as far as
// their glow reaches, over the kept pictures of the rest. After a run of such frames (the values
// growing a digit and losing it again, a unit tapped) the screen must be what one full repaint draws.
TEST_F(ProtractorScreenTest, DraggedFramesShowWhatAFullRepaintShows) {
    for (const char* device : {"iphone6", "ipad"}) {
        SCOPED_TRACE(device);
        openScreen(device);
        const double radius = layout().bounds().height() / 2;
        struct Run {
            double from, to, step;
        };
        // The last run jumps far from one move to the next: boxes that hold a stretch where it was and
        // where it is would be large, and each is marked apart.
        for (const Run run : {Run{90, 170, 3.5}, Run{170, 20, -4.25}, Run{20, 120, 2.75}, Run{120, 10, -37}}) {
            SCOPED_TRACE(run.from);
            press(atAngle(run.from, radius), ui::TouchPhase::Began);
            for (double a = run.from; (a - run.to) * run.step < 0; a += run.step)
                press(atAngle(a, radius), ui::TouchPhase::Moved);
            press(atAngle(run.to, radius), ui::TouchPhase::Ended);
            const auto [shown, fresh] = testsupport::leftAndFresh(*window);
            // A partial repaint through a clip rounds a unit or so apart from a full one; nothing more.
            EXPECT_LE(testsupport::neighbourhoodDifference(shown, fresh), 3);
        }
        // A unit, kept in the pictures with the read-outs' screen, changes when tapped.
        const std::string unit = view().unitLabel(1)->text();
        tapOn(*view().unitLabel(1));
        ASSERT_NE(view().unitLabel(1)->text(), unit);
        const auto [shown, fresh] = testsupport::leftAndFresh(*window);
        EXPECT_LE(testsupport::neighbourhoodDifference(shown, fresh), 3);
    }
}

// Shows each frame of drags about the centre at the radius of the layout's half height, in moves of a
// step, to `seen`; a run of step 0 is a tap on the hand instead, which hides its line or shows it
// again. With `whole`, the window is repainted whole after each move and each tap.
struct ProtractorRun {
    double from, to, step;
};

class ProtractorFramesTest : public ProtractorScreenTest {
protected:
    void framesOf(const char* device, bool line, bool whole, std::span<const ProtractorRun> runs,
                  const std::function<void(graphics::Image)>& seen) {
        gSettings->set(kProtractorLastAngle, foundation::Value(kHalfTurn / 2));
        gSettings->set(kSettingProtractorShowHandLine, foundation::Value(line));
        openScreen(device);
        const double radius = layout().bounds().height() / 2;
        auto record = [&] {
            if (whole) {
                ui::LayerContext::current().markAllDirty();
                window->render();
            }
            seen(testsupport::snapshotOf(*window));
        };
        for (const ProtractorRun& run : runs) {
            if (run.step == 0) {
                tap(atAngle(view().shownAngle() * 180 / kHalfTurn, radius / 2));
                record();
                continue;
            }
            press(atAngle(run.from, radius), ui::TouchPhase::Began);
            for (double a = run.from; (a - run.to) * run.step < 0; a += run.step) {
                press(atAngle(a, radius), ui::TouchPhase::Moved);
                record();
            }
            press(atAngle(run.to, radius), ui::TouchPhase::Ended);
        }
    }
    // Every frame of the runs with marked repaints must be, pixel for pixel, what whole repaints draw.
    void expectWholeRepaintsPixels(const char* device, bool line, std::span<const ProtractorRun> runs) {
        std::vector<graphics::Image> frames;
        framesOf(device, line, false, runs,
                 [&](graphics::Image frame) { frames.push_back(std::move(frame)); });
        // Each whole repaint is compared as it comes, and its picture let go.
        std::size_t i = 0;
        framesOf(device, line, true, runs, [&](const graphics::Image& whole) {
            ASSERT_LT(i, frames.size());
            const Rect pixels(0, 0, frames[i].pixelWidth(), frames[i].pixelHeight());
            EXPECT_EQ(testsupport::largestDifference(frames[i], whole, pixels), 0) << "frame " << i;
            ++i;
        });
        EXPECT_EQ(i, frames.size());
    }
};

// Every frame of a drag, which repaints only the parts that the hand, its line and the values marked,
// must leave the very pixels that a whole repaint of the same screen draws (the same drag again, the
// window repainted whole after each move), with the line shown and hidden: a part left unmarked, or
// painted otherwise than the whole window paints it, shows.
TEST_F(ProtractorFramesTest, DraggedFramesLeaveThePixelsOfAWholeRepaint) {
    // Across the read-outs' screen, which the line reaches at low angles, and in a jump at the end.
    const ProtractorRun runs[] = {{90, 170, 7.5}, {170, 20, -9.25}, {20, 120, 6.75}, {120, 10, -37}};
    for (const char* device : {"iphone6", "ipad"})
        for (const bool line : {true, false}) {
            SCOPED_TRACE(std::string(device) + (line ? ", line shown" : ", line hidden"));
            // The hand's parts are painted as a live image's, its line filled along (not walked), and the
            // values' parts from their kept texts over the screen's pictures.
            const auto painted =
                ui::Renderer::liveImagePartsPainted() + ui::Renderer::liveImageFramesPainted();
            const auto texts = ui::Renderer::liveTextPartsPainted();
            expectWholeRepaintsPixels(device, line, runs);
            EXPECT_GT(ui::Renderer::liveImagePartsPainted() + ui::Renderer::liveImageFramesPainted(),
                      painted);
            EXPECT_GT(ui::Renderer::liveTextPartsPainted(), texts);
        }
}

// A tap on the hand hides its line or shows it again, at rest and between drags: the tap's frame and
// the drags after it must leave the pixels of a whole repaint too.
TEST_F(ProtractorFramesTest, FramesAfterATapOnTheHandLeaveThePixelsOfAWholeRepaint) {
    // The tap at 40 degrees follows a move there: the box that the line marks as it shows or hides
    // reaches into the glow of a value, though not the value.
    // Each drag's last move is where the next one starts.
    const ProtractorRun runs[] = {{0, 0, 0},    {90, 150.1, 7.5}, {0, 0, 0},    {150, 39.9, -11},
                                  {0, 0, 0},    {40, 29.9, -2.5}, {0, 0, 0},    {0, 0, 0},
                                  {30, 100, 7}, {0, 0, 0},        {93, 10, -37}};
    for (const char* device : {"iphone6", "ipad"})
        for (const bool line : {true, false}) {
            SCOPED_TRACE(std::string(device) + (line ? ", line shown" : ", line hidden"));
            expectWholeRepaintsPixels(device, line, runs);
        }
}

} // namespace
