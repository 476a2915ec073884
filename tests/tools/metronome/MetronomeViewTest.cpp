// The metronome's screen on every device class: its controls inside the window and clear of one
// another, the lamps following the beats heard, the pop-ups suspending the beat and resuming it once,
// the time-signature list and the keypad.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "platform/device/OrientationManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/BeatOutput.h"
#include "platform/media/ClockedBeatOutput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "common/BaseActionView.h"
#include "common/HoleScreenView.h"
#include "common/NotificationNames.h"
#include "common/TooltipView.h"
#include "common/UIBorderView.h"
#include "tests/support/FreshRepaint.h"
#include "tests/support/Pixels.h"
#include "tests/tools/ToolScreenFixture.h"
#include "tools/metronome/MetronomeFlashView.h"
#include "tools/metronome/MetronomeListView.h"
#include "tools/metronome/MetronomeViewController.h"
#include "tools/metronome/MetronomeWheelView.h"
#include "tools/metronome/SaveView.h"
#include "tools/metronome/Setlist.h"
#include "tools/metronome/TapView.h"

namespace {

class MetronomeScreenTest : public ToolScreenTest<MetronomeViewController>,
                            public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        ToolScreenTest::SetUp();
        media::BeatOutput::setShared(std::make_shared<media::ClockedBeatOutput>(48000));
    }
    void releaseFacilities() override { media::BeatOutput::setShared(nullptr); }
    // The window shows what drawing it afresh shows.
    void expectShownAsFresh(const char* step) {
        const auto [shown, fresh] = testsupport::shownAndFresh(*window);
        // A partial repaint through a clip rounds a unit or so apart from a full one; nothing more.
        EXPECT_LE(testsupport::neighbourhoodDifference(shown, fresh), 3) << step << " on " << GetParam();
    }
};

// The flash keeps its glow as a picture: shown again, and after the view is resized, it matches the glow
// drawn afresh pixel for pixel at every scale.
TEST(MetronomeFlashTest, KeptGlowShowsWhatDrawingAfreshShows) {
    auto pixels = [](const graphics::Image& image) {
        std::vector<std::uint8_t> bytes;
        for (int y = 0; y < image.pixelHeight(); ++y)
            bytes.insert(bytes.end(), image.data() + std::ptrdiff_t(y) * image.stride(),
                         image.data() + std::ptrdiff_t(y) * image.stride() + image.pixelWidth() * 4);
        return bytes;
    };
    for (const double scale : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        auto flash = std::make_shared<MetronomeFlashView>();
        flash->initWithFrame({0, 0, 40, 70});
        for (const graphics::Rect frame : {graphics::Rect(0, 0, 40, 70), graphics::Rect(0, 0, 64, 30)}) {
            flash->setFrame(frame);
            ui::Renderer::renderContent(*flash, scale);
            const auto kept = pixels(ui::Renderer::renderContent(*flash, scale));
            ui::Renderer::setCachesEnabled(false);
            const auto fresh = pixels(ui::Renderer::renderContent(*flash, scale));
            ui::Renderer::setCachesEnabled(true);
            ASSERT_FALSE(fresh.empty());
            EXPECT_EQ(kept, fresh) << "frame " << frame.width() << " x " << frame.height();
        }
    }
}

TEST_P(MetronomeScreenTest, ControlsLieInsideTheWindowAndClearOfOneAnother) {
    openScreen(GetParam());
    const graphics::Rect screen = root->bounds();
    auto& v = view();
    const std::vector<std::pair<const char*, graphics::Rect>> controls = {
        {"BPM display", inWindow(*v.ledFrameView())},     {"lock", inWindow(*v.lockButton())},
        {"info", inWindow(*v.infoButton())},              {"LED screen", inWindow(*v.mainLedScreen())},
        {"subdivision", inWindow(*v.subdivisionButton())}, {"tap", inWindow(*v.tapView())},
        {"start", inWindow(*v.startStopButton())},
    };
    for (const auto& [name, r] : controls) {
        EXPECT_TRUE(r.minX() >= screen.minX() - 0.5 && r.maxX() <= screen.maxX() + 0.5 && r.minY() >= screen.minY() - 0.5 && r.maxY() <= screen.maxY() + 0.5) << name << " on " << GetParam();
        EXPECT_GT(r.width(), 20) << name;
        for (const auto& [other, o] : controls) {
            if (name != other) {
                EXPECT_FALSE(r.intersects(o)) << name << " and " << other << " on " << GetParam();
            }
        }
    }
    // The wheel's grip ring is inside the window.
    const graphics::Rect wheel = inWindow(*v.wheelView());
    EXPECT_GE(wheel.midY() - MetronomeWheelView::gripOuter(), inWindow(*v.mainLedScreen()).maxY() - 1);
    EXPECT_EQ(v.bpmText(), "120");
    EXPECT_EQ(v.meterText(), "3/4");
    // The tempo's widest value and the unit stand inside the BPM display, side by side.
    gSettings->set(kSettingMetronomeBPM, 208);
    v.changeBPM();
    const graphics::Rect display = inWindow(*v.ledFrameView());
    const graphics::Rect value = inWindow(*v.bpmLabel(1)), unit = inWindow(*v.bpmLabel(0));
    EXPECT_GE(value.minX(), display.minX()) << GetParam();
    EXPECT_LE(value.maxX(), unit.minX()) << GetParam();
    EXPECT_LE(unit.maxX(), display.maxX()) << GetParam();
}

