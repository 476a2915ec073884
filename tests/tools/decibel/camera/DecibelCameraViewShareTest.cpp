// Sharing from the camera mode, end to end on a meter screen: a still picked from the gallery, the
// share sheet opened by the share button, a destination tapped on it, and what arrives (the album's
// JPEG, the mail with its attachment, the success notice). Pictures of the sheet over the camera
// screen and of the composed photo are written to the build folder (camera-share-<device>.png,
// camera-photo-<device>.png) for a person to look at.
#include "tools/decibel/camera/DecibelCameraView.h"

#include <gtest/gtest.h>

#include "app/DeviceScreen.h"
#include "platform/device/DeviceProfile.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/foundation/Files.h"
#include "platform/services/MailComposeSheet.h"
#include "platform/ui/AlertDialog.h"
#include "platform/services/MailComposer.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "common/Dimens.h"
#include "common/SocialShareView.h"
#include "common/UICustomPageControl.h"
#include "common/UIDeviceHardware.h"
#include "tests/support/Pixels.h"
#include "tests/tools/decibel/MeterScreenFixture.h"

using graphics::Point;

namespace {

// The place moves only when the test says so; the geocoder names every position at once.
struct PlaceService {
    std::function<void(const device::Location&)> update;
    std::string locality = "Lyon";
    double latitude = 45.76;

    void move(const std::string& to) {
        locality = to;
        latitude += 1; // far enough to be named anew
        if (update)
            update({{latitude, 4.83}, 10});
    }
};

class CameraShareTest : public testing_support::MeterScreenTest {
protected:
    void openOn(const char* deviceName) {
        ASSERT_TRUE(device::DeviceProfile::setCurrent(deviceName));
        gIsIpad = UIDeviceHardware::isIpad();
        loadDimens();
        struct Backend : device::LocationBackend {
            std::shared_ptr<PlaceService> place;
            void start(UpdateHandler onUpdate, ErrorHandler) override {
                place->update = std::move(onUpdate);
                place->update({{place->latitude, 4.83}, 10});
            }
            void stop() override {}
            std::string name() const override { return "test place"; }
        };
        struct Names : device::GeocoderBackend {
            std::shared_ptr<PlaceService> place;
            void reverseGeocodeLocation(const device::Location&, Completion completion) override {
                completion({device::Placemark{place->locality}}, std::nullopt);
            }
            std::string name() const override { return "test names"; }
        };
        auto place = mPlace;
        device::locationFacility().choose([place] {
            auto backend = std::make_shared<Backend>();
            backend->place = place;
            return backend;
        });
        auto names = std::make_shared<Names>();
        names->place = place;
        device::geocoderFacility().chooseBackend(names);
        media::PhotoAlbum::setFolderOverride(home() + "/Pictures/Metrova");
        services::MailComposer::setCanSendMail(true);
        openMeter(deviceScreen(device::DeviceProfile::current()), false);
        settle(0.3);
        view().onSono();
        mCamera = view().cameraView();
        ASSERT_TRUE(mCamera);
        settle(1.2);
    }
    void TearDown() override {
        mCamera.reset();
        media::PhotoAlbum::setFolderOverride("");
        device::locationFacility().choose(nullptr);
        device::geocoderFacility().choose(nullptr);
        MeterScreenTest::TearDown();
        device::DeviceProfile::setCurrent(mSavedProfile.name);
        gIsIpad = mSavedIpad;
        loadDimens();
    }
    void settle(double seconds) {
        const double end = mClock->now() + seconds;
        while (mClock->now() < end - 1e-9) {
            mClock->advanceTo(std::min(end, mClock->now() + 1.0 / 60));
            mWindow->runFrame(loop());
        }
    }
    void tap(Point p) {
        mWindow->dispatchTouch({++mFinger, ui::TouchPhase::Began, p, mClock->now()});
        settle(0.05);
        mWindow->dispatchTouch({mFinger, ui::TouchPhase::Ended, p, mClock->now()});
        settle(0.05);
    }
    void tapView(const ui::View& v) { tap(v.convertPointToView({v.bounds().midX(), v.bounds().midY()}, nullptr)); }
    // Freezes the screen on a still from the gallery, as picking and cropping one does.
    void showStill() {
        auto still = graphics::Context::bitmap({600, 600});
        still.drawLinearGradient({{0, graphics::Color::rgb255(60, 120, 170)}, {1, graphics::Color::rgb255(210, 180, 120)}},
                                 {0, 0}, {0, 600});
        camera().captureStates();
        camera().imagePickedFromGallery(still.makeImage());
        settle(0.3);
        ASSERT_EQ(camera().mode(), CameraModeShare);
    }
    std::shared_ptr<SocialShareView> openSheet() {
        tapView(*camera().captureButton());
        settle(0.5);
        for (const auto& child : camera().subviews())
            if (auto sheet = std::dynamic_pointer_cast<SocialShareView>(child))
                return sheet;
        return nullptr;
    }
    // Opens the sheet, taps a target and lets the sheet go.
    void shareTo(const std::shared_ptr<ui::ScrollView>& (SocialShareView::*row)() const, int index) {
        auto sheet = openSheet();
        ASSERT_TRUE(sheet);
        tapView(*((*sheet).*row)()->viewWithTag(index + 1));
        settle(0.6);
        EXPECT_FALSE(sheet->superview()) << "the sheet is removed once it has slid away";
    }
    DecibelCameraView& camera() { return *mCamera; }
    std::vector<std::string> album() { return foundation::listFolder(home() + "/Pictures/Metrova"); }

