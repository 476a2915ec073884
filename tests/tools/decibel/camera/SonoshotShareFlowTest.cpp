// The share flow of the camera mode on fakes: the destination each caption leads to, and what each
// destination hands over, tells and reports.
#include "platform/foundation/Files.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Context.h"
#include "platform/services/ApplicationChooserView.h"
#include "platform/services/ApplicationRegistry.h"
#include "platform/services/MailComposeSheet.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestSupport.h"
#include "tools/decibel/camera/SonoshotShareFlow.h"

#include <sys/stat.h>

#include <map>

using services::RegisteredApplication;

namespace {

// Each caption goes through shareDestinationForTitle on its own. "facebook" and "SAVE TO PHOTOS"
// show that case is ignored. The empty caption, "Print" and "Save to Photos later" show that a
// caption matching no rule gives None.
TEST(ShareDestinationTest, CaptionsLeadToTheirDestinations) {
    const std::pair<const char*, ShareDestination> cases[] = {
        {"Instagram", ShareDestination::Instagram},
        {"facebook", ShareDestination::Facebook},
        {"Twitter", ShareDestination::Twitter},
        {"Mail", ShareDestination::Mail},
        {"Message", ShareDestination::Message},
        // The More button in any language: only its "..." is sure.
        {"More...", ShareDestination::ActivitySheet},
        {"Mehr...", ShareDestination::ActivitySheet},
        {"Save to Photos", ShareDestination::SavedPhotos},
        {"SAVE TO PHOTOS", ShareDestination::SavedPhotos},
        {"send to other apps", ShareDestination::OtherApps},
        // The first matching rule wins: a beginning before the "...".
        {"Mail...", ShareDestination::Mail},
        {"Save to Photos later", ShareDestination::None},
        {"", ShareDestination::None},
        {"Print", ShareDestination::None},
    };
    // The caption is printed in quotes on failure, so an empty caption still shows up in the
    // output.
    for (const auto& [title, destination] : cases)
        EXPECT_EQ(shareDestinationForTitle(title), destination) << '"' << title << '"';
}

// Stands in for the shared application registry. byType lists the applications offered for each
// MIME type, smsHandler decides whether "sms" counts as handled, launches decides what open
// returns, and opened records every launch request.
class FakeRegistry : public services::ApplicationRegistry {
public:
    std::map<std::string, std::vector<RegisteredApplication>> byType;
    bool smsHandler = false;
    bool launches = true;
    std::vector<std::pair<std::string, std::string>> opened;

    std::vector<RegisteredApplication> applicationsForType(const std::string& type) override {
        auto found = byType.find(type);
        // A type with no entry gives an empty list. With that list the other-apps flow ends with
        // "show" then "remove" and leaves no menu.
        return found == byType.end() ? std::vector<RegisteredApplication>{} : found->second;
    }
    // The request is recorded before launches is checked, so failed launches also show up in
    // opened. On failure the error text is filled in and false is returned.
    bool open(const std::string& id, const std::string& path, std::string& error) override {
        opened.emplace_back(id, path);
        if (!launches)
            error = "viewer: cannot start";
        return launches;
    }
    // Only the "sms" scheme can be handled, and only while smsHandler is set.
    bool handlesScheme(const std::string& scheme) override { return scheme == "sms" && smsHandler; }
};

// Counts each image copy and calls the completion at once: an empty string on success, the error
// text when takes is false.
struct FakeClipboard : ui::PasteboardImageBackend {
    bool takes = true;
    int copies = 0;
    // done runs inside setImage, so the flow's follow-up alert already exists when
    // onShareSelection returns. That is why the clipboard test can check mAlerts right away.
    void setImage(const graphics::Image&, Done done) override {
        ++copies;
        done(takes ? "" : "no clipboard tool");
    }
};

class SonoshotShareFlowTest : public testing_support::AppEnvironmentTest {
protected:
    // One recorded showAlert call. The tag tells alertViewClickedButtonAtIndex which warning a
    // button press answers.
    struct Alert {
        int tag;
        std::string title, message;
        std::vector<std::string> buttons;
    };

