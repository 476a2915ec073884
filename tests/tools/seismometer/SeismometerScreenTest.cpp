// The seismometer's screen on fake motion and the virtual clock: running and the user's stop across
// pauses, the sampling rate, the alarm's count-down, Stop button and lines, the paper and the lamp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/NinePatchImageView.h"
#include "common/HoleScreenView.h"
#include "common/NotificationNames.h"
#include "common/TvMultiStateButton.h"
#include "platform/device/SensorManager.h"
#include "platform/services/MailComposeSheet.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "tests/support/FreshRepaint.h"
#include "tests/support/ZipEntries.h"
#include "tests/tools/seismometer/SensorScreenFixture.h"
#include "tools/seismometer/SeismometerGraphView.h"
#include "tools/seismometer/SeismometerSettings.h"
#include "tools/seismometer/SeismometerViewController.h"

namespace {

bool inside(const graphics::Rect& outer, const graphics::Rect& inner) {
    return inner.minX() >= outer.minX() - 0.01 && inner.maxX() <= outer.maxX() + 0.01 &&
           inner.minY() >= outer.minY() - 0.01 && inner.maxY() <= outer.maxY() + 0.01;
}

class SeismometerScreenTest : public SensorScreenTest<SeismometerViewController> {
protected:
    void SetUp() override {
        SensorScreenTest::SetUp();
        motion->set(device::Acceleration{0, 0, -1});
    }
    // Stops the screen and drags a finger up the graph, back through the history; the finger stays down,
    // at the point returned.
    graphics::Point stopAndDragBack() {
        tapOn(*view().startStopButton());
        advance(0.2);
        const graphics::Rect graph = inWindow(*view().graphView());
        ++mFinger;
        press({graph.midX(), graph.midY()}, ui::TouchPhase::Began);
        for (int i = 1; i <= 6; ++i)
            press({graph.midX(), graph.midY() - 7 * i}, ui::TouchPhase::Moved);
        return {graph.midX(), graph.midY() - 42};
    }
    // Opens the screen on the device without time lines, with readings of a trace swinging wide queued;
    // gives the window's pixels.
    graphics::Rect openSwingingWide(const char* device, int samples, double zoom = 1) {
        gSettings->set(kSettingSeismometerTimelineEnable, foundation::Value(false));
        openScreen(device, zoom);
        for (int i = 0; i < samples; ++i)
            motion->push(device::Acceleration{0.6 * std::sin(i * 0.45), 0.5 * std::cos(i * 0.8), -1});
        const double s = window->screen().scale();
        return graphics::Rect(0, 0, window->bounds().width() * s, window->bounds().height() * s);
    }
    // A hard knock on x for one sample, then rest.
    void knock() {
        motion->push(device::Acceleration{1.2, 0, -1});
        motion->push(device::Acceleration{0, 0, -1});
    }
};

TEST_F(SeismometerScreenTest, SamplesAreShownAndLoggedWhileRunning) {
    openScreen();
    advance(1);
    // 30 a second: the twelfth sample is the first the trace shows.
    EXPECT_EQ(view().dataLog().rowCount(), 30u);
    EXPECT_EQ(view().graphView()->curPointer(), 30 - 11);
    EXPECT_TRUE(view().isMachineReady());
}

TEST_F(SeismometerScreenTest, TheUsersStopOutlastsPauseAndResume) {
    openScreen();
    advance(0.5);
    tapOn(*view().startStopButton());
    ASSERT_TRUE(view().isLockedByUser());
    const auto rows = view().dataLog().rowCount();
    const int shown = view().graphView()->curPointer();
    view().pause();
    view().resume();
    advance(1);
    EXPECT_FALSE(view().motionManager()->isActive());
    EXPECT_EQ(view().dataLog().rowCount(), rows);
    EXPECT_EQ(view().graphView()->curPointer(), shown);
    // The user's start runs it again, also after the pause.
    tapOn(*view().startStopButton());
    advance(1);
    EXPECT_TRUE(view().motionManager()->isActive());
    EXPECT_GT(view().dataLog().rowCount(), rows);
    // A pause of a running screen stops it and the resume starts it again.
    view().pause();
    EXPECT_FALSE(view().motionManager()->isActive());
    view().resume();
    EXPECT_TRUE(view().motionManager()->isActive());
}

TEST_F(SeismometerScreenTest, TheRateIsHeldWithinThePagesRange) {
    const struct {
        std::optional<foundation::Value> stored;
        double interval;
    } cases[] = {{std::nullopt, 1 / 30.0},
                 {foundation::Value(0.0), 1 / 20.0},
                 {foundation::Value(1000.0), 0.01},
                 {foundation::Value("fast"), 1 / 20.0},
                 {foundation::Value(55.5), 1 / 55.5}};
    for (const auto& c : cases) {
        if (c.stored)
            gSettings->set(kSettingSeismometerFrequency, *c.stored);
        else
            gSettings->remove(kSettingSeismometerFrequency);
        openScreen();
        EXPECT_NEAR(view().motionManager()->updateInterval(), c.interval, 1e-6);
        foundation::NotificationCenter::defaultCenter().post(kNotifyUpdateSettingsChanged);
        EXPECT_NEAR(view().motionManager()->updateInterval(), c.interval, 1e-6);
    }
}

TEST_F(SeismometerScreenTest, AlarmCountsDownArmsAndARaisedAlarmIsStopped) {
    openScreen();
    advance(0.5);
    tapOn(*view().alarmButton());
    ASSERT_TRUE(view().countDownClock());
    EXPECT_TRUE(view().alarmLine());
    EXPECT_FALSE(view().isAlarmReady());
    // 3, 2, 1, 0 a second apart, armed on the fourth tick.
    advance(0.5);
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        shown.push_back(view().countDownClock()->ledLabels()[1]->text());
        knock();
        advance(1);
        ASSERT_FALSE(view().stopButton()) << "raised while counting down";
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_FALSE(view().countDownClock());
    EXPECT_TRUE(view().isAlarmReady());

    knock();
    advance(0.2);
    ASSERT_TRUE(view().stopButton());
    tapOn(*view().stopButton());
    EXPECT_FALSE(view().stopButton());
    EXPECT_TRUE(view().isAlarmReady());
    // Off removes the lines at once.
    tapOn(*view().alarmButton());
    EXPECT_FALSE(view().alarmLine());
    EXPECT_FALSE(settingValue(kSeismometerAlarmEnable));
}

TEST_F(SeismometerScreenTest, AScreenOpenedWithTheAlarmOnArmsThroughTheCountDown) {
    setSettingValue(kSeismometerAlarmEnable, true);
    openScreen();
    ASSERT_TRUE(view().countDownClock());
    EXPECT_FALSE(view().isAlarmReady());
    // A pause while it counts does not arm it at once: the user has not yet put the device down.
    advance(1);
    view().pause();
    view().resume();
    EXPECT_FALSE(view().isAlarmReady());
    advance(3.1);
    EXPECT_TRUE(view().isAlarmReady());
    // Armed, a pause keeps it armed.
    view().pause();
    view().resume();
    EXPECT_TRUE(view().isAlarmReady());
}

TEST_F(SeismometerScreenTest, TheCountDownStopsWithTheScreen) {
    setSettingValue(kSeismometerAlarmEnable, true);
    openScreen();
    std::shared_ptr<CountDownClockView> clock = view().countDownClock();
    std::weak_ptr<SeismometerView> screen = controller->toolView();
    ASSERT_TRUE(clock && clock->isCounting());
    closeScreen();
    EXPECT_TRUE(screen.expired());
    EXPECT_FALSE(clock->isCounting());
    advance(5);
}

TEST_F(SeismometerScreenTest, PaperStaysInItsRangeAndTheLampFollowsTheValue) {
    openScreen();
    const double scale = window->screen().scale();
    const double repeat = view().paperRepeatLength();
    // The repeat is whole device pixels: the paper looks the same as it goes round.
    EXPECT_NEAR(repeat * scale, std::round(repeat * scale), 1e-6);
    bool wentRound = false;
    double before = view().paperPulled();
    for (int i = 0; i < 40; ++i) {
        advance(0.25);
        const double pulled = view().paperPulled();
        EXPECT_GE(pulled, 0);
        EXPECT_LT(pulled, repeat);
        // The squares move with the trace, a whole number of repeats apart.
        const double trace = double(view().graphView()->paperPixels()) / scale;
        EXPECT_NEAR(std::remainder(trace - pulled, repeat), 0, 1e-6);
        wentRound = wentRound || pulled < before;
        before = pulled;
    }
    EXPECT_TRUE(wentRound);
    motion->set(device::Acceleration{0, 0, -1});
    AccelerationRecord r;
    r.x = 1;
    r.monitor = kAxisMaskX;
    view().updateAcceleration(r);
    EXPECT_DOUBLE_EQ(view().laserLamp()->transform().tx, 142);
}

TEST_F(SeismometerScreenTest, AxisButtonsReactOnTouchDownAndAllOffStopsTheLog) {
    openScreen();
    advance(0.5);
    for (const auto& button : view().axisButtons()) {
        const graphics::Rect r = inWindow(*button);
        ++mFinger;
        press({r.midX(), r.midY()}, ui::TouchPhase::Began);
        EXPECT_EQ(button->getState(), 1);
        press({r.midX(), r.midY()}, ui::TouchPhase::Ended);
    }
    EXPECT_EQ(seismometerAxisMask(), 0);
    advance(0.3);
    const auto rows = view().dataLog().rowCount();
    advance(1);
    EXPECT_EQ(view().dataLog().rowCount(), rows);
    EXPECT_FALSE(view().isMachineReady());
}

// Only the paper, the trace and the lamp are drawn at each sample; the rest is shown from kept pictures,
// which must show what drawing everything afresh shows (to a rounding of the blend) after the trace
// has moved on and after an axis switched off changes the axis picture over the paper.
TEST_F(SeismometerScreenTest, KeptPicturesShowWhatDrawingAfreshShows) {
    openScreen();
    auto screenNow = [&](bool caches) {
        ui::Renderer::setCachesEnabled(caches);
        ui::LayerContext::current().markAllDirty();
        window->render();
        auto image = testsupport::snapshotOf(*window);
        ui::Renderer::setCachesEnabled(true);
        return image;
    };
    const double s = window->screen().scale();
    const graphics::Rect all(0, 0, window->bounds().width() * s, window->bounds().height() * s);
    const graphics::Rect r = inWindow(*view().oxyzView());
    const graphics::Rect axes(r.x() * s, r.y() * s, r.width() * s, r.height() * s);

    advance(1);
    frame();
    const graphics::Image allAxes = testsupport::snapshotOf(*window);
    EXPECT_LE(testsupport::largestDifference(allAxes, screenNow(false), all), 2);

    const graphics::Rect x = inWindow(*view().axisButtons()[0]);
    tap({x.midX(), x.midY()});
    advance(0.5);
    frame();
    const graphics::Image noX = testsupport::snapshotOf(*window);
    EXPECT_LE(testsupport::largestDifference(noX, screenNow(false), all), 2);
    EXPECT_GT(testsupport::largestDifference(allAxes, noX, axes), 64);
}

// Between two samples the trace and the paper move on at every frame by the share of a row that the
// clock has come, in whole device pixels: the newest sample comes out from under the pen, half an
// interval behind the clock. At rest (stopped) all of it is out, and nothing moves or is drawn.
TEST_F(SeismometerScreenTest, TheTraceMovesOnAtEveryFrameBetweenSamples) {
    for (const char* device : {"iphone", "ipad"}) {
        openScreen(device);
        advance(1);
        const auto& graph = *view().graphView();
        const double scale = window->screen().scale();
        const double row = double(graph.bounds().height()) * 0.0067114094 * scale;
        int arrivals = 0;
        for (int frames = 0; frames < 12; ++frames) {
            const int count = graph.curPointer();
            const double newestBefore = graph.rowY(count - 1);
            const std::int64_t paper = graph.paperPixels();
            const double pulled = view().paperPulled();
            advance(1.0 / 60);
            const std::int64_t moved = graph.paperPixels() - paper;
            // Half a row a frame at thirty samples a second, rounded to whole pixels; the squares and
            // every row of the trace alike.
            EXPECT_NEAR(double(moved), row / 2, 1.01) << device;
            EXPECT_NEAR(std::remainder(view().paperPulled() - pulled - double(moved) / scale,
                                       view().paperRepeatLength()),
                        0, 1e-6)
                << device;
            EXPECT_NEAR(graph.rowY(count - 1) - newestBefore, double(moved) / scale, 1e-9) << device;
            arrivals += graph.curPointer() - count;
            // The newest sample is on its way out from under the pen, at most two rows back.
            const double newest = graph.rowY(graph.curPointer() - 1) * scale;
            EXPECT_LE(newest, 0) << device;
            EXPECT_GE(newest, -2 * row - 1) << device;
            EXPECT_TRUE(view().isPaperMoving()) << device;
        }
        // Six samples in the fifth of a second, give or take the one at its end.
        EXPECT_GE(arrivals, 5) << device;
        EXPECT_LE(arrivals, 6) << device;

        tapOn(*view().startStopButton());
        advance(0.1);
        EXPECT_FALSE(view().isPaperMoving()) << device;
        EXPECT_NEAR(graph.rowY(graph.curPointer() - 1), 0, 1e-9) << device;
        const int drawn = window->frameCount();
        advance(2);
        EXPECT_EQ(window->frameCount(), drawn) << device;
    }
}

// A frame moves the pixels already drawn and paints only what that leaves wrong: the strip the paper
// uncovers, the trace coming out under the pen, what stands over the paper (lamp, axis picture, the
// alarm's numbers, the bezel's ends, the edge of the glass); what it shows is what drawing everything
// afresh shows, at every step between samples, with the time lines and the alarm's lines on, and
// after a drag through the history while stopped, and while the alarm's count-down turns over the
// paper. The paper's squares are copied from a sheet drawn once, the lamp from its picture filtered
// once where it stands, and both leave what filtering their pictures afresh leaves. Parts near one
// another are painted in one walk of the tree, the trace and the count-down's ring drawn through
// each part alone.
TEST_F(SeismometerScreenTest, AMovedFrameShowsWhatDrawingAfreshShows) {
    gSettings->set(kSettingSeismometerTimelineEnable, foundation::Value(true));
    gSettings->set(kSettingSeismometerAlarmEnable, foundation::Value(true));
    // The low level, which the shaking stays under: the lines show and nothing rings.
    gSettings->set(kSettingSeismometerAlarmLevel, foundation::Value(2));
    for (const char* device : {"iphone", "iphone6", "iphone6plus", "ipad"}) {
        openScreen(device);
        const double s = window->screen().scale();
        const graphics::Rect all(0, 0, window->bounds().width() * s, window->bounds().height() * s);
        const graphics::Rect paper = inWindow(*view().paperView());
        for (int i = 0; i < 240; ++i)
            motion->push(device::Acceleration{0.25 * std::sin(i * 0.7), 0.2 * std::cos(i * 1.3), -1});
        advance(1.5);
        ASSERT_TRUE(view().countDownClock()) << device;
        EXPECT_FALSE(window->lastMovedRect().isEmpty()) << device;
        {
            const auto [left, fresh] = testsupport::leftAndFresh(*window);
            EXPECT_LE(testsupport::largestDifference(left, fresh, all), 2) << device << " counting down";
        }
        // Past the count-down, with more history than the screen shows.
        advance(4.5);
        ASSERT_FALSE(view().countDownClock()) << device;
        ASSERT_FALSE(view().stopButton()) << device;
        frame();
        std::size_t walks = 0, parts = 0;
        for (int step = 0; step < 3; ++step) {
            const std::uint64_t walksBefore = ui::Renderer::walksPainted();
            advance(1.0 / 60);
            EXPECT_FALSE(window->lastMovedRect().isEmpty()) << device;
            walks += ui::Renderer::walksPainted() - walksBefore;
            parts += window->lastRenderedRects().size();
            double repainted = 0;
            for (const auto& part : window->lastRenderedRects())
                repainted += part.intersection(paper).width() * part.intersection(paper).height();
            EXPECT_LT(repainted, paper.width() * paper.height() * 0.25) << device;
            EXPECT_TRUE(view().paperDrawnFromSheet()) << device << " step " << step;
            // Its squares go round exactly: only one repeat of their rows is kept.
            EXPECT_EQ(view().paperSheetRows(), std::lround(view().paperRepeatLength() * s)) << device;
            EXPECT_TRUE(view().lampDrawnFromPicture()) << device << " step " << step;
            const auto [left, fresh] = testsupport::leftAndFresh(*window);
            EXPECT_LE(testsupport::largestDifference(left, fresh, all), 2) << device << " step " << step;
            frame();
        }
        // Parts near one another (the lamp, the axis picture, the strip under the pen, the bezel's top)
        // share walks of the tree.
        EXPECT_LT(walks, parts) << device;
        const graphics::Point held = stopAndDragBack();
        EXPECT_LT(view().graphView()->curDrawPointer(), view().graphView()->curPointer()) << device;
        const auto [left, fresh] = testsupport::leftAndFresh(*window);
        EXPECT_LE(testsupport::largestDifference(left, fresh, all), 2) << device << " dragged";
        press(held, ui::TouchPhase::Cancelled);
    }
}

// Without time lines only the trace draws on the graph: where it comes out under the pen and where it
// leaves at the bottom, a frame draws again only the columns it takes there. A trace swinging wide of
// the lamp (which is drawn again at every frame) must still show what drawing afresh shows, also when
// a drag through the history runs the paper the other way.
TEST_F(SeismometerScreenTest, WithoutTimeLinesATraceSwingingWideShowsWhatDrawingAfreshShows) {
    for (const char* device : {"iphone6", "ipad"}) {
        const graphics::Rect all = openSwingingWide(device, 600);
        // Past the first screenful, so that the trace also leaves at the bottom.
        advance(6);
        const std::uint64_t painted = ui::Renderer::liveViewPartsPainted();
        for (int step = 0; step < 24; ++step) {
            advance(1.0 / 60);
            EXPECT_FALSE(window->lastMovedRect().isEmpty()) << device;
            const auto [left, fresh] = testsupport::leftAndFresh(*window);
            EXPECT_LE(testsupport::largestDifference(left, fresh, all), 2) << device << " step " << step;
            frame();
        }
        // The paper, the trace and the lamp laid their own pixels under the pictures over them.
        EXPECT_GT(ui::Renderer::liveViewPartsPainted() - painted, 24u) << device;
        // Dragged back through the history: the paper runs the other way, and the newest rows go out
        // above the pen.
        const graphics::Point held = stopAndDragBack();
        EXPECT_FALSE(window->lastMovedRect().isEmpty()) << device;
        const auto [left, fresh] = testsupport::leftAndFresh(*window);
        EXPECT_LE(testsupport::largestDifference(left, fresh, all), 2) << device << " dragged";
        press(held, ui::TouchPhase::Cancelled);
    }
}

// The lamp and its beam come to a new part of a pixel at every sample. Pictures made at one part are
// shown again at others that leave the same pixels: each, drawn afresh where it is shown, equals the
// one kept, and after some hundreds of samples most pictures are shown so.
TEST_F(SeismometerScreenTest, TheLampsPicturesKeptAtOtherPartsOfAPixelEqualThoseDrawnAfresh) {
    // The iPad's larger pictures reach the room they may take sooner: fewer are kept.
    const struct {
        const char* device;
        bool mostKept;
        unsigned checks;
    } cases[] = {{"iphone6", true, 300}, {"ipad", false, 50}};
    for (const auto& [device, mostKept, checks] : cases) {
        openSwingingWide(device, 1500);
        advance(20);
        // Checked only from now on: the kept pictures are then shown as they would be.
        const SeismometerView::LampPictures before = view().lampPictures();
        const int samplesBefore = view().graphView()->curPointer();
        advance(8);
        const int samples = view().graphView()->curPointer() - samplesBefore;
        if (mostKept) {
            EXPECT_LT(view().lampPictures().made - before.made, std::uint64_t(2 * samples) * 3 / 4) << device;
        }

        SeismometerView::setChecksEveryLampPictureKept(true);
        const SeismometerView::LampPictures checking = view().lampPictures();
        advance(20);
        SeismometerView::setChecksEveryLampPictureKept(false);
        const SeismometerView::LampPictures after = view().lampPictures();
        EXPECT_FALSE(after.failed) << device;
        EXPECT_GT(after.checked - checking.checked, checks) << device;
    }
}

// Parts of a pixel close to either end of a 1/256 step are kept as well, but for the steps next to a
// whole pixel. Placed at parts of every step, the lamp and its beam show pictures equal to those drawn
// afresh where they stand.
TEST_F(SeismometerScreenTest, TheLampsPicturesNearTheEndsOfAStepEqualThoseDrawnAfresh) {
    for (const char* device : {"iphone6", "iphone6plus", "ipad"}) {
        openScreen(device);
        advance(1);
        // Stopped: no sample moves the lamp.
        tapOn(*view().startStopButton());
        advance(0.2);
        ui::View& lamp = *view().laserLamp();
        lamp.setTransform(graphics::AffineTransform());
        const double s = window->screen().scale();
        const double origin = lamp.convertRectToView(lamp.bounds(), nullptr).x() * s;
        SeismometerView::setChecksEveryLampPictureKept(true);
        const SeismometerView::LampPictures before = view().lampPictures();
        std::string firstFailed;
        for (int step = 0; step < 256 && firstFailed.empty(); ++step)
            for (const double within : {0.5, 0.1, 0.9, 0.0079, 0.9921, 0.3}) {
                const double x = std::floor(origin) + 4 + (step + within) / 256;
                lamp.setTransform(graphics::AffineTransform::translation((x - origin) / s, 0));
                frame();
                if (view().lampPictures().failed && firstFailed.empty())
                    firstFailed = std::to_string(step + within);
            }
        SeismometerView::setChecksEveryLampPictureKept(false);
        const SeismometerView::LampPictures after = view().lampPictures();
        EXPECT_FALSE(after.failed) << device << " at step " << firstFailed;
        EXPECT_GT(after.checked - before.checked, 400u) << device;
    }
}

// What lies over the moving paper (the lamp, the axis picture, the bezel's ends, the alarm's lines) is
// found once and kept while nothing but the paper and the lamp moves. Frames drawn one after another
// from what it marks leave what drawing the whole window again leaves, to the bit: as the lamp moves at
// every sample, once the alarm puts its lines and count-down over the paper, after a new layout, and
// as a drag back through the history moves the paper many rows at once, on every device class (the
// glass's edge and the bezel's ends fall on whole pixels on some and between pixels on others).
TEST_F(SeismometerScreenTest, FramesRunOnFromWhatLiesOverThePaperAsARepaintOfAllShows) {
    for (const char* device : {"iphone", "iphone6", "iphone6plus", "ipad"}) {
        const graphics::Rect all = openSwingingWide(device, 1200);
        advance(3);
        auto sameAsRepaint = [&](const std::string& when) {
            EXPECT_FALSE(window->lastMovedRect().isEmpty()) << device << when;
            const graphics::Image left = testsupport::snapshotOf(*window);
            ui::LayerContext::current().markAllDirty();
            window->render();
            EXPECT_EQ(testsupport::largestDifference(left, testsupport::snapshotOf(*window), all), 0) << device << when;
        };
        auto run = [&](const char* when) {
            for (int step = 0; step < 45; ++step)
                advance(1.0 / 60);
            sameAsRepaint(when);
        };
        run(" running");
        tapOn(*view().alarmButton());
        ASSERT_TRUE(view().alarmLine()) << device;
        run(" with the alarm's lines");
        view().relayoutSubviews();
        run(" laid out again");
        tapOn(*view().alarmButton());
        run(" without the alarm");
        const graphics::Point held = stopAndDragBack();
        sameAsRepaint(" dragged back");
        for (int step = 1; step <= 4; ++step) {
            press({held.x, held.y + 9 * step}, ui::TouchPhase::Moved);
            sameAsRepaint(" dragged on " + std::to_string(step));
        }
        press({held.x, held.y + 36}, ui::TouchPhase::Cancelled);
    }
}

// Far below the pen, where the paper carries the trace under the glass's edge and the bezel's bottom,
// the strokes are drawn once for a band of rows and laid on from there at every frame: what that shows
// is what drawing afresh shows, as the paper moves and again after the history is cleared.
TEST_F(SeismometerScreenTest, StrokesKeptBelowThePenShowWhatDrawingAfreshShows) {
    for (const char* device : {"iphone6", "ipad"}) {
        const graphics::Rect all = openSwingingWide(device, 900);
        auto steps = [&](const char* when, int count) {
            int kept = 0;
            for (int step = 0; step < count; ++step) {
                advance(1.0 / 60);
                kept += view().graphView()->drewKeptTrace();
                const auto [left, fresh] = testsupport::leftAndFresh(*window);
                EXPECT_LE(testsupport::largestDifference(left, fresh, all), 2) << device << when << step;
                frame();
            }
            return kept;
        };
        advance(6);
        EXPECT_GT(steps(" running, step ", 24), 12) << device;
        view().clearHistory();
        advance(6);
        EXPECT_GT(steps(" cleared, step ", 12), 4) << device;
    }
}

// Under the pen the strokes are drawn again at each sample only where the newest piece reaches; the
// rows below come from those kept at the sample before. Frame after frame, with a repaint of the whole
// window now and then (which keeps strokes for all the rows), the window leaves what that repaint
// leaves, to the bit: at the devices' scales, and in a window at one pixel a point, where the trace is
// laid on through each of a frame's parts as their kept rectangles say, without cairo listing them.
TEST_F(SeismometerScreenTest, StrokesUnderThePenFollowOnFromTheSampleBefore) {
    const struct {
        const char* device;
        bool onePixelAPoint;
    } cases[] = {
        {"iphone6", false}, {"iphone6plus", false}, {"ipad", false}, {"iphone6", true}, {"ipad", true}};
    for (const auto& c : cases) {
        // (Opened first at the device's own scale, to learn it.)
        if (c.onePixelAPoint)
            openScreen(c.device);
        const graphics::Rect all =
            openSwingingWide(c.device, 900, c.onePixelAPoint ? 1 / window->screen().scale() : 1);
        const std::string device = std::string(c.device) + (c.onePixelAPoint ? " at one pixel a point" : "");
        advance(3);
        const std::uint64_t before = view().graphView()->keptTraceFollowed();
        const std::uint64_t painted = ui::Renderer::liveViewPartsPainted();
        const int samplesBefore = view().graphView()->curPointer();
        int kept = 0;
        for (int step = 1; step <= 90; ++step) {
            advance(1.0 / 60);
            kept += view().graphView()->drewKeptTrace();
            if (step % 7 != 0)
                continue;
            const graphics::Image left = testsupport::snapshotOf(*window);
            ui::LayerContext::current().markAllDirty();
            window->render();
            EXPECT_EQ(testsupport::largestDifference(left, testsupport::snapshotOf(*window), all), 0) << device << step;
        }
        const int samples = view().graphView()->curPointer() - samplesBefore;
        EXPECT_GT(view().graphView()->keptTraceFollowed() - before, std::uint64_t(samples / 2)) << device;
        EXPECT_GT(kept, 45) << device;
        EXPECT_GT(ui::Renderer::liveViewPartsPainted() - painted, 90u) << device;
    }
}

TEST_F(SeismometerScreenTest, ScreenFitsEachDeviceClass) {
    for (const char* device : {"iphone", "iphone6", "iphone6plus", "ipad"}) {
        openScreen(device);
        const graphics::Rect screen = inWindow(*root);
        const graphics::Rect hole = inWindow(*view().holeView());
        const graphics::Rect graph = inWindow(*view().graphView());
        const graphics::Rect start = inWindow(*view().startStopButton());
        EXPECT_TRUE(inside(screen, hole)) << device;
        EXPECT_TRUE(inside(hole, graph)) << device;
        EXPECT_GT(graph.height(), hole.height() * 0.6) << device;
        EXPECT_LE(hole.maxY(), start.y()) << device;
        EXPECT_NEAR(inWindow(*view().laserLamp()).midX(), hole.midX(), 1) << device;
        for (const auto& button : view().axisButtons())
            EXPECT_TRUE(inside(screen, inWindow(*button))) << device;
    }
}

} // namespace