TEST_P(MetronomeScreenTest, LampsFollowTheBeatAndPopupsSuspendItOnce) {
    openScreen(GetParam());
    auto& v = view();
    tapOn(*v.startStopButton());
    EXPECT_TRUE(v.isPlaying());
    EXPECT_TRUE(v.engine()->isPlaying());
    // 120 a minute, three beats: after 0.6 s the second beat is lit.
    advance(0.6);
    EXPECT_EQ(v.beatLamps(), (std::vector<bool>{false, true, false}));

    // The time-signature list suspends the beat; choosing 12/8 resets the bar and resumes it once.
    tapOn(*v.mainLedScreen());
    ASSERT_TRUE(v.popup());
    EXPECT_FALSE(v.engine()->isPlaying());
    v.resume(); // the shell's resume while the list is up starts nothing
    EXPECT_FALSE(v.engine()->isPlaying());
    auto list = std::dynamic_pointer_cast<MetronomeListView>(v.popup());
    ASSERT_TRUE(list);
    list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, 29});
    EXPECT_FALSE(v.popup());
    EXPECT_EQ(v.meterText(), "12/8");
    EXPECT_TRUE(v.engine()->isPlaying());
    advance(0.1);
    EXPECT_EQ(v.beatLamps().size(), 12u);
    EXPECT_TRUE(v.beatLamps()[0]) << ::testing::PrintToString(v.beatLamps()) << v.engine()->nextCounters().beat;

    // Stopped: every lamp dark, and the next start begins the bar again.
    tapOn(*v.startStopButton());
    EXPECT_FALSE(v.engine()->isPlaying());
    for (bool lit : v.beatLamps())
        EXPECT_FALSE(lit);
}

// The plate, the screens and the buttons are kept as pictures while the metronome plays: every frame of
// the flash, each lamp lit or put out, the one-beat blink, a pop-up and the keypad over them show what
// drawing afresh shows.
TEST_P(MetronomeScreenTest, KeptPicturesShowWhatDrawingAfreshShowsWhilePlaying) {
    openScreen(GetParam());
    auto& v = view();
    auto same = [&](const char* step) { expectShownAsFresh(step); };
    tapOn(*v.startStopButton());
    advance(0.1);
    ASSERT_TRUE(v.flashView() && !v.flashView()->isHidden());
    same("the flash fading");
    advance(0.5);
    EXPECT_EQ(v.beatLamps(), (std::vector<bool>{false, true, false}));
    same("the second beat");
    advance(0.9);
    same("the next bar's flash");
    EXPECT_TRUE(v.rasterCache());

    tapOn(*v.mainLedScreen());
    ASSERT_TRUE(v.popup());
    advance(0.3);
    same("the time-signature list");
    // Beats a bar chosen in the open list; the blink, or lamps shown again, take their part in the
    // pictures as they light.
    struct Choice {
        int row;
        const char* meter;
        double firstWait, secondWait;
    };
    for (const Choice& c : {Choice{0, "1/2", 0.15, 0.6}, Choice{6, "7/2", 0.3, 1.2}}) {
        if (!v.popup())
            tapOn(*v.mainLedScreen());
        auto list = std::dynamic_pointer_cast<MetronomeListView>(v.popup());
        ASSERT_TRUE(list);
        list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, c.row});
        EXPECT_EQ(v.meterText(), c.meter);
        advance(c.firstWait);
        same(c.meter);
        advance(c.secondWait);
        same(c.meter);
    }

    tapOn(*v.ledFrameView());
    ASSERT_TRUE(v.numpad());
    advance(0.5);
    same("the keypad");
}

// Between the flashes only the blinking lamp changes (three beats a bar, no subdivision, the flash on
// the first beat): each frame of its fade is painted from the LED screen's picture beneath it, where
// the unlit lamp under it lies too, without the walk through the tree, and shows what drawing afresh
// shows.
TEST_P(MetronomeScreenTest, TheBlinkingLampFadesWithoutTheWalk) {
    openScreen(GetParam());
    auto& v = view();
    tapOn(*v.startStopButton());
    // The flash of the bar at 3 s past, the beat at 3.5 s blinks alone.
    advance(3.45);
    const auto before = ui::Renderer::liveImageFramesPainted();
    advance(0.15);
    expectShownAsFresh("the lamp fading");
    advance(0.2);
    EXPECT_GE(ui::Renderer::liveImageFramesPainted() - before, 12u) << GetParam();
    expectShownAsFresh("the lamp faded");
}

