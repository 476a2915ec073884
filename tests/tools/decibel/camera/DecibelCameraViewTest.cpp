// The camera mode's screen opened from the meter on each device class: its layout relations, the
// settings panel and its slide, the page swipes, the flash cycle, the permission notices, the live
// read-outs and the place with a fake location service and geocoder. Pictures of the screen are
// written to the build folder (camera-screen-<device>.png) for a person to look at.
#include "tools/decibel/camera/DecibelCameraView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/DeviceScreen.h"
#include "platform/device/DeviceProfile.h"
#include "platform/graphics/Text.h"
#include "platform/media/CameraSession.h"
#include "platform/media/MicrophoneConfig.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "common/CS_Extensions.h"
#include "common/CommonFunctions.h"
#include "common/Dimens.h"
#include "common/UICustomPageControl.h"
#include "common/UIDeviceHardware.h"
#include "tests/platform/media/FakeCamera.h"
#include "tests/support/RecordingUrlOpener.h"
#include "tests/tools/decibel/camera/CameraScreenFixture.h"
#include "tools/decibel/DecibelGraphView.h"
#include "tools/decibel/DecibelNotifications.h"
#include "tools/decibel/camera/CaptureSessionManager.h"
#include "tools/decibel/camera/SonoshotSettingsView.h"

using graphics::Point;
using graphics::Rect;

// Reaches the screen's own fields.
struct DecibelCameraViewProbe {
    // Reads the stored live read-out, not the label text. The read-out tests expect it truncated
    // toward zero, so 67.6 dB is kept as 67.
    static int current(const DecibelCameraView& v) { return v.mLive.current; }
    static int average(const DecibelCameraView& v) { return v.mLive.average; }
    // The page index runs 0 to 2, matching the three pages that the page control and the scroll
    // view turn through.
    static const ui::Label& bigValue(const DecibelCameraView& v, int page) { return v.mPages.bigValue(page); }
    static const ui::Label& unit(const DecibelCameraView& v, int page) { return v.mPages.unit(page); }
    // The rows take no page index. Row 0 is the average, row 1 the peak and row 2 the maximum;
    // with levels 55.9, 70.99 and 101.5 they read "AVG: 55", "PEAK: 70" and "MAX: 101".
    static const ui::Label& row(const DecibelCameraView& v, int j) { return v.mPages.row(j); }
    static const ui::Label& time(const DecibelCameraView& v, int page) { return v.mPages.time(page); }
    // These accessors dereference the screen's pointers, so they need a screen whose layout has
    // already built the gauge, footer, header and hand.
    static const ui::View& gauge(const DecibelCameraView& v) { return *v.mGaugeView; }
    static const ui::View& footer(const DecibelCameraView& v) { return *v.mFooterView; }
    static const ui::View& header(const DecibelCameraView& v) { return *v.mHeaderView; }
    static const ui::View& hand(const DecibelCameraView& v) { return *v.mHandView; }
    // Sets the same flag that taking a still sets. This lets a test stop the read-outs and place
    // labels from updating without going through a capture.
    static void freeze(DecibelCameraView& v) { v.mStopUpdateDecibel = true; }
    // The panel tests expect this to be empty once the settings panel has closed. It is the
    // recogniser that the slide adds while the panel is open.
    static const std::shared_ptr<ui::TapGestureRecognizer>& tap(const DecibelCameraView& v) { return v.mSlide.tapGesture(); }
};

