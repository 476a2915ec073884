// The spirit level, the surface level and the plumb bob on screen, fed by a fake accelerometer on the
// virtual clock: the reading follows the samples, the lock outlasts pauses, a missing sensor is said
// and silences the beep, and settings changes reach an open screen. Then the three on the kernel's
// accelerometer, read from a fake sysfs tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/CustomAlertView.h"
#include "common/HoleScreenView.h"
#include "common/NotificationNames.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/ToolIndex.h"
#include "platform/device/IioSensors.h"
#include "platform/device/OrientationManager.h"
#include "platform/device/SensorFacilities.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "tests/support/FakeIioTree.h"
#include "tests/support/FakeSensorBackend.h"
#include "tests/support/FreshRepaint.h"
#include "tests/support/Pixels.h"
#include "tests/tools/ToolScreenFixture.h"
#include "tools/level/LevelSettingsView.h"
#include "tools/level/SpiritLevelViewController.h"
#include "tools/level/SurfaceLevelViewController.h"
#include "tools/plumbbob/PlumbBobSettings.h"
#include "tools/plumbbob/PlumbBobSettingsView.h"
#include "tools/plumbbob/PlumbBobViewController.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class LevelScreenTest : public ToolScreenEnvironmentTest {
protected:
    void SetUp() override {
        ToolScreenEnvironmentTest::SetUp();
        ui::Screen::setMain(window->screen());
    }
    void chooseFacilities() override {
        mResetsSharedInstances = true;
        mMotion = std::make_shared<testing_support::FakeSensorBackend<device::Acceleration>>();
        device::motionFacility().chooseBackend(mMotion);
        device::orientationFacility().chooseBackend(nullptr);
    }
    void closeScreen() override { mControllers.clear(); }
    template <class Controller> std::shared_ptr<Controller> open() {
        auto controller = ui::ViewController::create<Controller>();
        root->addSubview(controller->view());
        mControllers.push_back(controller);
        frame();
        return controller;
    }

    std::shared_ptr<testing_support::FakeSensorBackend<device::Acceleration>> mMotion;
    std::vector<std::shared_ptr<ui::ViewController>> mControllers;
};

// The first label under the view that shows the text, depth first; none where no label does.
const ui::Label* labelShowing(const ui::View& v, const std::string& text) {
    if (auto label = dynamic_cast<const ui::Label*>(&v); label && label->text() == text)
        return label;
    for (const auto& child : v.subviews())
        if (const ui::Label* found = labelShowing(*child, text))
            return found;
    return nullptr;
}

bool showsText(const ui::View& v, const std::string& text) {
    return labelShowing(v, text) != nullptr;
}

// A device lying face up with its top raised by a tilt.
device::Acceleration topRaised(double radians) {
    return {0, -std::sin(radians), -std::cos(radians)};
}

TEST_F(LevelScreenTest, SpiritLevelFollowsTheSensorAndCalibrates) {
    mMotion->set(topRaised(0.1));
    auto& view = *open<SpiritLevelViewController>()->toolView();
    advance(6);
    // Landscape left, flat: the shown angle is angle 1, the tilt of the long axis.
    EXPECT_NEAR(view.shownAngle(), -0.1, 1e-3);
    EXPECT_EQ(view.readout()[0], "-5.7~");
    const double centre = view.band()->bounds().midX();
    EXPECT_LT(view.bubbleView()->center().x, centre - 1);
    tapOn(*view.calibrateButton());
    advance(1);
    EXPECT_NEAR(view.shownAngle(), 0, 1e-4);
    EXPECT_NE(settingValue(kSpiritLevelCalibrationSlots[4]), 0);
    // A reset on the settings page reaches the open screen.
    SpiritLevelSettingsView page;
    page.resetCalibration();
    advance(0.2);
    EXPECT_NEAR(view.shownAngle(), -0.1, 1e-3);
    // Touching the read-out cycles the unit, at once.
    tapOn(*view.ledView());
    EXPECT_EQ(settingValue(kSpiritLevelSettings.unit), 1);
    EXPECT_EQ(view.readout()[0], "-0.1rad");
}