// While the beat plays untouched the keys, the volume and the wheel are kept in the plate's picture; a
// finger brings them back live before it reaches them. Every frame shows what drawing afresh shows:
// the flash over the controls kept, the volume slid and the wheel turned to a tapped tempo while the
// beat plays, and the controls taken back into the picture after.
TEST_P(MetronomeScreenTest, ControlsJoinThePictureWhileTheBeatPlaysUntouched) {
    openScreen(GetParam());
    auto& v = view();
    auto same = [&](const char* step) { expectShownAsFresh(step); };
    const std::vector<std::shared_ptr<ui::View>> controls = {v.wheelView(), v.tapView(), v.startStopButton()};
    auto live = [&] {
        int n = 0;
        for (const auto& c : controls)
            n += c->drawsLiveInRasterizedAncestor() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(live(), 3) << "stopped";
    tapOn(*v.startStopButton());
    advance(1);
    EXPECT_EQ(live(), 3) << "just touched";
    advance(2.1);
    EXPECT_EQ(live(), 0) << "playing untouched";
    ASSERT_TRUE(v.flashView() && !v.flashView()->isHidden());
    same("the flash over the controls kept");

    const graphics::Rect tap = inWindow(*v.tapView());
    ++mFinger;
    press({tap.midX(), tap.midY()}, ui::TouchPhase::Began);
    EXPECT_EQ(live(), 3) << "a finger down";
    press({tap.midX(), tap.midY()}, ui::TouchPhase::Ended);
    advance(0.4);
    tapOn(*v.tapView());
    advance(0.1);
    same("the wheel turning to a tapped tempo");
    advance(0.5);
    same("the wheel at rest");
    advance(3);
    EXPECT_EQ(live(), 0) << "untouched again";
    same("back in the picture");
    EXPECT_TRUE(v.engine()->isPlaying());
}

TEST_P(MetronomeScreenTest, TheKeypadTakesATypedTempoAndRefusesTooSlowAOne) {
    openScreen(GetParam());
    auto& v = view();
    struct Case {
        std::vector<std::string> keys;
        int tempo;
    };
    const Case cases[] = {{{"1", "5", "0"}, 150}, {{"2", "5", "0"}, 120}, {{"C"}, 120}, {{"9", "9"}, 99}};
    for (const auto& c : cases) {
        gSettings->set(kSettingMetronomeBPM, 120);
        tapOn(*v.ledFrameView());
        ASSERT_TRUE(v.numpad());
        advance(0.5);
        for (const auto& key : c.keys)
            v.numpadKeycode(*v.numpad(), key);
        v.numpadKeycode(*v.numpad(), "Done");
        advance(1);
        EXPECT_FALSE(v.numpad());
        EXPECT_EQ(settingValue(kMetronomeBPM), c.tempo) << c.keys.size();
        EXPECT_EQ(v.bpmText(), std::to_string(c.tempo));
    }
}

TEST_P(MetronomeScreenTest, TurningTheDeviceUpsideDownTurnsTheScreenInHalfASecondAndLandscapeIsIgnored) {
    openScreen(GetParam());
    auto& v = view();
    auto turn = [](int orientation) {
        foundation::NotificationCenter::defaultCenter().post(device::kDeviceOrientationDidChangeNotification,
                                                             foundation::Value(orientation));
    };
    EXPECT_EQ(v.orientation(), 1);
    EXPECT_EQ(v.transform(), graphics::AffineTransform());
    // Frames at the moments that matter only: a turned screen is costly to draw.
    auto jump = [this](double seconds) {
        mClock->advanceBy(seconds);
        frame();
    };
    turn(2);
    frame();
    EXPECT_EQ(v.orientation(), 2);
    // Part-way through the turn the screen is drawn between upright and upside down.
    jump(0.25);
    EXPECT_GT(std::fabs(v.presentationTransform().b), 0.5);
    jump(0.3);
    EXPECT_NEAR(v.presentationTransform().a, -1, 1e-9);
    EXPECT_NEAR(v.presentationTransform().b, 0, 1e-9);
    // Turned about its middle: the screen still covers the window exactly.
    const graphics::Rect turned = v.frame();
    EXPECT_NEAR(turned.minX(), 0, 1e-6);
    EXPECT_NEAR(turned.minY(), 0, 1e-6);
    EXPECT_NEAR(turned.width(), root->bounds().width(), 1e-6);
    for (int ignored : {3, 4, 5, 6, 0}) {
        turn(ignored);
        EXPECT_EQ(v.orientation(), 2) << ignored;
    }
    // The controls still take taps while upside down.
    tapOn(*v.startStopButton());
    EXPECT_TRUE(v.isPlaying());
    turn(1);
    frame();
    jump(0.6);
    EXPECT_EQ(v.orientation(), 1);
    EXPECT_EQ(v.presentationTransform(), graphics::AffineTransform());
}

TEST_P(MetronomeScreenTest, TheSaveViewsClearKeyEmptiesTheNameForTypingAndAnEmptyNameSavesAsTheNextSong) {
    openScreen(GetParam());
    auto& v = view();
    tapOn(*v.saveButton());
    auto panel = std::dynamic_pointer_cast<SaveView>(v.popup());
    ASSERT_TRUE(panel);
    const auto& field = panel->textField();
    EXPECT_EQ(field->text(), "Song 4");
    // The key sits inside the edit box's right end, clear of the name, and is drawn.
    const graphics::Rect key = inWindow(*panel->clearButton());
    const graphics::Rect name = inWindow(*field);
    EXPECT_LE(name.maxX(), key.minX() + 0.5);
    EXPECT_NEAR(key.midY(), name.midY(), 1);
    EXPECT_GT(key.width(), 16);
    EXPECT_NE(pixelAt(key.center()), pixelAt({name.midX(), name.maxY() - 2}));

    tapOn(*panel->clearButton());
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(field->placeholder(), "");
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(window->firstResponder(), field);
    // Typed text goes into the emptied field; the separator never does.
    for (const char* key : {"G", "i", "g", "-", "s", "e", "t"})
        window->insertText(key);
    EXPECT_EQ(field->text(), "Gigset");
    tapOn(*panel->clearButton());
    EXPECT_EQ(field->text(), "");

    // Saved empty: the next default name, and the field offers the one after it.
    ASSERT_EQ(Setlist::presetList()->size(), 3u);
    tapOn(*panel->buttons()[0]);
    ASSERT_EQ(Setlist::presetList()->size(), 4u);
    EXPECT_EQ(Setlist::presetList()->text(3), "Song 4-120-3-4-1");
    EXPECT_EQ(field->text(), "Song 5");
    EXPECT_FALSE(v.popup());
}

// Help and every pop-up lie inside the window; the pictures are written to the build folder
// (metronome-<what>-<device>.png) for a person to look at.
TEST_P(MetronomeScreenTest, HelpAndEveryPopupLieInsideTheWindow) {
    gSettings->set(kGeneralShowHelp, foundation::Value(true));
    openScreen(GetParam());
    auto& v = view();
    const graphics::Rect screen = root->bounds().insetBy(-0.5, -0.5);
    auto inside = [&](const ui::View& view, const std::string& what) {
        const graphics::Rect r = inWindow(view);
        EXPECT_TRUE(screen.contains(r.origin) && screen.contains({r.maxX(), r.maxY()})) << what << " on " << GetParam();
    };
    auto picture = [&](const std::string& what) {
        advance(0.6);
        window->render();
        const std::string file =
            std::string(METROVA_TEST_BINARY_DIR) + "/metronome-" + what + "-" + GetParam() + ".png";
        EXPECT_TRUE(window->snapshot().writePNG(file)) << file;
    };
    int bubbles = 0;
    for (int tag = 9981; tag <= 9990; ++tag)
        if (auto bubble = std::dynamic_pointer_cast<TooltipView>(root->viewWithTag(tag))) {
            ++bubbles;
            inside(*bubble, "bubble " + std::to_string(tag));
        }
    EXPECT_EQ(bubbles, 10);
    picture("help");
    gSettings->set(kGeneralShowHelp, foundation::Value(false));
    foundation::NotificationCenter::defaultCenter().post(kNotifyHideHelp);

    const std::vector<std::pair<std::string, std::function<void()>>> popups = {
        {"meter", [&] { tapOn(*v.mainLedScreen()); }},
        {"subdivision", [&] { tapOn(*v.subdivisionButton()); }},
        {"load", [&] { tapOn(*v.loadButton()); }},
        {"save", [&] { tapOn(*v.saveButton()); }},
    };
    for (const auto& [what, open] : popups) {
        open();
        ASSERT_TRUE(v.popup()) << what;
        inside(*v.popup(), what);
        auto panel = std::dynamic_pointer_cast<BaseActionView>(v.popup());
        if (panel)
            inside(*panel->borderView(), what + " box");
        picture(what);
        v.closePopup();
    }
    tapOn(*v.ledFrameView());
    ASSERT_TRUE(v.numpad());
    picture("keypad");
    inside(*v.numpad(), "keypad");
}

INSTANTIATE_TEST_SUITE_P(Devices, MetronomeScreenTest,
                         ::testing::Values("iphone", "iphone6", "iphone6plus", "ipad"));

} // namespace