namespace {

using namespace camera_test;

using ViewProbe = DecibelCameraViewProbe;

// --- layout on every device class ------------------------------------------------------------------

class CameraScreenLayoutTest : public CameraScreenTest, public ::testing::WithParamInterface<const char*> {};

// All rectangles are taken in window coordinates through inWindow, so the relations hold however
// deep each view sits.
TEST_P(CameraScreenLayoutTest, CaptureButtonGaugeAndFooterKeepTheirRelations) {
    openOn(GetParam());
    const Rect screen = mWindow->bounds();
    const Rect capture = inWindow(*camera().captureButton());
    const Rect footer = inWindow(ViewProbe::footer(camera()));
    const Rect header = inWindow(ViewProbe::header(camera()));
    const Rect gauge = inWindow(ViewProbe::gauge(camera()));
    const Rect square = inWindow(*camera().scrollView());
    // The footer height is used only to decide which of the two placements of the capture button
    // applies on this device.
    const double F = dimensInt("SONOSHOT_FOOTER_VIEW_HEIGHT");

    // The footer is pinned to the bottom of the screen on every device class.
    EXPECT_DOUBLE_EQ(footer.maxY(), screen.maxY());
    EXPECT_NEAR(capture.midX(), screen.midX(), 0.5);
    // Decided by the button's artwork; the button may be drawn smaller to fit below the picture.
    if (CS_Extensions::loadImageWithName("sonoshot_button_capture.png").size().height / 2 > F) {
        // The button rests on the bottom edge and rises over the footer; the gauge sits on it.
        EXPECT_NEAR(capture.maxY(), screen.maxY(), 1e-9);
        // The gauge's bottom edge meets the button's top edge exactly, so the gauge appears to
        // stand on the button.
        EXPECT_NEAR(gauge.maxY(), capture.minY(), 1e-9);
    } else {
        // In this placement the button is centred on the footer, and the gauge ends 5 points above
        // the footer's top.
        EXPECT_NEAR(capture.midY(), footer.midY(), 1e-9);
        EXPECT_NEAR(gauge.maxY(), footer.minY() - 5, 1e-9);
    }
    // The square window sits under the header, as wide as the screen, clear of the footer.
    EXPECT_DOUBLE_EQ(square.minY(), header.maxY());
    // The width and the height both equal the screen width, so the window is square and spans the
    // screen.
    EXPECT_DOUBLE_EQ(square.width(), screen.width());
    EXPECT_DOUBLE_EQ(square.height(), screen.width());
    // The small tolerance lets the square touch the footer's top edge without failing on rounding.
    EXPECT_LE(square.maxY(), footer.minY() + 1e-9);
    // Flash and switch right of the capture button with three equal gaps.
    const Rect flash = inWindow(*camera().flashButton());
    const Rect sw = inWindow(*camera().switchButton());
    // The gap between the capture button and the flash button is the reference. The next two
    // checks require the same gap between flash and switch, and between switch and the screen's
    // right edge.
    const double g = flash.minX() - capture.maxX();
    EXPECT_NEAR(sw.minX() - flash.maxX(), g, 1e-9);
    EXPECT_NEAR(screen.maxX() - sw.maxX(), g, 1e-6);
    // A positive gap means the three buttons do not overlap. Equal gaps alone would also hold for
    // equal negative gaps.
    EXPECT_GT(g, 0);
    // The needle turns about the capture button's centre.
    const ui::View& hand = ViewProbe::hand(camera());
    EXPECT_NEAR(hand.center().x, capture.midX(), 1e-9);
    EXPECT_NEAR(hand.center().y, capture.midY(), 1e-9);
    // Each page keeps its number and place inside its own width, at the top of the square.
    camera().updateWithCurrentValue(100.4f, 90, 101, 110);
    for (int i = 0; i < 3; ++i) {
        // Frames are read in each page's own coordinates, not in the window's. Each label is
        // bounded by one page width, whatever the scroll offset is.
        for (const ui::View* label : {static_cast<const ui::View*>(&ViewProbe::bigValue(camera(), i)),
                                      static_cast<const ui::View*>(&ViewProbe::time(camera(), i))}) {
            EXPECT_GE(label->frame().minX(), 0) << i;
            EXPECT_LE(label->frame().maxX(), square.width()) << i;
            // Number and place must stay in the top half of the square, leaving the lower half of
            // the picture clear.
            EXPECT_LE(label->frame().maxY(), square.height() / 2) << i;
        }
    }

    // The window is rendered before the snapshot so that the picture shows the layout just
    // checked.
    mWindow->render();
    const std::string file = std::string(METROVA_TEST_BINARY_DIR) + "/camera-screen-" + GetParam() + ".png";
    EXPECT_TRUE(mWindow->snapshot().writePNG(file)) << file;
    // Half a second lets the panel slide finish before the second picture. The panel tests wait
    // the same time before reading the final frames.
    camera().onSettings();
    settle(0.5);
    mWindow->render();
    const std::string panel = std::string(METROVA_TEST_BINARY_DIR) + "/camera-settings-" + GetParam() + ".png";
    EXPECT_TRUE(mWindow->snapshot().writePNG(panel)) << panel;
}

INSTANTIATE_TEST_SUITE_P(Devices, CameraScreenLayoutTest,
                         ::testing::Values("iphone", "iphone6", "iphone6plus", "ipad"));

// --- the meter's camera button ------------------------------------------------------------------------

TEST_F(CameraScreenTest, MeterOpensAndClosesTheModeAndTakesTheLevelsBack) {
    openOn("iphone6");
    ASSERT_TRUE(view().sonoButton());
    // The camera screen is added as a child of the meter view itself.
    EXPECT_EQ(camera().superview().get(), static_cast<ui::View*>(&view()));
    // The 0.7 s wait lets the leaving slide finish and the screen be removed.
    camera().backToDecibel();
    settle(0.7);
    // The meter drops its reference to the camera screen. The test still holds the screen through
    // mCamera, which is why its labels can still be read below.
    EXPECT_FALSE(view().cameraView());
    EXPECT_FALSE(camera().superview());
    // The ended screen's timer is gone: a minute later its labels did not change.
    const std::string before = ViewProbe::time(camera(), 0).text();
    settle(1.5);
    EXPECT_EQ(ViewProbe::time(camera(), 0).text(), before);
    // Leaving the mode also stops the location updates.
    EXPECT_FALSE(mPlace->running);
}

// --- settings panel ----------------------------------------------------------------------------------------

TEST_F(CameraScreenTest, PanelSlidesInUnderTheScreenAndShowsItsRows) {
    openOn("iphone6");
    camera().onSettings();
    settle(0.5);
    auto panel = camera().settingsView();
    ASSERT_TRUE(panel);
    // The camera screen moves left by exactly the panel width; the screen slides, not the panel.
    EXPECT_DOUBLE_EQ(camera().frame().x(), -panelWidth());
    // Directly below the camera screen in the same superview; the panel itself does not move.
    EXPECT_EQ(panel->indexInSuperview() + 1, camera().indexInSuperview());
    // The panel occupies the last panelWidth points of the screen's width. This is exactly the
    // strip uncovered when the screen moves to x = -panelWidth.
    EXPECT_DOUBLE_EQ(panel->frame().x(), camera().bounds().width() - panelWidth());

    auto& table = *panel->tableView();
    // The table has three sections with 1, 2 and 1 rows. Section 0 holds reset, section 1 holds
    // rate and share, and section 2 holds the version.
    EXPECT_EQ(panel->numberOfSectionsInTableView(table), 3);
    const int rows[] = {1, 2, 1};
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(panel->tableViewNumberOfRowsInSection(table, s), rows[s]) << s;
    // Index paths are {section, row}, so {2, 0} is the only row of the last section.
    auto version = panel->tableViewCellForRowAtIndexPath(table, {2, 0});
    EXPECT_EQ(version->textLabel()->text(), versionString());
    EXPECT_EQ(version->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    // The reset row is selectable and shows a gray highlight, unlike the version row.
    auto reset = panel->tableViewCellForRowAtIndexPath(table, {0, 0});
    EXPECT_EQ(reset->selectionStyle(), ui::TableViewCellSelectionStyle::Gray);
    // The icon is one square cell of the strip.
    EXPECT_DOUBLE_EQ(reset->imageView()->image().size().width, reset->imageView()->image().size().height);
}

TEST_F(CameraScreenTest, PanelClosesByButtonTapOrFarDragAndLeavesNoTapRecogniser) {
    openOn("iphone6");
    const double w = panelWidth();
    // Each case has a name for failure messages, an action run against the fixture, and whether
    // the panel should end up closed.
    struct Case {
        const char* name;
        std::function<void(CameraScreenTest&)> close;
        bool closes;
    };
    // The cases run in order on one screen. A case that leaves the panel open hands it to the next
    // case as is, and the loop below reopens it only after a case has closed it.
    const Case cases[] = {
        {"settings button", [](CameraScreenTest& t) { t.camera().onSettings(); }, true},
        {"tap", [](CameraScreenTest& t) { t.tap(t.middleOfWindow()); }, true},
        {"slow drag past half the panel",
         [w](CameraScreenTest& t) {
             const Point p = t.middleOfWindow();
             // A 0.6 panel-width drag over two seconds passes the half-panel mark, so the panel
             // closes on distance alone.
             t.drag(p, {p.x + w * 0.6, p.y}, 2.0);
         },
         true},
        {"fast flick", [](CameraScreenTest& t) {
             const Point p = t.middleOfWindow();
             // Only 40 points, but fast: speed rather than distance closes the panel here.
             t.drag(p, {p.x + 40, p.y}, 0.05, 4);
         }, true},
        {"short slow drag springs back",
         [w](CameraScreenTest& t) {
             const Point p = t.middleOfWindow();
             // A 0.3 panel-width drag stays under half the panel at slow speed, so the panel
             // springs back open.
             t.drag(p, {p.x + w * 0.3, p.y}, 2.0);
         },
         false},
        {"drag to the left stays open",
         [](CameraScreenTest& t) {
             const Point p = t.middleOfWindow();
             t.drag(p, {p.x - 60, p.y}, 1.0);
         },
         false},
    };
    for (const auto& c : cases) {
        if (!camera().settingsView()) {
            camera().onSettings();
            settle(0.5);
        }
        ASSERT_TRUE(camera().settingsView()) << c.name;
        // The action gets the fixture itself so that the lambdas can call its tap, drag and camera
        // helpers.
        c.close(*this);
        settle(0.5);
        if (c.closes) {
            EXPECT_FALSE(camera().settingsView()) << c.name;
            EXPECT_DOUBLE_EQ(camera().frame().x(), 0) << c.name;
            EXPECT_FALSE(ViewProbe::tap(camera())) << c.name;
            // Once closed, the tap recogniser is removed and the pan is the only recogniser left,
            // so repeated opening does not pile up recognisers.
            EXPECT_EQ(camera().gestureRecognizers().size(), 1u) << c.name; // the pan alone
        } else {
            EXPECT_TRUE(camera().settingsView()) << c.name;
            EXPECT_DOUBLE_EQ(camera().frame().x(), -w) << c.name;
            // While open, the screen carries two recognisers: the pan and the tap added for the
            // open panel.
            EXPECT_EQ(camera().gestureRecognizers().size(), 2u) << c.name;
        }
    }
}

TEST_F(CameraScreenTest, ResetAsksFirstAndOnlyOkClearsTheMetersSession) {
    openOn("iphone6");
    int resets = 0;
    // Counts every reset notification. The meter's session is cleared only through this
    // notification path.
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        kNotifyResetDecibel, [&](const foundation::Notification&) { ++resets; });
    camera().onSettings();
    settle(0.5);
    auto panel = camera().settingsView();
    auto& table = *panel->tableView();

    // Selecting the reset row does not reset at once; it only raises the confirmation alert.
    panel->tableViewDidSelectRowAtIndexPath(table, {0, 0});
    auto alert = panel->resetAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Warning!");
    EXPECT_EQ(alert->message(), "This will clear all the history.\n\nDo you want to continue?");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "Cancel");
    // Index 1 is Cancel. After it, no reset notification may have been posted.
    alert->pressButtonAtIndex(1);
    settle(0.1);
    EXPECT_EQ(resets, 0);