TEST_F(LevelScreenTest, LockOutlastsPauseAndResumeStartsOneBeepChain) {
    mMotion->set(topRaised(0.1));
    auto& view = *open<SpiritLevelViewController>()->toolView();
    advance(1);
    tapOn(*view.lockButton());
    EXPECT_TRUE(view.isLocked());
    EXPECT_FALSE(view.isSensing());
    view.pause();
    EXPECT_FALSE(view.beep().isRunning());
    view.resume();
    EXPECT_TRUE(view.isLocked());
    EXPECT_FALSE(view.isSensing());
    EXPECT_TRUE(view.beep().isRunning());
    // The frozen reading stays as it was while the device moves.
    const std::string frozen = view.readout()[0];
    mMotion->set(topRaised(-0.3));
    advance(2);
    EXPECT_EQ(view.readout()[0], frozen);
    tapOn(*view.lockButton());
    EXPECT_TRUE(view.isSensing());
    advance(6);
    EXPECT_NE(view.readout()[0], frozen);
}

TEST_F(LevelScreenTest, TurningAndSettingsReachAnOpenScreen) {
    mMotion->set(topRaised(0.1));
    auto& view = *open<SpiritLevelViewController>()->toolView();
    advance(3);
    // Turned to landscape right: half a second of turning, during which a calibration is ignored.
    foundation::NotificationCenter::defaultCenter().post(device::kDeviceOrientationDidChangeNotification,
                                                         foundation::Value(4));
    EXPECT_TRUE(view.isRotating());
    EXPECT_EQ(view.orientation(), 4);
    EXPECT_EQ(settingValue(kSpiritLevelSettings.lastOrientation), 4);
    tapOn(*view.calibrateButton());
    for (const auto& slot : kSpiritLevelCalibrationSlots)
        EXPECT_EQ(settingValue(slot), 0) << slot.key;
    advance(1);
    EXPECT_FALSE(view.isRotating());
    // The same tilt read the other way round.
    advance(3);
    EXPECT_NEAR(view.shownAngle(), 0.1, 2e-3);
    // Portrait and face up keep the landscape layout.
    for (int orientation : {1, 5, 0}) {
        foundation::NotificationCenter::defaultCenter().post(device::kDeviceOrientationDidChangeNotification,
                                                             foundation::Value(orientation));
        EXPECT_EQ(view.orientation(), 4);
    }
    // A new smoothing from the settings page takes effect at once.
    setSettingValue(kSpiritLevelSettings.filteringFactor, 0.31);
    foundation::NotificationCenter::defaultCenter().post(kNotifyUpdateSettingsChanged);
    EXPECT_FLOAT_EQ(view.filter().filteringFactor(), 0.31f);
}

TEST_F(LevelScreenTest, NoSensorIsSaidAndTheBeepStaysSilent) {
    mMotion->setAvailable(false);
    gSettings->set(kGeneralSoundEnable, foundation::Value(true));
    auto& view = *open<SurfaceLevelViewController>()->toolView();
    advance(0.5);
    EXPECT_FALSE(view.hasSensor());
    EXPECT_TRUE(showsText(*window, "Your device does not have this sensor!"));
    // Its OK puts the message away.
    auto ok = window->viewWithTag(kAlertButtonTagBase);
    ASSERT_TRUE(ok);
    tapOn(*ok);
    advance(1);
    EXPECT_FALSE(showsText(*window, "Your device does not have this sensor!"));
    // The chain runs, but never beeps without a reading.
    EXPECT_TRUE(view.beep().isRunning());
    EXPECT_EQ(view.distanceFromCentre(), 0);
}

TEST_F(LevelScreenTest, SurfaceLevelReadsBothAxesAndCalibratesPerOrientation) {
    const double a = 0.1, b = 0.05;
    mMotion->set(device::Acceleration{std::sin(b), -std::sin(a), -std::cos(a)});
    auto& view = *open<SurfaceLevelViewController>()->toolView();
    advance(6);
    EXPECT_NEAR(view.lastReading().x, -a, 2e-3);
    EXPECT_NEAR(view.lastReading().y, -b, 2e-3);
    tapOn(*view.calibrateButton());
    advance(1);
    EXPECT_NEAR(view.lastReading().x, 0, 1e-4);
    EXPECT_NEAR(view.lastReading().dx, 0, 1e-2);
    EXPECT_EQ(settingValue(kSurfaceLevelRightOffsets.angleX), 0);
    EXPECT_NEAR(LevelSettingsView::filteringFactorForSensitivity(kLevelLeastSensitivity), 0.02, 1e-9);
    EXPECT_NEAR(LevelSettingsView::filteringFactorForSensitivity(kLevelMostSensitivity), 0.31, 1e-9);
}

