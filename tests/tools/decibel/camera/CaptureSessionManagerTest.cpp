// The camera mode's capture session over a fake camera backend: which camera is chosen, flash,
// switching, and stills announced by kImageCaptureResult, never after the manager has gone.
#include "tools/decibel/camera/CaptureSessionManager.h"

#include "platform/media/CameraSession.h"
#include "platform/ui/View.h"
#include "tests/support/TestSupport.h"
#include "tests/platform/media/FakeCamera.h"

#include <gtest/gtest.h>

using media::CameraFlashMode;
using media::CameraPosition;

namespace {

// Installs a fake camera backend that shares its state with the test, so devices, broken inputs,
// flash settings and frame delivery are set and read through that state; every kImageCaptureResult
// is recorded as its boolean in results.
class CaptureSessionManagerTest : public testing_support::AppEnvironmentTest {
protected:
    void SetUp() override {
        AppEnvironmentTest::SetUp();
        state = std::make_shared<fakes::FakeCameraState>();
        media::cameraFacility().chooseBackend(std::make_shared<fakes::FakeCameraBackend>(state));
        observer = foundation::NotificationCenter::defaultCenter().addObserver(
            kImageCaptureResult, [this](const foundation::Notification& n) { results.push_back(n.object.boolValue()); });
    }
    // The observer goes first so no result lands after the test; the camera facility is then
    // cleared of the fake backend.
    void TearDown() override {
        observer.reset();
        media::cameraFacility().choose(nullptr);
        AppEnvironmentTest::TearDown();
    }
    // Ids of the session's inputs in order, so a case can check both which camera was chosen and
    // that there is at most one.
    std::vector<std::string> inputIds(const CaptureSessionManager& manager) {
        std::vector<std::string> ids;
        for (const auto& d : manager.captureSession()->inputs())
            ids.push_back(d.uniqueId);
        return ids;
    }
    // The setup order used by most tests: the camera input, then the still output, then the
    // preview layer.
    std::shared_ptr<CaptureSessionManager> managerWith(bool front) {
        auto manager = CaptureSessionManager::create();
        manager->addVideoInputFrontCamera(front);
        manager->addStillImageOutput();
        manager->addVideoPreviewLayer();
        return manager;
    }
    void pushFrame(uint32_t argb) {
        // The fake holds a frame handler only while a camera is running, so pushing a frame
        // earlier is a test mistake.
        ASSERT_TRUE(state->handler) << "no camera is running";
        state->handler(fakes::solidFrame(64, 48, argb));
    }
    // Five passes of the loop without waiting, so results posted for later are delivered before
    // the checks.
    void settle() {
        for (int i = 0; i < 5; ++i)
            loop().runOnce(0);
    }