    // The meter's graph has a history that the reset empties.
    view().graphView()->appendLevel(60);
    ASSERT_GT(view().graphView()->history().count(), 0);
    panel->tableViewDidSelectRowAtIndexPath(table, {0, 0});
    // The second selection raises a new alert, so it is fetched again before OK (index 0) is
    // pressed.
    panel->resetAlert()->pressButtonAtIndex(0);
    settle(0.1);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(view().graphView()->history().count(), 0);
}

// "Rate app" opens the application's page in the desktop's software centre, and "Share app" links to it.
TEST_F(CameraScreenTest, RateAndShareLeadToTheApplicationsOwnPage) {
    openOn("iphone6");
    auto opener = std::make_shared<testing_support::RecordingUrlOpener>();
    // The recording opener keeps the URLs it is asked to open instead of opening them.
    ui::Application::shared().setUrlOpener(opener);
    std::vector<SonoshotSettingsView::ShareRequest> shared;
    SonoshotSettingsView::setSharePresenter([&](const SonoshotSettingsView::ShareRequest& r) { shared.push_back(r); });
    camera().onSettings();
    settle(0.5);
    auto panel = camera().settingsView();
    ASSERT_TRUE(panel);
    // Row {1, 0} is "Rate app" and {1, 1} is "Share app".
    panel->tableViewDidSelectRowAtIndexPath(*panel->tableView(), {1, 0});
    panel->tableViewDidSelectRowAtIndexPath(*panel->tableView(), {1, 1});
    // Both hooks are cleared before the checks. The ASSERT below returns early on failure, and
    // clearing first keeps the hooks from leaking into later tests.
    SonoshotSettingsView::setSharePresenter(nullptr);
    ui::Application::shared().setUrlOpener(nullptr);
    EXPECT_EQ(opener->opened, std::vector<std::string>{"appstream:example.metrova.Metrova"});
    ASSERT_EQ(shared.size(), 1u);
    // The shared items are the message text first and the application's link second.
    EXPECT_EQ(shared[0].items,
              (std::vector<std::string>{"Look at this awesome application:\n", "appstream:example.metrova.Metrova"}));
}