    // Builds a 375x667 screen at scale 2 and a visible window whose root controller can present
    // the mail sheet. The fake registry and clipboard are installed as the shared backends, and
    // mail sending is allowed unless a test turns it off.
    void SetUp() override {
        AppEnvironmentTest::SetUp();
        const ui::Screen screen({375, 667}, 2);
        ui::Screen::setMain(screen);
        ui::LayerContext::setCurrent(std::make_shared<ui::LayerContext>(screen));
        mWindow = ui::Window::create();
        mController = ui::ViewController::create();
        mWindow->setRootViewController(mController);
        mWindow->makeKeyAndVisible();
        mRegistry = std::make_shared<FakeRegistry>();
        services::ApplicationRegistry::setShared(mRegistry);
        mClipboard = std::make_shared<FakeClipboard>();
        ui::Pasteboard::general().setImageBackend(mClipboard);
        services::MailComposer::setCanSendMail(true);

        // A 64x64 photo in one solid colour. Its size is compared after the mail attachment is
        // decoded and after the album save.
        auto photo = graphics::Context::bitmap({64, 64});
        photo.setFillColor(graphics::Color::rgb255(20, 90, 200));
        photo.fillRect({0, 0, 64, 64});
        mPhoto = photo.makeImage();

        // Every screen callback records into the fixture. The HUD callbacks append "show", "done",
        // "remove", "waiting <text>" and "successful" to mEvents, so a test can check both which
        // steps happened and their order.
        SonoshotShareFlow::Screen s;
        // Counts compositions and always returns the same mPhoto. Because of that,
        // image().sameStorage(mPhoto) can show that the flow keeps the composed image it was
        // handed.
        s.compose = [this] {
            ++mComposed;
            return mPhoto;
        };
        s.placeName = [this] { return mPlace; };
        s.view = [this] { return mController->view(); };
        s.controller = [this] { return mController; };
        s.showHUD = [this] { mEvents.push_back("show"); };
        s.hideHUD = [this] { mEvents.push_back("done"); };
        s.removeHUD = [this] { mEvents.push_back("remove"); };
        s.showWaiting = [this](const std::string& text) { mEvents.push_back("waiting " + text); };
        s.shareFinished = [this] { mEvents.push_back("successful"); };
        s.showAlert = [this](int tag, const std::string& title, const std::string& message,
                             const std::vector<std::string>& buttons) {
            mAlerts.push_back({tag, title, message, buttons});
        };
        s.openURL = [this](const std::string& url) {
            mOpened.push_back(url);
            return true;
        };
        // The completion is stored, not called, so each test decides when and how the album save
        // ends.
        s.saveToAlbum = [this](const graphics::Image& image, SonoshotShareFlow::AlbumCompletion done) {
            mSavedSize = image.size();
            mAlbumDone = std::move(done);
        };
        mFlow = SonoshotShareFlow::create(std::move(s));
    }
    // The flow is released first, while the registry, clipboard, controller and window it was
    // given still exist. The shared backends are then cleared and mail sending is set back to
    // allowed.
    void TearDown() override {
        mFlow.reset();
        ui::Pasteboard::general().setImageBackend(nullptr);
        services::ApplicationRegistry::setShared(nullptr);
        services::MailComposer::setCanSendMail(true);
        mController.reset();
        mWindow.reset();
        ui::LayerContext::setCurrent(nullptr);
        AppEnvironmentTest::TearDown();
    }
    // Registers exactly one application, "viewer.desktop" named "Viewer", for image/jpeg.
    void offerViewer() { mRegistry->byType["image/jpeg"] = {{"viewer.desktop", "Viewer"}}; }
    // Gives null when no document controller is alive, so a test can check that the menu is gone.
    std::shared_ptr<services::ApplicationChooserView> menu() {
        return mFlow->documentController() ? mFlow->documentController()->menu() : nullptr;
    }
    // The private tmp folder under home() where the flow writes Sonoshot.jpg and instagram.igo.
    std::string tmpFile(const std::string& name) { return home() + "/tmp/" + name; }