    std::shared_ptr<fakes::FakeCameraState> state;
    foundation::ObserverToken observer;
    std::vector<bool> results;
};

TEST_F(CaptureSessionManagerTest, ChoosesTheBackOrTheFrontCandidate) {
    struct Case {
        std::vector<media::CameraDevice> devices;
        bool front;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {{fakes::cameraDevice("back", CameraPosition::Back), fakes::cameraDevice("front", CameraPosition::Front)},
         false,
         {"back"}},
        {{fakes::cameraDevice("back", CameraPosition::Back), fakes::cameraDevice("front", CameraPosition::Front)},
         true,
         {"front"}},
        // Only a back camera: asking for the front one adds nothing.
        {{fakes::cameraDevice("back", CameraPosition::Back)}, true, {}},
        // An unspecified position counts as front; the later of two of a kind wins.
        {{fakes::cameraDevice("a", CameraPosition::Front), fakes::cameraDevice("b", CameraPosition::Unspecified)},
         true,
         {"b"}},
        {{}, false, {}},
    };
    // A fresh manager per case, built after the device list is set, so each choice is made from
    // that case's cameras.
    for (const auto& c : cases) {
        state->devices = c.devices;
        auto manager = managerWith(c.front);
        EXPECT_EQ(inputIds(*manager), c.expected);
    }
}

TEST_F(CaptureSessionManagerTest, AnInputThatCannotBeOpenedLeavesTheSessionEmptyAndStillsFail) {
    state->devices = {fakes::cameraDevice("back", CameraPosition::Back)};
    state->broken = {"back"};
    auto manager = managerWith(false);
    // The broken back camera is not added, so the session has no input; a still asked of it then
    // reports false and leaves no image.
    EXPECT_TRUE(inputIds(*manager).empty());
    manager->startRunning();
    manager->captureStillImage();
    settle();
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(manager->stillImage());
}

// A camera that cannot be opened, or a running one that cannot show anything, is told with its
// reason, once; stills then fail at once; a manager that has gone hears nothing.
TEST_F(CaptureSessionManagerTest, ACameraThatFailsIsToldWithItsReason) {
    state->devices = {fakes::cameraDevice("back", CameraPosition::Back),
                      fakes::cameraDevice("front", CameraPosition::Front)};
    state->broken = {"front"};
    std::vector<std::string> told;
    auto manager = CaptureSessionManager::create();
    manager->setFailureHandler([&](const std::string& reason) { told.push_back(reason); });
    manager->addVideoInputFrontCamera(true);
    // The reason names the camera's id and the backend's reason after a colon.
    EXPECT_EQ(told, std::vector<std::string>{"the camera front cannot be opened: broken"});

    told.clear();
    // Switching to the back camera, which opens, gives a running session whose runtime failures
    // can be reported.
    manager->switchCameraType(false);
    manager->addStillImageOutput();
    manager->startRunning();
    ASSERT_TRUE(state->fail);
    state->fail("'photo.jpg': the picture is damaged");
    // The second failure is not told: a running camera reports its failure once.
    state->fail("'photo.jpg': said twice");
    EXPECT_EQ(told, std::vector<std::string>{"'photo.jpg': the picture is damaged"});
    manager->captureStillImage();
    settle();
    EXPECT_EQ(results, std::vector<bool>{false});

    // The backend's failure callback is kept past the manager's end; calling it afterwards must
    // not reach the handler.
    auto fail = state->fail;
    manager.reset();
    fail("too late");
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(CaptureSessionManagerTest, KnowsWhichWaysItsCamerasLook) {
    state->devices = {fakes::cameraDevice("back", CameraPosition::Back)};
    auto manager = CaptureSessionManager::create();
    EXPECT_TRUE(manager->hasCameraFacing(false));
    EXPECT_FALSE(manager->hasCameraFacing(true));
    // Listed again when a camera is chosen.
    state->devices.push_back(fakes::cameraDevice("side", CameraPosition::Unspecified));
    manager->addVideoInputFrontCamera(false);
    EXPECT_TRUE(manager->hasCameraFacing(true));
}

TEST_F(CaptureSessionManagerTest, FlashIsSetOnlyWhereTheDeviceHasThatMode) {
    state->devices = {fakes::cameraDevice("back", CameraPosition::Back, true),
                      fakes::cameraDevice("front", CameraPosition::Front, false)};
    auto back = managerWith(false);
    back->setFlashMode(1);
    back->setFlashMode(2);
    back->setFlashMode(0);
    // From the expected list, 1 sets On, 2 sets Off and 0 sets Auto; any other number sets
    // nothing.
    back->setFlashMode(7); // not a setting: nothing
    using Set = std::pair<std::string, CameraFlashMode>;
    EXPECT_EQ(state->flashSet, (std::vector<Set>{{"back", CameraFlashMode::On},
                                                 {"back", CameraFlashMode::Off},
                                                 {"back", CameraFlashMode::Auto}}));
    state->flashSet.clear();
    // The front device was made without flash, so no flash mode reaches it.
    auto front = managerWith(true);
    front->setFlashMode(1);
    EXPECT_TRUE(state->flashSet.empty());
}

TEST_F(CaptureSessionManagerTest, SwitchingLeavesExactlyOneInputAndKeepsRunning) {
    state->devices = {fakes::cameraDevice("back", CameraPosition::Back),
                      fakes::cameraDevice("front", CameraPosition::Front)};
    auto manager = managerWith(false);
    manager->startRunning();
    EXPECT_EQ(state->running, 1);
    manager->switchCameraType(true);
    EXPECT_EQ(inputIds(*manager), std::vector<std::string>{"front"});
    // Switching replaces the input while the fake's running count stays at one: the session is
    // neither stopped nor started twice.
    EXPECT_EQ(state->running, 1);
    manager->switchCameraType(false);
    EXPECT_EQ(inputIds(*manager), std::vector<std::string>{"back"});
    manager->stopRunning();
    EXPECT_EQ(state->running, 0);
}

TEST_F(CaptureSessionManagerTest, EachStillIsAnnouncedAndReplacesThePreviousOne) {
    state->devices = {fakes::cameraDevice("back", CameraPosition::Back)};
    auto manager = managerWith(false);
    manager->startRunning();
    // A red frame; the still's red channel is then checked above 0xf0.
    pushFrame(0xff0000);
    manager->captureStillImage();
    // The answer comes later, never inside the call.
    EXPECT_TRUE(results.empty());
    settle();
    ASSERT_EQ(results, std::vector<bool>{true});
    auto first = manager->stillImage();
    ASSERT_TRUE(first);
    EXPECT_GT((first.pixel(10, 10) >> 16) & 0xff, 0xf0u);

    pushFrame(0x0000ff);
    manager->captureStillImage();
    settle();
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_GT(manager->stillImage().pixel(10, 10) & 0xff, 0xf0u);
    // The second still is a separate image, not the first one's storage rewritten.
    EXPECT_FALSE(manager->stillImage().sameStorage(first));
}

TEST_F(CaptureSessionManagerTest, AStillAskedBeforeTheFirstPictureWaitsForIt) {
    state->devices = {fakes::cameraDevice("back", CameraPosition::Back)};
    auto manager = managerWith(false);
    manager->startRunning();
    manager->captureStillImage();
    settle();
    // Without any frame the still is held back rather than failed, and comes as true once the
    // first frame arrives.
    EXPECT_TRUE(results.empty());
    pushFrame(0x00ff00);
    settle();
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(CaptureSessionManagerTest, AStillWithoutAnyPictureFailsAfterAWhile) {
    state->devices = {fakes::cameraDevice("back", CameraPosition::Back)};
    auto manager = managerWith(false);
    manager->startRunning();
    manager->captureStillImage();
    // With no frame at all, a false result arrives within five seconds of loop time.
    loop().runFor(5);
    EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(CaptureSessionManagerTest, AStillCompletingAfterTheManagerHasGoneIsNotAnnounced) {
    state->devices = {fakes::cameraDevice("back", CameraPosition::Back)};
    auto manager = managerWith(false);
    manager->startRunning();
    pushFrame(0xff0000);
    manager->captureStillImage();
    // The manager goes while the still is pending, so the deferred completion must find nothing to
    // announce.
    manager.reset();
    settle();
    EXPECT_TRUE(results.empty());
}

TEST_F(CaptureSessionManagerTest, ThePreviewShowsTheLatestPicture) {
    state->devices = {fakes::cameraDevice("back", CameraPosition::Back)};
    auto manager = managerWith(false);
    auto preview = manager->previewLayer();
    ASSERT_TRUE(preview);
    manager->startRunning();
    pushFrame(0x123456);
    // Only the colour bits are compared; the frame handed to the session is kept as its latest
    // frame.
    EXPECT_EQ(manager->captureSession()->latestFrame().pixel(1, 1) & 0xffffff, 0x123456u);
    // Each new frame marks the preview layer for redrawing.
    EXPECT_TRUE(preview->needsDisplay());
}

} // namespace