TEST_F(LevelScreenTest, PlumbBobCalibratesOnlyOnASampleAndReadsTheFileAgainOnReset) {
    mMotion->set(std::nullopt);
    mMotion->setAvailable(true);
    auto& view = *open<PlumbBobViewController>()->toolView();
    // Before any sample: the calibrate button keeps the defaults and writes nothing.
    view.onCalibrate();
    EXPECT_FALSE(foundation::fileExists(plumbBobCalibrationPath()));
    mMotion->set(device::Acceleration{0.2, -0.95, 0.1});
    advance(4);
    ASSERT_TRUE(view.lastSample());
    tapOn(*view.calibrateButton());
    EXPECT_TRUE(foundation::fileExists(plumbBobCalibrationPath()));
    advance(1);
    EXPECT_NEAR(view.distanceFromCentre(), 0, 0.5);
    // A reset from the page rewrites the defaults and the open screen takes them.
    EXPECT_TRUE(PlumbBobSettingsView::resetCalibration());
    EXPECT_EQ(view.calibration().mCalibOrientation, 1);
    EXPECT_DOUBLE_EQ(view.calibration().mCurrentQ->at(3, 1), 0);
    advance(1);
    EXPECT_GT(view.distanceFromCentre(), 1);
    // The unit cycles on a touch of the read-out: 0 → 1 → 2 → 3 → 0.
    for (int expected : {1, 2, 3, 0}) {
        tapOn(*view.ledView());
        EXPECT_EQ(settingValue(kPlumbBobUnit), expected);
    }
}

TEST_F(LevelScreenTest, PlumbBobSwingingRepaintsABandAlongItsStringAndShowsWhatAFreshDrawingShows) {
    mMotion->setAvailable(true);
    mMotion->set(device::Acceleration{0, -1, 0}); // upright in portrait
    auto& view = *open<PlumbBobViewController>()->toolView();
    advance(3);
    tapOn(*view.calibrateButton());
    // Leaning further and further to one side, a new sample every twentieth of a second.
    double widest = 0, mostPainted = 0;
    for (int i = 1; i <= 40; ++i) {
        const double lean = 0.02 * i;
        mMotion->set(device::Acceleration{std::sin(lean), -std::cos(lean), 0});
        for (int f = 0; f < 3; ++f) {
            advance(1.0 / 60);
            const graphics::Rect box = view.bobContainer()->drawnRectInWindow();
            if (box.width() < 1.5 * view.bobContainer()->bounds().width() ||
                window->lastRenderedRects().empty())
                continue;
            double painted = 0;
            for (const auto& r : window->lastRenderedRects())
                painted += r.width() * r.height();
            widest = std::max(widest, box.width());
            mostPainted = std::max(mostPainted, painted / (box.width() * box.height()));
        }
    }
    EXPECT_GT(widest, 0) << "the bob hardly swung";
    EXPECT_LT(mostPainted, 0.5);
    const auto [shown, fresh] = testsupport::shownAndFresh(*window);
    EXPECT_EQ(testsupport::neighbourhoodDifference(shown, fresh), 0);
    // The lamp's light goes out and comes back, the spot in it with it, while the reading changes.
    for (int toggle = 0; toggle < 2; ++toggle) {
        view.toggleLight();
        mMotion->set(device::Acceleration{std::sin(0.3 * toggle), -std::cos(0.3 * toggle), 0});
        advance(0.2);
        const auto [halfway, halfwayFresh] = testsupport::shownAndFresh(*window);
        EXPECT_EQ(testsupport::neighbourhoodDifference(halfway, halfwayFresh), 0) << "toggle " << toggle;
        advance(0.5);
        const auto [lit, litFresh] = testsupport::shownAndFresh(*window);
        EXPECT_EQ(testsupport::neighbourhoodDifference(lit, litFresh), 0) << "toggle " << toggle;
    }
}