    std::shared_ptr<ui::Window> mWindow;
    std::shared_ptr<ui::ViewController> mController;
    std::shared_ptr<FakeRegistry> mRegistry;
    std::shared_ptr<FakeClipboard> mClipboard;
    std::shared_ptr<SonoshotShareFlow> mFlow;
    graphics::Image mPhoto;
    std::string mPlace;
    int mComposed = 0;
    std::vector<std::string> mEvents;
    std::vector<Alert> mAlerts;
    std::vector<std::string> mOpened;
    graphics::Size mSavedSize;
    SonoshotShareFlow::AlbumCompletion mAlbumDone;
};

// Even "Print", which maps to None, composes a photo. Here Facebook and Twitter produce no HUD
// step and no alert.
TEST_F(SonoshotShareFlowTest, EveryCaptionComposesEvenOneThatLeadsNowhere) {
    for (const char* title : {"Facebook", "Twitter", "Print"})
        mFlow->onShareSelection(title);
    EXPECT_EQ(mComposed, 3);
    EXPECT_TRUE(mEvents.empty());
    EXPECT_TRUE(mAlerts.empty());
    EXPECT_TRUE(mFlow->image().sameStorage(mPhoto));
}

TEST_F(SonoshotShareFlowTest, InstagramWritesItsFilePrivatelyAndSaysItIsNotInstalled) {
    offerViewer();
    mFlow->onShareSelection("Instagram");
    const auto bytes = foundation::readFile(tmpFile("instagram.igo"));
    ASSERT_TRUE(bytes);
    ASSERT_GE(bytes->size(), 3u);
    EXPECT_EQ((*bytes)[0], 0xFF); // a JPEG
    EXPECT_EQ((*bytes)[1], 0xD8);
    // The tmp folder holding the photo must carry owner-only permissions, 0700, once the flow has
    // written into it.
    struct stat folder {};
    ASSERT_EQ(::stat((home() + "/tmp").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    ASSERT_EQ(mAlerts.size(), 1u);
    EXPECT_EQ(mAlerts[0].title, "Warning!");
    EXPECT_EQ(mAlerts[0].message, "You must install Instagram to use this feature");
    EXPECT_EQ(mAlerts[0].buttons, std::vector<std::string>{"Close"});
    EXPECT_TRUE(mEvents.empty()) << "no overlay for Instagram";
    // Instagram never creates a document controller.
    EXPECT_EQ(mFlow->documentController(), nullptr);
}

TEST_F(SonoshotShareFlowTest, APhotoThatCannotBeWrittenIsToldAndGoesNowhere) {
    // Something that is not our private folder stands where tmp/ belongs: it is never written into.
    ASSERT_TRUE(foundation::writeFileAtomically(home() + "/tmp", std::string("not a folder")));
    // A viewer is registered, so the only thing that can fail is the write.
    offerViewer();
    for (const char* title : {"Send to other apps", "More...", "Instagram"}) {
        mAlerts.clear();
        mFlow->onShareSelection(title);
        ASSERT_EQ(mAlerts.size(), 1u) << title;
        EXPECT_EQ(mAlerts[0].title, "Warning!");
        // rfind with position 0 matches only at the start, so this checks that the message begins
        // with the sentence.
        EXPECT_EQ(mAlerts[0].message.rfind("The photo could not be written.", 0), 0u) << mAlerts[0].message;
        EXPECT_EQ(menu(), nullptr);
    }
    // A failed write shows no HUD step and launches nothing.
    EXPECT_TRUE(mEvents.empty());
    EXPECT_TRUE(mRegistry->opened.empty());
}

TEST_F(SonoshotShareFlowTest, MailAttachesThePhotoAndReportsOnlyASentMail) {
    mPlace = "Paris";
    mFlow->onShareSelection("Mail");
    auto sheet = std::dynamic_pointer_cast<services::MailComposeSheet>(mController->presentedViewController());
    ASSERT_TRUE(sheet);
    const auto& message = sheet->composer()->message();
    // The body takes the place name after "My dB here". With "Paris" that gives "My dB here in
    // Paris:".
    EXPECT_EQ(message.subject, "Metrova");
    EXPECT_EQ(message.body, "My dB here in Paris:");
    EXPECT_TRUE(message.recipients.empty());
    ASSERT_EQ(message.attachments.size(), 1u);
    EXPECT_EQ(message.attachments[0].fileName, "Sonoshot.jpg");
    EXPECT_EQ(message.attachments[0].mimeType, "image/jpeg");
    EXPECT_EQ(graphics::Image::decode(message.attachments[0].bytes).size(), mPhoto.size());
    // The HUD is shown and taken down before the user answers the sheet.
    EXPECT_EQ(mEvents, (std::vector<std::string>{"show", "done"}));
    // Sending is the only step that reports "successful". The sent message lands as one file in
    // the Outbox folder.
    sheet->composer()->send();
    EXPECT_EQ(mEvents.back(), "successful");
    EXPECT_EQ(foundation::listFolder(home() + "/Outbox").size(), 1u);

    // Without a place the suffix is empty; a cancelled mail ends without a notice.
    mPlace.clear();
    mEvents.clear();
    mWindow->runFrame(loop());
    mFlow->onShareSelection("Mail");
    sheet = std::dynamic_pointer_cast<services::MailComposeSheet>(mController->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->composer()->message().body, "My dB here:");
    sheet->composer()->cancel();
    // Cancelling adds nothing after "show" and "done".
    EXPECT_EQ(mEvents, (std::vector<std::string>{"show", "done"}));
}

TEST_F(SonoshotShareFlowTest, WithoutMailOrMessagesTheWarningsLeadToTheirApplications) {
    services::MailComposer::setCanSendMail(false);
    mFlow->onShareSelection("Mail");
    mFlow->onShareSelection("Message");
    ASSERT_EQ(mAlerts.size(), 2u);
    EXPECT_EQ(mAlerts[0].tag, SonoshotAlertNoMail);
    EXPECT_EQ(mAlerts[0].message, "You must setup Mail account on your device to use this feature");
    EXPECT_EQ(mAlerts[0].buttons, (std::vector<std::string>{"Settings...", "Close"}));
    EXPECT_EQ(mAlerts[1].tag, SonoshotAlertNoMessages);
    EXPECT_EQ(mAlerts[1].message, "You must setup Message account on your device to use this feature");
    // Button 0 of the mail warning opens "mailto:". Button 0 of the messages warning and of the
    // image-copied notice opens "sms:". Close buttons and the plain notice open nothing.
    const struct {
        int tag, button;
        std::vector<std::string> opens;
    } presses[] = {
        {SonoshotAlertNoMail, 0, {"mailto:"}},      {SonoshotAlertNoMail, 1, {}},
        {SonoshotAlertNoMessages, 0, {"sms:"}},     {SonoshotAlertNoMessages, 1, {}},
        {SonoshotAlertImageCopied, 0, {"sms:"}},    {SonoshotAlertNotice, 0, {}},
    };
    for (const auto& press : presses) {
        mOpened.clear();
        mFlow->alertViewClickedButtonAtIndex(press.tag, press.button);
        EXPECT_EQ(mOpened, press.opens) << press.tag << "/" << press.button;
    }
}

TEST_F(SonoshotShareFlowTest, MessagesCopyThePhotoOnlyWhenTheClipboardTakesIt) {
    // With an "sms" handler present, Message copies the photo to the clipboard instead of warning.
    mRegistry->smsHandler = true;
    mFlow->onShareSelection("Message");
    EXPECT_EQ(mClipboard->copies, 1);
    // The pasteboard keeps the very image the flow composed.
    EXPECT_TRUE(ui::Pasteboard::general().image().sameStorage(mPhoto));
    ASSERT_EQ(mAlerts.size(), 1u);
    EXPECT_EQ(mAlerts[0].tag, SonoshotAlertImageCopied);
    EXPECT_EQ(mAlerts[0].title, "Information!");
    EXPECT_EQ(mAlerts[0].buttons, std::vector<std::string>{"Close"});

    mClipboard->takes = false;
    mAlerts.clear();
    mFlow->onShareSelection("Message");
    ASSERT_EQ(mAlerts.size(), 1u);
    EXPECT_EQ(mAlerts[0].tag, SonoshotAlertNotice);
    // A refused copy gives the plain notice, and that notice carries the backend's error text.
    EXPECT_NE(mAlerts[0].message.find("no clipboard tool"), std::string::npos) << mAlerts[0].message;
}

TEST_F(SonoshotShareFlowTest, AlbumSaveEndsWithDoneOnlyWhenSaved) {
    mFlow->onShareSelection("Save to Photos");
    ASSERT_TRUE(mAlbumDone);
    EXPECT_EQ(mSavedSize, mPhoto.size());
    // A successful save ends with "done", with no "successful" step and no alert.
    mAlbumDone(true, "");
    EXPECT_EQ(mEvents, (std::vector<std::string>{"show", "done"})) << "no success notice after the album";
    EXPECT_TRUE(mAlerts.empty());

    mEvents.clear();
    // Lower case reaches the album as well. A failed save removes the HUD and passes on the error
    // text in one alert.
    mFlow->onShareSelection("save to photos");
    mAlbumDone(false, "the album is full");
    EXPECT_EQ(mEvents, (std::vector<std::string>{"show", "remove"}));
    ASSERT_EQ(mAlerts.size(), 1u);
    EXPECT_NE(mAlerts[0].message.find("the album is full"), std::string::npos);
}

TEST_F(SonoshotShareFlowTest, OtherAppsAreOfferedInTheMenuAndLaunchedWithThePhotosFile) {
    // "Send to other apps" ends with "done" and no "successful". "More..." adds "successful". A
    // launch that fails removes the HUD and shows one alert.
    const struct {
        const char* title;
        bool launches;
        std::vector<std::string> events;
        size_t alerts;
    } cases[] = {
        {"Send to other apps", true, {"show", "done", "waiting Waiting...", "done"}, 0},
        {"More...", true, {"show", "done", "waiting Waiting...", "done", "successful"}, 0},
        {"More...", false, {"show", "done", "waiting Waiting...", "remove"}, 1},
    };
    offerViewer();
    for (const auto& c : cases) {
        mEvents.clear();
        mAlerts.clear();
        mRegistry->opened.clear();
        mRegistry->launches = c.launches;
        mFlow->onShareSelection(c.title);
        ASSERT_TRUE(menu()) << c.title;
        EXPECT_EQ(menu()->names(), std::vector<std::string>{"Viewer"});
        // The menu is placed in the root controller's view.
        EXPECT_EQ(menu()->superview(), mController->view());
        // Choosing entry 0 launches the viewer with the photo's path, tmp/Sonoshot.jpg.
        menu()->choose(0);
        EXPECT_EQ(mRegistry->opened,
                  (std::vector<std::pair<std::string, std::string>>{{"viewer.desktop", tmpFile("Sonoshot.jpg")}}));
        EXPECT_EQ(mEvents, c.events) << c.title;
        EXPECT_EQ(mAlerts.size(), c.alerts) << c.title;
        // After a choice the document controller is released and the menu leaves the view, whether
        // or not the launch succeeded.
        EXPECT_EQ(mFlow->documentController(), nullptr);
        EXPECT_TRUE(mController->view()->subviews().empty()) << "the menu is gone";
    }
}

TEST_F(SonoshotShareFlowTest, AMenuWithoutApplicationsOrCancelledLeavesNothingBehind) {
    mFlow->onShareSelection("Send to other apps");
    // With no application for image/jpeg, the HUD is removed and no menu is kept.
    EXPECT_EQ(mEvents, (std::vector<std::string>{"show", "remove"}));
    EXPECT_EQ(mFlow->documentController(), nullptr);

    offerViewer();
    mEvents.clear();
    mFlow->onShareSelection("Send to other apps");
    ASSERT_TRUE(menu());
    // An index of -1 cancels the menu.
    menu()->choose(-1);
    // A second answer of the same menu is ignored.
    EXPECT_EQ(mFlow->documentController(), nullptr);
    EXPECT_TRUE(mRegistry->opened.empty());
    // Cancelling launches nothing and ends with "done", and the menu leaves the view.
    EXPECT_EQ(mEvents, (std::vector<std::string>{"show", "done"}));
    EXPECT_TRUE(mController->view()->subviews().empty());
}

} // namespace