    std::shared_ptr<PlaceService> mPlace = std::make_shared<PlaceService>();
    std::shared_ptr<DecibelCameraView> mCamera;
    device::DeviceProfile mSavedProfile = device::DeviceProfile::current();
    bool mSavedIpad = gIsIpad;
    int mFinger = 0;
};

TEST_F(CameraShareTest, TheSavedPhotoKeepsThePlaceOfItsFreezeAndMailNamesTheCurrentOne) {
    openOn("iphone6");
    ASSERT_EQ(camera().locationName(), std::optional<std::string>("Lyon"));
    showStill();
    camera().pageControl()->setCurrentPage(2);
    shareTo(&SocialShareView::lowerRow, 0); // Save to Photos
    ASSERT_EQ(album().size(), 1u);
    const auto saved = graphics::Image::fromFile(home() + "/Pictures/Metrova/" + album()[0]);
    ASSERT_TRUE(saved);
    const graphics::Image first = camera().composedImage();
    EXPECT_EQ(saved.pixelWidth(), first.pixelWidth());
    // The band darkens the still's top; the still shows below it.
    EXPECT_LT(saved.pixel(2, 2) & 0xff, first.pixel(2, first.pixelHeight() / 2) & 0xff);
    EXPECT_FALSE(camera().hud()) << "the overlay has said Done and gone";

    // A place found while the still is shown is not stamped on it, but the mail's text names it.
    mPlace->move("Paris");
    settle(1.2);
    ASSERT_EQ(camera().locationName(), std::optional<std::string>("Paris"));
    shareTo(&SocialShareView::upperRow, 3); // Mail
    const graphics::Image second = camera().composedImage();
    ASSERT_EQ(second.pixelWidth(), first.pixelWidth());
    for (int y = 0; y < first.pixelHeight(); y += 3)
        for (int x = 0; x < first.pixelWidth(); x += 3)
            ASSERT_EQ(second.pixel(x, y), first.pixel(x, y)) << x << "," << y;
    auto controller = camera().getController();
    ASSERT_TRUE(controller);
    auto sheet = std::dynamic_pointer_cast<services::MailComposeSheet>(controller->presentedViewController());
    ASSERT_TRUE(sheet);
    const auto& message = sheet->composer()->message();
    EXPECT_EQ(message.body, "My dB here in Paris:");
    ASSERT_EQ(message.attachments.size(), 1u);
    EXPECT_EQ(message.attachments[0].fileName, "Sonoshot.jpg");
    sheet->composer()->send();
    settle(0.5);
    ASSERT_TRUE(camera().hud());
    EXPECT_EQ(camera().hud()->labelText(), "Share successful!");
    settle(1.5);
    EXPECT_FALSE(camera().hud());
    EXPECT_EQ(foundation::listFolder(home() + "/Outbox").size(), 1u);
}

TEST_F(CameraShareTest, ThePageShownChoosesTheStyle) {
    openOn("iphone6");
    showStill();
    std::vector<graphics::Image> photos;
    for (int page : {0, 1, 2}) {
        camera().pageControl()->setCurrentPage(page);
        shareTo(&SocialShareView::upperRow, 1); // Facebook: composes, then nothing on this desktop
        photos.push_back(camera().composedImage());
    }
    // The band is the tallest in the detailed style and the shortest in the compact one.
    auto band = [](const graphics::Image& photo) {
        int y = 0;
        while (y < photo.pixelHeight() && (photo.pixel(0, y) & 0xff) < (photo.pixel(0, photo.pixelHeight() / 2) & 0xff) - 20)
            ++y;
        return y;
    };
    EXPECT_GT(band(photos[0]), band(photos[1]));
    EXPECT_GT(band(photos[1]), band(photos[2]));
    EXPECT_TRUE(album().empty());
}

TEST_F(CameraShareTest, AnAlbumThatCannotBeWrittenIsToldNeverDone) {
    openOn("iphone6");
    showStill();
    // Where the album should be, a file stands.
    ASSERT_TRUE(foundation::writeFileAtomically(home() + "/Pictures", std::string("not a folder")));
    media::PhotoAlbum::setFolderOverride(home() + "/Pictures/Metrova");
    auto sheet = openSheet();
    ASSERT_TRUE(sheet);
    tapView(*sheet->lowerRow()->viewWithTag(1));
    settle(0.1);
    EXPECT_FALSE(camera().hud() && camera().hud()->labelText() == "Done");
    settle(0.6);
    const auto alerts = ui::AlertDialog::shownOn(mCamera);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "Warning!");
    EXPECT_EQ(alerts[0]->message().rfind("The photo could not be saved.", 0), 0u) << alerts[0]->message();
    alerts[0]->pressButtonAtIndex(0);
    settle(0.5);
    EXPECT_FALSE(camera().hud());
}