namespace {

class SeismometerExportTest : public SeismometerScreenTest {
protected:
    void SetUp() override {
        SeismometerScreenTest::SetUp();
        services::MailComposer::setCanSendMail(true);
    }
    std::shared_ptr<ActionView> openMenu() {
        tapOn(*view().graphView());
        return view().actionViewShown();
    }
};

TEST_F(SeismometerExportTest, TheLogTravelsZippedAsItsRowsAndHeaderAndTheToolResumes) {
    openScreen();
    advance(1);
    auto menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(view().motionManager()->isActive());
    const std::string csv = view().dataLog().csvText();
    view().actionView(*menu, 0);
    auto sheet = std::dynamic_pointer_cast<services::MailComposeSheet>(controller->presentedViewController());
    ASSERT_TRUE(sheet);
    const auto& message = sheet->composer()->message();
    ASSERT_EQ(message.attachments.size(), 1u);
    EXPECT_EQ(message.attachments[0].fileName, "SeismometerData.zip");
    const auto entries = testing_support::readArchive(message.attachments[0].path);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "SeismometerData.csv");
    EXPECT_EQ(entries[0].content, csv);
    // Every row has the header's five fields.
    std::size_t lines = 0;
    for (std::size_t at = 0; at < csv.size();) {
        const std::size_t end = csv.find('\n', at);
        EXPECT_EQ(std::count(csv.begin() + long(at), csv.begin() + long(end), ','), 4);
        at = end + 1;
        ++lines;
    }
    EXPECT_EQ(lines, 31u);
    sheet->composer()->cancel();
    advance(1);
    EXPECT_TRUE(view().motionManager()->isActive());
}