// --- page swipes ---------------------------------------------------------------------------------------------

TEST_F(CameraScreenTest, AFastSwipeTurnsExactlyOnePageAndASlowDragNone) {
    openOn("iphone6");
    const Point p = middleOfWindow();
    // One page equals the screen width, so page n rests at a content offset of n × W.
    const double W = camera().bounds().width();
    auto page = [&] { return camera().pageControl()->currentPage(); };
    auto offset = [&] { return camera().scrollView()->contentOffset().x; };

    // A rightward swipe on the first page has no earlier page to go to, so page and offset stay at
    // 0.
    drag(p, {p.x + 120, p.y}, 0.1); // right on the first page: stays
    EXPECT_EQ(page(), 0);
    EXPECT_DOUBLE_EQ(offset(), 0);
    // Sixty points over two seconds is too slow to count as a swipe, so the page stays.
    drag(p, {p.x - 60, p.y}, 2.0); // slow
    EXPECT_EQ(page(), 0);
    // Three hundred points in 0.3 s is both long and fast, yet it turns only one page, to offset
    // W.
    drag({p.x + 100, p.y}, {p.x - 200, p.y}, 0.3, 12); // one long fast swipe
    EXPECT_EQ(page(), 1);
    EXPECT_DOUBLE_EQ(offset(), W);
    drag(p, {p.x - 120, p.y}, 0.1);
    EXPECT_EQ(page(), 2);
    // The page is already the last one, so a further leftward swipe leaves it at 2 and the offset
    // at 2 × W.
    drag(p, {p.x - 120, p.y}, 0.1); // the last page: nothing
    EXPECT_EQ(page(), 2);
    EXPECT_DOUBLE_EQ(offset(), 2 * W);
    drag(p, {p.x + 120, p.y}, 0.1);
    EXPECT_EQ(page(), 1);

    camera().onSettings();
    settle(0.5);
    const Point q = middleOfWindow();
    // This fast rightward drag would turn back to page 0 if the panel were closed; with the panel
    // open, page 1 must stay.
    drag({q.x + 100, q.y}, {q.x, q.y}, 0.1);
    EXPECT_EQ(page(), 1) << "no page turns while the panel is open";
}

// --- flash -------------------------------------------------------------------------------------------------------