// The levels keep their band as pictures from the moment they open, with the bubble and the read-out
// drawn live over them; a new skin changes what the pictures hold and they are drawn again. Either way
// the window shows what a drawing from scratch shows.
// The read-out is placed again only when a text's measured width changes: through readings whose
// values keep their width and readings that widen or narrow them, and through the units (each with its
// own text and font), every label sits at its measured width beside the one before it, and the screen
// shows what a fresh drawing shows.
TEST_F(LevelScreenTest, PlumbBobReadoutFollowsItsTextsWidthsAndShowsWhatAFreshDrawingShows) {
    mMotion->setAvailable(true);
    mMotion->set(device::Acceleration{0, -1, 0});
    auto& view = *open<PlumbBobViewController>()->toolView();
    advance(3);
    tapOn(*view.calibrateButton());
    // The read-out's content: the six labels, row by row.
    std::vector<std::shared_ptr<ui::View>> labels;
    for (const auto& child : view.ledView()->subviews())
        if (child->subviews().size() == 6 && dynamic_cast<const ui::Label*>(child->subviews()[0].get()))
            labels = child->subviews();
    ASSERT_EQ(labels.size(), 6u);
    auto check = [&](const std::string& when) {
        SCOPED_TRACE(when + ": " + view.readout()[0] + " " + view.readout()[1]);
        for (int r = 0; r < 2; ++r) {
            const auto& caption = *labels[3 * r];
            const auto& value = static_cast<const ui::Label&>(*labels[3 * r + 1]);
            const auto& unit = static_cast<const ui::Label&>(*labels[3 * r + 2]);
            EXPECT_DOUBLE_EQ(value.frame().width(), value.sizeThatFits({500, 500}).width);
            EXPECT_DOUBLE_EQ(unit.frame().width(), unit.sizeThatFits({500, 500}).width);
            const double gap = value.frame().x() - caption.frame().maxX();
            EXPECT_GT(gap, 0);
            EXPECT_DOUBLE_EQ(unit.frame().x() - value.frame().maxX(), gap);
        }
        const auto [shown, fresh] = testsupport::shownAndFresh(*window);
        EXPECT_EQ(testsupport::neighbourhoodDifference(shown, fresh), 0);
    };
    // Leans whose readings keep, widen and narrow the value's text, and a minus sign coming and going.
    // A new value's texts are painted over the screen's pictures, without a walk of the window.
    const auto textsPainted = ui::Renderer::liveTextPartsPainted();
    for (int unit = 0; unit < 4; ++unit) {
        for (double lean : {0.01, 0.02, 0.3, -0.3, -0.02, 0.01}) {
            mMotion->set(device::Acceleration{std::sin(lean), -std::cos(lean), 0});
            advance(3);
            check("unit " + std::to_string(unit) + ", lean " + std::to_string(lean));
        }
        tapOn(*view.ledView());
        advance(0.2);
        check("unit changed to " + std::to_string(settingValue(kPlumbBobUnit)));
    }
    EXPECT_GT(ui::Renderer::liveTextPartsPainted(), textsPainted);
}