TEST_F(SeismometerExportTest, ClearGraphAfterOkEmptiesHistoryAndLog) {
    openScreen();
    advance(1);
    auto menu = openMenu();
    ASSERT_TRUE(menu);
    view().actionView(*menu, 1);
    ASSERT_TRUE(view().alertShown());
    pressAlertButton(view().alertShown(), 0);
    // What came since the box went is all there is, and the trace settled again.
    const int rows = int(view().dataLog().rowCount());
    EXPECT_LT(rows, 30);
    EXPECT_EQ(view().graphView()->curPointer(), std::max(0, rows - 11));
    EXPECT_TRUE(view().motionManager()->isActive());
}

} // namespace

// While the screen is stopped a finger drags the paper through the history: at each move the paper
// stands where that move brought it (the newest row shown, the paper run out to its end), not where
// the move before left it.
TEST_F(SeismometerScreenTest, DraggedPaperFollowsEachMoveOfTheFinger) {
    for (const char* device : {"iphone6", "ipad"}) {
        const graphics::Rect all = openSwingingWide(device, 600);
        advance(6);
        tapOn(*view().startStopButton());
        advance(0.2);
        const auto& graph = *view().graphView();
        ASSERT_EQ(graph.paperPixels(), graph.paperPixelsAt(1.0)) << device;
        const graphics::Rect box = inWindow(graph);
        ++mFinger;
        press({box.midX(), box.midY()}, ui::TouchPhase::Began);
        int moved = 0;
        for (int i = 1; i <= 8; ++i) {
            const int before = graph.curDrawPointer();
            // Up the graph, back through the history, then down again past the newest row; some moves
            // longer than others.
            const double y = box.midY() - (i <= 4 ? 9.0 * i : 9.0 * (8 - i) - 12.0);
            press({box.midX(), y}, ui::TouchPhase::Moved);
            moved += graph.curDrawPointer() != before;
            EXPECT_EQ(graph.paperPixels(), graph.paperPixelsAt(1.0)) << device << " move " << i;
        }
        EXPECT_GE(moved, 6) << device;
        EXPECT_EQ(graph.curDrawPointer(), graph.curPointer()) << device;
        // Back on the newest row, the paper moved with the rows shows what drawing afresh shows.
        const auto [left, fresh] = testsupport::leftAndFresh(*window);
        EXPECT_LE(testsupport::largestDifference(left, fresh, all), 2) << device;
        press({box.midX(), box.midY() + 12.0}, ui::TouchPhase::Cancelled);
    }
}