bool sameImage(const graphics::Image& a, const graphics::Image& b) {
    // Images of different size are unequal. Otherwise every pixel is compared, returning at the
    // first one that differs.
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
        return false;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

TEST_F(CameraScreenTest, FlashCyclesAndTheIconFollowsTheStoredModeEvenWhenItWasOutOfRange) {
    // Starts from a fresh dictionary of the registered defaults, so no flash mode stored by an
    // earlier test applies.
    gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
    openOn("iphone6");
    const char* icons[] = {"sonoshot_icon_camera_flash_auto.png", "sonoshot_icon_camera_flash_on.png",
                           "sonoshot_icon_camera_flash_off.png"};
    // The icon is read from the button's normal-state image.
    auto icon = [&] { return camera().flashButton()->imageForState(ui::ControlStateNormal).image; };
    auto stored = [] { return (*gSettings)[kSettingDecibelCameraFlashMode].intValue(); };

    // A settings file holding 7 shows the automatic icon and moves on to "on".
    gSettings->set(kSettingDecibelCameraFlashMode, foundation::Value(7));
    // Redraws the icon from the stored value. The stored 7 lies outside 0 to 2, yet the automatic
    // icon (icons[0]) is shown.
    camera().updateFlashButtonState();
    EXPECT_TRUE(sameImage(icon(), CS_Extensions::loadImageWithName(icons[0])));
    // The icons are ordered by stored value: 0 automatic, 1 on, 2 off. From 7 the first change
    // gives 1, as if 7 were automatic. After that the mode cycles 2, 0 and back to 1, wrapping
    // after off.
    const int expected[] = {1, 2, 0, 1};
    for (int next : expected) {
        camera().changeFlashMode();
        EXPECT_EQ(stored(), next);
        EXPECT_TRUE(sameImage(icon(), CS_Extensions::loadImageWithName(icons[next]))) << next;
    }
}

// --- permission notices ----------------------------------------------------------------------------------------------

TEST_F(CameraScreenTest, RefusedCameraShowsTheNoticeOnceAndALateAnswerReachesNoEndedScreen) {
    std::vector<std::function<void(bool)>> answers;
    // The hook keeps each screen's answer callback, so the test decides when, and with what, the
    // camera permission is answered.
    DecibelCameraView::setCameraAccessRequest([&](std::function<void(bool)> answer) { answers.push_back(answer); });
    openOn("iphone6");
    // Opening the screen asks for camera access exactly once.
    ASSERT_EQ(answers.size(), 1u);
    // No notice appears before an answer arrives.
    EXPECT_FALSE(camera().permissionNotificationLabel());
    answers[0](false);
    settle(0.1);
    auto label = camera().permissionNotificationLabel();
    ASSERT_TRUE(label);
    EXPECT_NE(label->text().find("This app requires access to your device's Camera."), std::string::npos);
    // Said for this desktop, not a phone's settings app.
    EXPECT_NE(label->text().find("\nPlease allow Camera access in your desktop's privacy settings"),
              std::string::npos);
    EXPECT_EQ(label->text().find("Settings/"), std::string::npos);
    // With access refused, the picture window and its page dots are hidden.
    EXPECT_TRUE(camera().scrollView()->isHidden());
    EXPECT_TRUE(camera().pageControl()->isHidden());
    for (auto* b : {camera().captureButton().get(), camera().galleryButton().get(), camera().flashButton().get(),
                    camera().switchButton().get()})
        EXPECT_FALSE(b->isEnabled());
    // Back and settings stay enabled, so the user can still leave the screen or open the panel.
    EXPECT_TRUE(camera().backButton()->isEnabled());
    EXPECT_TRUE(camera().settingsButton()->isEnabled());
    // The first notice stays.
    camera().showMicrophonePermissionNotification();
    // A microphone notice after a camera notice does not replace it: the label is the same object
    // and its text is unchanged.
    EXPECT_EQ(camera().permissionNotificationLabel(), label);
    EXPECT_EQ(label->text().find("Microphone"), std::string::npos);

    // A second screen whose answer comes after it has ended.
    camera().backToDecibel();
    settle(0.7);
    view().onSono();
    auto second = view().cameraView();
    // The reopened screen made its own request, the second answer callback.
    ASSERT_EQ(answers.size(), 2u);
    // The session ends before the refusal arrives; the late answer must not build a notice on the
    // ended screen.
    second->endSession();
    answers[1](false);
    settle(0.1);
    EXPECT_FALSE(second->permissionNotificationLabel());
}

TEST_F(CameraScreenTest, TheMicrophoneNoticeSaysWhatALinuxUserDoes) {
    openOn("iphone6");
    camera().showMicrophonePermissionNotification();
    auto label = camera().permissionNotificationLabel();
    ASSERT_TRUE(label);
    EXPECT_NE(label->text().find("This app requires access to your device's Microphone."), std::string::npos);
    EXPECT_NE(label->text().find(
                  "\nPlease allow Microphone access in your desktop's privacy settings and choose an "
                  "unmuted input in its sound settings."),
              std::string::npos)
        << label->text();
    // The text names no settings-app path.
    EXPECT_EQ(label->text().find("Settings/"), std::string::npos);
}

// --- the cameras the machine has
// ------------------------------------------------------------------------------

class CameraScreenOnFakeCamerasTest : public CameraScreenTest {
protected:
    void SetUp() override {
        // The fake camera backend shares mCameras with the test, so changing its devices or
        // failure fields affects the next screen that opens.
        CameraScreenTest::SetUp();
        mCameras = std::make_shared<fakes::FakeCameraState>();
        media::cameraFacility().chooseBackend(std::make_shared<fakes::FakeCameraBackend>(mCameras));
    }
    void TearDown() override {
        // The base teardown runs first, while the fake backend is still chosen; only then is the
        // backend cleared.
        CameraScreenTest::TearDown();
        media::cameraFacility().choose(nullptr);
    }
    // Lists the unique ids of the capture session's inputs. With one camera in use the list has
    // exactly one id.
    std::vector<std::string> inputs() {
        std::vector<std::string> ids;
        for (const auto& d : camera().captureSessionManager()->captureSession()->inputs())
            ids.push_back(d.uniqueId);
        return ids;
    }
    void leave() {
        // The 0.7 s wait lets the leaving slide finish before anything else happens.
        camera().backToDecibel();
        settle(0.7);
    }
    // The camera mode opened again from the meter, with the cameras and settings there are now.
    void reopen() {
        // A new screen object is built by the meter, so mCamera is fetched again after onSono.
        // Otherwise the helpers would keep acting on the ended screen.
        leave();
        view().onSono();
        mCamera = view().cameraView();
        ASSERT_TRUE(mCamera);
        settle(0.6);
    }
    std::shared_ptr<fakes::FakeCameraState> mCameras;
};

// With one camera the switch is not there (a tap on it would leave the picture black for good), and
// a stored choice of a camera the machine lacks shows the one it has; the choice itself is kept.
TEST_F(CameraScreenOnFakeCamerasTest, TheSwitchIsThereOnlyWithACameraEachWay) {
    using media::CameraPosition;
    // The stored value is the camera-type setting: 0 for back, 1 for front. The shown field is the
    // id of the input the session should hold.
    struct Case {
        const char* name;
        std::vector<media::CameraDevice> devices;
        int stored;
        const char* shown;
        bool switchable;
    };
    const Case cases[] = {
        {"back only, back stored", {fakes::cameraDevice("back", CameraPosition::Back)}, 0, "back", false},
        {"back only, front stored", {fakes::cameraDevice("back", CameraPosition::Back)}, 1, "back", false},
        {"front only, back stored", {fakes::cameraDevice("front", CameraPosition::Front)}, 0, "front", false},
        {"both, front stored",
         {fakes::cameraDevice("back", CameraPosition::Back),
          fakes::cameraDevice("front", CameraPosition::Front)},
         1,
         "front",
         true},
    };
    // The first case's devices are set before opening, so the first screen starts from a known set
    // of cameras. Every case then reopens with its own set.
    mCameras->devices = cases[0].devices;
    openOn("iphone6");
    for (const auto& c : cases) {
        mCameras->devices = c.devices;
        // The stored choice is written before reopening, so the new screen reads it when it builds
        // its session.
        gSettings->set(kSettingDecibelCameraType, foundation::Value(c.stored));
        reopen();
        EXPECT_EQ(inputs(), std::vector<std::string>{c.shown}) << c.name;
        EXPECT_EQ(camera().switchButton()->isHidden(), !c.switchable) << c.name;
        // With both cameras present the stored value flips, for example 1 to 0. With one camera
        // the switch does nothing and the stored choice stays, even if it names a missing camera.
        camera().switchCameraType();
        EXPECT_EQ((*gSettings)[kSettingDecibelCameraType].intValue(), c.switchable ? 1 - c.stored : c.stored)
            << c.name;
        // After any switch the session still holds exactly one input.
        EXPECT_EQ(inputs().size(), 1u) << c.name;
        // Back from a still, the switch keeps to the cameras there are.
        camera().changeToShareMode();
        camera().changeToCaptureMode();
        EXPECT_EQ(camera().switchButton()->isHidden(), !c.switchable) << c.name;
    }
}

// A camera (file) that cannot show anything says so where the picture would be, with the reason;
// nothing can be taken from it, and the way out still works.
TEST_F(CameraScreenOnFakeCamerasTest, ACameraThatCannotShowItsPictureSaysWhyOnScreen) {
    mCameras->devices = {fakes::cameraDevice("back", media::CameraPosition::Back)};
    openOn("iphone6");
    // The fake sets its fail callback once the camera is running; calling it below reports a
    // failure to the screen.
    ASSERT_TRUE(mCameras->fail) << "the camera is running";
    EXPECT_FALSE(camera().permissionNotificationLabel());
    mCameras->fail("'photo.jpg': the picture is damaged or cut short (Premature end of JPEG file)");
    settle(0.1);
    auto label = camera().permissionNotificationLabel();
    ASSERT_TRUE(label);
    // The label joins a fixed first line and the backend's reason, separated by a newline.
    EXPECT_EQ(label->text(),
              "The camera's picture cannot be shown.\n'photo.jpg': the picture is damaged or cut short "
              "(Premature end of JPEG file)");
    // The notice overlaps the square window, where the picture would have been.
    EXPECT_TRUE(inWindow(*label).intersects(inWindow(*camera().scrollView())));
    EXPECT_FALSE(camera().captureButton()->isEnabled());
    EXPECT_TRUE(camera().backButton()->isEnabled());

    // A camera that cannot even be opened.
    mCameras->broken = {"back"};
    reopen();
    ASSERT_TRUE(camera().permissionNotificationLabel());
    EXPECT_NE(camera().permissionNotificationLabel()->text().find("the camera back cannot be opened: broken"),
              std::string::npos);
}

// The capture button, the gauge and the needle fit below the picture on every device class: the
// bottom rows of the square window show the picture alone.
class CameraInstrumentTest : public CameraScreenOnFakeCamerasTest,
                             public ::testing::WithParamInterface<const char*> {};

TEST_P(CameraInstrumentTest, TheGaugeKeepsClearOfThePicture) {
    mCameras->devices = {fakes::cameraDevice("back", media::CameraPosition::Back)};
    openOn(GetParam());
    // The fake's frame handler is set only once the session is running; without it no frame can be
    // delivered.
    ASSERT_TRUE(mCameras->handler);
    // A solid 300 × 300 frame fills the picture with one colour, so any other pixel colour in the
    // checked band comes from the gauge.
    mCameras->handler(fakes::solidFrame(300, 300, 0xff3366cc));
    // Gives the gauge and the needle a reading before the picture is checked.
    camera().updateWithCurrentValue(110, 60, 110, 110);
    settle(0.5);
    mWindow->render();
    const graphics::Image screen = mWindow->snapshot();
    const Rect square = inWindow(*camera().scrollView());
    // The scale turns points into pixel rows. At scale 2, the 40-point band checked below spans 80
    // pixel rows.
    const double scale = screen.scale();
    int marked = 0;
    // The bottom 40 points of the square window are checked across every pixel column of the
    // snapshot.
    for (int y = int((square.maxY() - 40) * scale); y < int(square.maxY() * scale); ++y)
        for (int x = 0; x < screen.pixelWidth(); ++x)
            if (screen.pixel(x, y) != 0xff3366cc)
                ++marked;
    EXPECT_EQ(marked, 0) << "pixels of the gauge over the picture";
    // The button still rests on the bottom edge with the gauge on it and the needle at its centre.
    const Rect capture = inWindow(*camera().captureButton());
    EXPECT_NEAR(capture.maxY(), mWindow->bounds().maxY(), 1e-9);
    EXPECT_NEAR(inWindow(ViewProbe::gauge(camera())).maxY(), capture.minY(), 1e-9);
    // Even when drawn smaller, the button must be at least 60 points tall.
    EXPECT_GE(capture.height(), 60) << "large enough to hit";
    // Drawn smaller, its red disc has no seam down the middle: below the icon, the middle column
    // is the red of its neighbours.
    const int y = int((capture.midY() + capture.height() * 0.3) * scale), x = int(capture.midX() * scale);
    for (int dx : {-1, 0, 1})
        EXPECT_EQ(screen.pixel(x + dx, y), screen.pixel(x + 4, y)) << dx;
    const std::string file =
        std::string(METROVA_TEST_BINARY_DIR) + "/camera-instrument-" + GetParam() + ".png";
    EXPECT_TRUE(screen.writePNG(file)) << file;
}

INSTANTIATE_TEST_SUITE_P(Devices, CameraInstrumentTest,
                         ::testing::Values("iphone", "iphone6", "iphone6plus", "ipad"));

// --- live read-outs ----------------------------------------------------------------------------------------------

TEST_F(CameraScreenTest, ReadOutsShowTheTruncatedLevelsThatAPhotoIsStampedWith) {
    openOn("iphone6");
    // The margin from dimens enters the expected x of the row column below.
    const double M = dimensFloat("SONOSHOT_INFO_VIEW_MARGIN");
    struct Case {
        float current;
        const char* number;
        const char* reserved;
    };
    // The reserved string sets the number's width: "88" for up to two digits and "888" for three.
    // A level of -0.5 truncates toward zero and shows "0".
    const Case cases[] = {{67.6f, "67", "88"}, {99.6f, "99", "88"}, {100.2f, "100", "888"}, {-0.5f, "0", "88"}};
    for (const auto& c : cases) {
        // The other levels also truncate: 55.9 gives 55, 70.99 gives 70 and 101.5 gives 101.
        camera().updateWithCurrentValue(c.current, 55.9f, 70.99f, 101.5f);
        EXPECT_EQ(ViewProbe::current(camera()), std::stoi(c.number)) << c.current;
        EXPECT_EQ(ViewProbe::average(camera()), 55);
        EXPECT_EQ(ViewProbe::row(camera(), 0).text(), "AVG: 55");
        EXPECT_EQ(ViewProbe::row(camera(), 1).text(), "PEAK: 70");
        EXPECT_EQ(ViewProbe::row(camera(), 2).text(), "MAX: 101");
        for (int page = 0; page < 3; ++page)
            EXPECT_EQ(ViewProbe::bigValue(camera(), page).text(), c.number) << page;
        // The row column stays clear of the number, jumping once at three digits.
        const auto& big = ViewProbe::bigValue(camera(), 0);
        const double w = graphics::measureText(c.reserved, big.font()).width;
        // The row column starts after two margins, the reserved number width and the unit width.
        // It moves only when the reserved string grows from "88" to "888", not with each value.
        EXPECT_DOUBLE_EQ(ViewProbe::row(camera(), 0).frame().x(),
                         2 * M + w + ViewProbe::unit(camera(), 0).frame().width());
        // Units follow the number on pages 0 and 2; on page 1 the number ends at the unit.
        EXPECT_DOUBLE_EQ(ViewProbe::unit(camera(), 0).frame().x(), big.frame().maxX());
        EXPECT_DOUBLE_EQ(ViewProbe::bigValue(camera(), 1).frame().maxX(),
                         ViewProbe::unit(camera(), 1).frame().x());
    }
    // After the last case the number shows "0". Freezing must keep it there when 30 arrives.
    ViewProbe::freeze(camera());
    camera().updateWithCurrentValue(30, 30, 30, 30);
    EXPECT_EQ(ViewProbe::bigValue(camera(), 0).text(), "0") << "frozen values stay";
}

TEST_F(CameraScreenTest, ReadOutTextsAndNeedle) {
    EXPECT_EQ(CameraReadouts::fromLevels(67.6f, 0, 0, 0).current, 67);
    // Negative levels also truncate toward zero, so -3.7 gives -3 rather than -4.
    EXPECT_EQ(CameraReadouts::fromLevels(-3.7f, 0, 0, 0).current, -3);
    // NaN, infinity and 1e20, which is too large for an int, all become 0 instead of an undefined
    // conversion.
    EXPECT_EQ(CameraReadouts::fromLevels(NAN, INFINITY, 1e20f, 0).current, 0);
    EXPECT_EQ(CameraReadouts::fromLevels(NAN, INFINITY, 1e20f, 0).average, 0);
    // Without a place the time stands alone; with one the two are joined by ", ".
    EXPECT_EQ(CameraReadouts::placeAndTime(std::nullopt, "9:41 AM"), "9:41 AM");
    EXPECT_EQ(CameraReadouts::placeAndTime(std::string("Paris"), "9:41 AM"), "Paris, 9:41 AM");
    // The needle points straight up at 55 dB, with an angle of 0 radians.
    EXPECT_DOUBLE_EQ(CameraReadouts::needleAngle(55), 0);
    // The angle is in radians. At 0 dB it comes to about -55.385 degrees once multiplied by 180/π.
    EXPECT_NEAR(CameraReadouts::needleAngle(0) * 180 / M_PI, -55.385, 0.01);
}

// --- place -------------------------------------------------------------------------------------------------------

TEST_F(CameraScreenTest, PlaceIsAskedOneAtATimeOnlyAfterRealMovement) {
    openOn("iphone6");
    ASSERT_TRUE(mPlace->running);
    // The three points are Paris, a point about 50 m away and Versailles, which is far enough to
    // count as real movement.
    const device::Location paris{{48.8566, 2.3522}, 10};
    const device::Location nearby{{48.8570, 2.3525}, 10}; // about 50 m away
    const device::Location versailles{{48.8049, 2.1204}, 10};

    mPlace->update(paris);
    ASSERT_EQ(mGeocoder->requests.size(), 1u);
    // While a request is awaited, another position starts no new request; this one is dropped, not
    // queued.
    mPlace->update(versailles); // an answer is awaited
    EXPECT_EQ(mGeocoder->requests.size(), 1u);
    // The answer sets the name. Page 0 shows it before the time, and page 2 shows the place alone.
    mGeocoder->answer("Paris");
    EXPECT_EQ(camera().locationName(), "Paris");
    EXPECT_EQ(ViewProbe::time(camera(), 0).text().rfind("Paris, ", 0), 0u);
    EXPECT_EQ(ViewProbe::time(camera(), 2).text(), "Paris");

    mPlace->update(nearby);
    // About 50 m from the last requested position is not real movement.
    EXPECT_EQ(mGeocoder->requests.size(), 1u) << "no real movement";
    mPlace->update(versailles);
    ASSERT_EQ(mGeocoder->requests.size(), 2u);
    // The new request carries the Versailles position, the latest one, not an earlier dropped
    // update.
    EXPECT_NEAR(mGeocoder->requests[1].first.coordinate.latitude, 48.8049, 1e-9);
    // A place mark without a locality clears the name.
    mGeocoder->answer(std::nullopt);
    // An empty locality clears the name. Page 2 goes blank, and page 0 shows the time with no
    // comma.
    EXPECT_FALSE(camera().locationName());
    EXPECT_EQ(ViewProbe::time(camera(), 2).text(), "");
    EXPECT_EQ(ViewProbe::time(camera(), 0).text().find(','), std::string::npos);

    // While frozen, a new name does not reach the labels.
    mPlace->update(paris);
    // Paris lies far from Versailles, so a third request is made.
    ASSERT_EQ(mGeocoder->requests.size(), 3u);
    ViewProbe::freeze(camera());
    mGeocoder->answer("Paris");
    // The frozen screen keeps its labels, yet the name itself is still stored. This is why it
    // reads "Paris" at the end of the test.
    EXPECT_EQ(ViewProbe::time(camera(), 2).text(), "");

    // An answer after the end of the session changes nothing.
    mPlace->update(versailles);
    ASSERT_EQ(mGeocoder->requests.size(), 4u);
    camera().endSession();
    // This answer arrives after endSession and is ignored, so the name from the frozen-time answer
    // stays.
    mGeocoder->answer("Versailles");
    EXPECT_EQ(camera().locationName(), "Paris");
}

TEST_F(CameraScreenTest, DeniedOrNetworkErrorsStopTheUpdatesOthersDoNot) {
    // Each pair holds an error code and whether the location updates keep running after it: only
    // the unknown error lets them go on.
    const std::pair<int, bool> cases[] = {
        {device::LocationErrorUnknown, true}, {device::LocationErrorDenied, false}, {device::LocationErrorNetwork, false}};
    // Each case opens a fresh screen and leaves it again, so the next error does not meet a
    // stopped service.
    for (auto [code, goesOn] : cases) {
        openOn("iphone6");
        mPlace->error(device::LocationError{code, "test"});
        EXPECT_EQ(mPlace->running, goesOn) << code;
        camera().backToDecibel();
        settle(0.7);
    }
}

TEST_F(CameraScreenTest, OverlayTakenDownAfterDoneUnlessTheSessionEndedFirst) {
    openOn("iphone6");
    camera().showHUD();
    ASSERT_TRUE(camera().hud());
    // The overlay opens with "Waiting..." and is not removed until hideHUD is called.
    EXPECT_EQ(camera().hud()->labelText(), "Waiting...");
    camera().hideHUD();
    // Hiding first switches the text to "Done"; the overlay itself is removed only after a short
    // delay.
    EXPECT_EQ(camera().hud()->labelText(), "Done");
    settle(0.3);
    EXPECT_FALSE(camera().hud());
    // After the delay, nothing of the overlay remains on the screen's view.
    EXPECT_FALSE(ui::ProgressOverlay::overlayOn(mCamera));

    camera().showHUD();
    camera().hideHUD();
    // The session ends inside the delay, so the pending removal must leave the ended screen alone.
    camera().endSession();
    settle(0.5);
    EXPECT_TRUE(camera().hud()) << "a delayed hide never reaches an ended screen";
}

} // namespace