TEST_F(LevelScreenTest, LevelsKeepTheirBandAsPicturesFromTheStartAndRedrawThemForANewSkin) {
    struct Case {
        const char* name;
        std::function<LevelView&()> open;
        const LevelSettingKeys& keys;
        // Whether the read-out's screen is kept as pictures of its own, under its texts.
        bool screenKept;
    };
    const Case cases[] = {
        {"spirit level", [this]() -> LevelView& { return *open<SpiritLevelViewController>()->toolView(); },
         kSpiritLevelSettings, true},
        {"surface level", [this]() -> LevelView& { return *open<SurfaceLevelViewController>()->toolView(); },
         kSurfaceLevelSettings, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mMotion->set(topRaised(0.05));
        LevelView& view = c.open();
        advance(3);
        EXPECT_TRUE(view.shouldRasterize());
        EXPECT_EQ(view.ledView()->shouldRasterize(), c.screenKept);
        // The bubble on its way to a new tilt, the read-out changing.
        mMotion->set(topRaised(-0.08));
        for (int f = 0; f < 9; ++f)
            advance(1.0 / 60);
        const auto [moving, movingFresh] = testsupport::shownAndFresh(*window);
        EXPECT_EQ(testsupport::neighbourhoodDifference(moving, movingFresh), 0);
        setSettingValue(c.keys.skin, settingValue(c.keys.skin) == 0 ? 1 : 0);
        foundation::NotificationCenter::defaultCenter().post(kNotifyUpdateSettingsChanged);
        advance(1);
        const auto [reskinned, reskinnedFresh] = testsupport::shownAndFresh(*window);
        EXPECT_GT(testsupport::neighbourhoodDifference(reskinned, moving), 0) << "the skin did not change";
        EXPECT_EQ(testsupport::neighbourhoodDifference(reskinned, reskinnedFresh), 0);
        view.removeFromSuperview();
        closeScreen();
        frame();
    }
}

// The device on its side rocking gently about two axes, a new sample every twentieth of a second: the
// bubble or the bob, the centre mark and every text of the read-out change from frame to frame, each frame
// repainting only what changed. At every few frames the window shows, bit for bit, what a drawing from
// scratch shows; the checks fall on each frame of a sample's three in turn.
class RockingLevelTest : public LevelScreenTest, public ::testing::WithParamInterface<ToolIndex> {};

TEST_P(RockingLevelTest, ShowsWhatAFreshDrawingShowsFrameAfterFrame) {
    mMotion->setAvailable(true);
    mMotion->set(device::Acceleration{-1, 0, 0});
    std::function<std::vector<std::string>()> readout;
    if (GetParam() == ToolPlumbBob) {
        auto& bob = *open<PlumbBobViewController>()->toolView();
        readout = [&bob] { return bob.readout(); };
    } else {
        LevelView& view = GetParam() == ToolSpiritLevel
                              ? static_cast<LevelView&>(*open<SpiritLevelViewController>()->toolView())
                              : *open<SurfaceLevelViewController>()->toolView();
        readout = [&view] { return view.readout(); };
    }
    advance(1);
    std::set<std::string> readouts;
    // The read-outs of two rows: a new value repaints from its changed glyphs on, and the caption at
    // its left is left as it is where its glow does not reach them.
    const ui::Label* caption = labelShowing(*window, "X:");
    int sparedCaption = 0;
    for (int f = 0; f < 360; ++f) {
        if (f % 3 == 0) {
            const double t = f / 60.0;
            const double a = 0.14 * std::sin(2 * kPi * t / 4), b = 0.09 * std::sin(2 * kPi * t / 5);
            mMotion->set(
                device::Acceleration{-std::cos(a) * std::cos(b), std::sin(a), -std::cos(a) * std::sin(b)});
        }
        const std::vector<std::string> before = readout();
        advance(1.0 / 60);
        readouts.insert(readout()[0]);
        if (caption && readout() != before) {
            const auto at = caption->convertRectToView(caption->bounds(), nullptr);
            const auto& parts = window->lastRenderedRects();
            sparedCaption +=
                std::none_of(parts.begin(), parts.end(), [&](const auto& r) { return r.intersects(at); });
        }
        if (f % 5 == 4) {
            const auto [left, fresh] = testsupport::leftAndFresh(*window);
            ASSERT_EQ(testsupport::neighbourhoodDifference(left, fresh), 0) << "frame " << f;
        }
    }
    EXPECT_GT(readouts.size(), 20u) << "the read-out hardly changed";
    if (caption) {
        EXPECT_GT(sparedCaption, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, RockingLevelTest,
                         ::testing::Values(ToolSpiritLevel, ToolSurfaceLevel, ToolPlumbBob));

// --- on the kernel's accelerometer ---------------------------------------------------------------
// The real backend reads a fake sysfs tree; the device is tilted by changing the raw counts (1000 to
// 1 g), and the bubble or the bob moves with the tilt while the read-out shows it.

using graphics::Point;
using testing_support::FakeIioTree;

struct IioTiltCase {
    const char* name;
    ToolIndex tool;
    // The chip's raw counts (x, y, z) before and after the tilt.
    const char* rest[3];
    const char* tilted[3];
    // Which way each indicator moves along x and y of the screen: −1, 0 (stays within a point), 1.
    std::vector<std::pair<int, int>> moves;
    std::vector<std::string> restReadout, tiltedReadout;
};

void PrintTo(const IioTiltCase& c, std::ostream* out) {
    *out << c.name;
}

const IioTiltCase kIioCases[] = {
    // Lying face up in landscape left, the top of the device (the screen's left) raised by 5.7°: the
    // bubble runs to the raised side.
    {"SpiritLevel", ToolSpiritLevel, {"0", "0", "1000"}, {"0", "100", "995"}, {{-1, 0}}, {"0.0~"}, {"-5.7~"}},
    // The same, and its left edge (the screen's bottom) raised by 2.9° as well.
    {"SurfaceLevel",
     ToolSurfaceLevel,
     {"0", "0", "1000"},
     {"-50", "100", "994"},
     {{-1, 1}},
     {"0.0~", "0.0~"},
     {"-5.7~", "-2.9~"}},
    // Held upright against a wall in portrait, then leaned 5.7° with its top to the left: the bob
    // still hangs plumb, so on the screen its tip and the spot on the wall indicator swing left.
    {"PlumbBob",
     ToolPlumbBob,
     {"0", "1000", "0"},
     {"100", "995", "0"},
     {{-1, 0}, {-1, 0}},
     {"0.0~", "0.0~"},
     {"-5.7~", "0.0~"}},
};

// A view's point at a fraction of its size, in the screen's coordinates (landscape for the levels).
Point pointOf(const ui::View& v, const ui::View& screen, double fx, double fy) {
    const auto b = v.bounds();
    return v.convertPointToView({b.x() + b.width() * fx, b.y() + b.height() * fy}, &screen);
}

class LevelIioTest : public LevelScreenTest, public ::testing::WithParamInterface<IioTiltCase> {
protected:
    void chooseFacilities() override {
        mResetsSharedInstances = true;
        const auto& rest = GetParam().rest;
        mTree.device("iio:device0", FakeIioTree::accelerometer(rest[0], rest[1], rest[2]));
        device::motionFacility().choose([root = mTree.root()] { return device::findIioAccelerometer(root); });
        device::orientationFacility().chooseBackend(nullptr);
    }
    void tilt(const char* const (&counts)[3]) {
        for (int axis = 0; axis < 3; ++axis)
            mTree.set("iio:device0", std::string("in_accel_") + "xyz"[axis] + "_raw", counts[axis]);
    }
    // Opens the case's tool. indicators: the points that follow the tilt (a bubble's centre, the
    // bob's tip, the wall spot).
    void openTool() {
        if (GetParam().tool == ToolPlumbBob) {
            auto& bob = *open<PlumbBobViewController>()->toolView();
            indicators = [&bob] {
                return std::vector{pointOf(*bob.bobContainer(), bob, 0.5, 1),
                                   pointOf(*bob.wallRedDot(), bob, 0.5, 0.5)};
            };
            readout = [&bob] { return bob.readout(); };
            return;
        }
        LevelView& level = GetParam().tool == ToolSpiritLevel
                               ? static_cast<LevelView&>(*open<SpiritLevelViewController>()->toolView())
                               : *open<SurfaceLevelViewController>()->toolView();
        indicators = [&level] { return std::vector{pointOf(*level.bubbleView(), level, 0.5, 0.5)}; };
        readout = [&level] { return level.readout(); };
    }

    FakeIioTree mTree;
    std::function<std::vector<Point>()> indicators;
    std::function<std::vector<std::string>()> readout;
};

TEST_P(LevelIioTest, FollowsTheKernelsAccelerometer) {
    const IioTiltCase& c = GetParam();
    openTool();
    advance(8);
    EXPECT_EQ(readout(), c.restReadout);
    const std::vector<Point> rest = indicators();

    tilt(c.tilted);
    advance(8);
    EXPECT_EQ(readout(), c.tiltedReadout);
    const std::vector<Point> tilted = indicators();
    ASSERT_EQ(tilted.size(), c.moves.size());
    for (std::size_t i = 0; i < tilted.size(); ++i) {
        SCOPED_TRACE("indicator " + std::to_string(i));
        const double dx = tilted[i].x - rest[i].x, dy = tilted[i].y - rest[i].y;
        const auto [wantX, wantY] = c.moves[i];
        for (const auto& [moved, want] : {std::pair{dx, wantX}, std::pair{dy, wantY}}) {
            if (want == 0)
                EXPECT_LT(std::abs(moved), 1) << dx << ", " << dy;
            else
                EXPECT_GT(moved * want, 2) << dx << ", " << dy;
        }
    }

    // Level again: everything comes back.
    tilt(c.rest);
    advance(8);
    EXPECT_EQ(readout(), c.restReadout);
    const std::vector<Point> back = indicators();
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_NEAR(back[i].x, rest[i].x, 0.5) << i;
        EXPECT_NEAR(back[i].y, rest[i].y, 0.5) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, LevelIioTest, ::testing::ValuesIn(kIioCases),
                         [](const ::testing::TestParamInfo<IioTiltCase>& info) { return info.param.name; });

} // namespace