// The rows of targets scroll under a finger that came down on a target, fast or slow, and the page
// behind the sheet (the photo's style) stays; on the small phone that is how "More..." is reached.
TEST_F(CameraShareTest, ARowScrollsFromItsTargetsAndThePageBehindStays) {
    openOn("iphone");
    showStill();
    auto sheet = openSheet();
    ASSERT_TRUE(sheet);
    const auto& row = sheet->upperRow();
    auto centreOf = [](const ui::View& v) {
        return v.convertPointToView({v.bounds().midX(), v.bounds().midY()}, nullptr);
    };
    auto drag = [&](Point from, Point to, double seconds) {
        const int finger = ++mFinger, steps = 8;
        mWindow->dispatchTouch({finger, ui::TouchPhase::Began, from, mClock->now()});
        for (int i = 1; i <= steps; ++i) {
            settle(seconds / steps);
            const double f = double(i) / steps;
            mWindow->dispatchTouch(
                {finger, ui::TouchPhase::Moved, {from.x + (to.x - from.x) * f, from.y}, mClock->now()});
        }
        mWindow->dispatchTouch({finger, ui::TouchPhase::Ended, to, mClock->now()});
        settle(1.5);
    };
    std::vector<std::string> chosen;
    auto observer = foundation::NotificationCenter::defaultCenter().addObserver(
        kNotifySocialShareSelection,
        [&](const foundation::Notification& n) { chosen.push_back(n.object.stringValue()); });

    // A flick that starts on Mail.
    const Point mail = centreOf(*row->viewWithTag(4));
    drag(mail, {mail.x - 150, mail.y}, 0.08);
    EXPECT_GT(row->contentOffset().x, 0) << "the row scrolled";
    EXPECT_EQ(camera().pageControl()->currentPage(), 0) << "the page behind the sheet stays";
    EXPECT_TRUE(chosen.empty()) << "a drag chooses nothing";

    // A slow drag from a target to the end of the row, then "More...".
    drag(centreOf(*row->viewWithTag(5)), {10, mail.y}, 1.0);
    auto more = row->viewWithTag(6);
    const graphics::Rect shown = more->convertRectToView(more->bounds(), nullptr);
    EXPECT_GE(shown.minX(), 0);
    EXPECT_LE(shown.maxX(), mWindow->bounds().maxX());
    EXPECT_EQ(camera().pageControl()->currentPage(), 0);
    EXPECT_TRUE(chosen.empty());
    tapView(*more);
    EXPECT_EQ(chosen, std::vector<std::string>{"More..."});
    settle(1);
}

class CameraShareSnapshotTest : public CameraShareTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CameraShareSnapshotTest, TheSheetOverTheStill) {
    openOn(GetParam());
    showStill();
    auto sheet = openSheet();
    ASSERT_TRUE(sheet);
    mWindow->render();
    const std::string folder = std::string(METROVA_TEST_BINARY_DIR);
    ASSERT_TRUE(mWindow->snapshot().writePNG(folder + "/camera-share-" + GetParam() + ".png"));
    // The photo that a share of the detailed style hands over.
    tapView(*sheet->upperRow()->viewWithTag(2));
    settle(0.6);
    ASSERT_TRUE(camera().composedImage().writePNG(folder + "/camera-photo-" + GetParam() + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Devices, CameraShareSnapshotTest, ::testing::Values("iphone", "iphone6", "iphone6plus", "ipad"));

} // namespace
