// The acceleration recorder as the user meets it (the save told, the recording mailed zipped) and the
// end of a recording played once, on a window with a scratch home folder and a fake accelerometer.

#include "tools/level/AccelerationRecordSession.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/device/AccelerationRecording.h"
#include "platform/device/SensorConfig.h"
#include "platform/device/SensorFacilities.h"
#include "platform/device/SensorManager.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/services/MailComposeSheet.h"
#include "platform/services/MailComposer.h"
#include "tests/common/PopupKitFixture.h"
#include "tests/support/FakeSensorBackend.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipEntries.h"

namespace {

using device::Acceleration;

// Points the home folder at a scratch directory, allows mail and installs a fake accelerometer
// before the session is made. TearDown undoes these in reverse.
class AccelerationRecordSessionTest : public PopupKitTest {
protected:
    void SetUp() override {
        PopupKitTest::SetUp();
        foundation::Paths::setHomeOverride(mHome.path());
        services::MailComposer::setCanSendMail(true);
        mMotion = std::make_shared<testing_support::FakeSensorBackend<Acceleration>>();
        device::motionFacility().chooseBackend(mMotion);
        // The lambda reads the fixture's window when called, so the session always presents on the
        // current window.
        mSession = AccelerationRecordSession::create([this] { return window; });
    }
    void TearDown() override {
        // The session is dropped before shared instances are reset, so it is not left holding
        // them.
        mSession.reset();
        services::MailComposer::setCanSendMail(true);
        foundation::resetSharedInstances();
        foundation::Paths::setHomeOverride("");
        PopupKitTest::TearDown();
    }
    // The first alert on the window, or null when none is up.
    std::shared_ptr<ui::AlertDialog> shownAlert() {
        auto shown = ui::AlertDialog::shownOn(window);
        return shown.empty() ? nullptr : shown.front();
    }
    // Null unless the root controller is presenting a mail compose sheet.
    std::shared_ptr<services::MailComposeSheet> sheet() {
        return std::dynamic_pointer_cast<services::MailComposeSheet>(
            window->rootViewController()->presentedViewController());
    }

    testing_support::TempDir mHome;
    std::shared_ptr<testing_support::FakeSensorBackend<Acceleration>> mMotion;
    std::shared_ptr<AccelerationRecordSession> mSession;
};

TEST_F(AccelerationRecordSessionTest, TheMailCarriesTheRecordingThatTheReplayReadsBack) {
    const std::vector<Acceleration> taken = {
        {0.5, -0.25, 0.75}, {0.5, -0.25, 0.75}, {-1, 0.125, 0}, {-1, 0.125, 0}};
    for (const auto& sample : taken)
        mMotion->push(sample);
    // At rate 10 for 0.45 s, the recording is expected to hold exactly the four pushed samples, as
    // checked after decoding below.
    ASSERT_TRUE(mSession->startRecord(10, 0.45));
    EXPECT_FALSE(mSession->startRecord(0, 1)) << "a rate of 0 is refused";
    // By 0.5 s the recording has stopped on its own and the save notice is up.
    advance(0.5);
    EXPECT_FALSE(mSession->isRecording());
    auto saved = shownAlert();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->title(), "Save data");
    EXPECT_EQ(saved->message(), "Save data successful!");
    EXPECT_EQ(saved->buttonTitleAtIndex(0), "Close");
    EXPECT_FALSE(sheet()) << "the mail waits for the notice to close";

    // Closing the notice is what opens the mail sheet; one second lets it be presented.
    saved->pressButtonAtIndex(0);
    advance(1);
    auto shown = sheet();
    // On failure, prints any notice that came up instead, to show why no sheet opened.
    ASSERT_TRUE(shown) << (shownAlert() ? shownAlert()->message() : "no notice");
    const auto& message = shown->composer()->message();
    EXPECT_EQ(message.subject, "Acceleration recorded data");
    EXPECT_EQ(message.body, "Data recorded:");
    EXPECT_TRUE(message.recipients.empty());
    ASSERT_EQ(message.attachments.size(), 1u);
    const auto& attachment = message.attachments[0];
    EXPECT_EQ(attachment.fileName, "accdata.zip");
    EXPECT_EQ(attachment.mimeType, "application/zip");
    EXPECT_EQ(attachment.path, foundation::joinPath(foundation::Paths::temporary(), "accdata.zip"));
    // The attachment's bytes in the message match the zip written to the temporary folder.
    EXPECT_EQ(foundation::readFile(attachment.path), attachment.bytes);

    // What the recipient unpacks is a recording that replays the samples taken, in order.
    const auto entries = testing_support::readArchive(attachment.path);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "accdata.txt");
    // The archive entry's content is copied into bytes for the recording decoder.
    const std::vector<std::uint8_t> bytes(entries[0].content.begin(), entries[0].content.end());
    std::string error;
    auto recording = device::decodeAccelerationRecording(bytes, error);
    ASSERT_TRUE(recording) << error;
    ASSERT_EQ(recording->samples.size(), taken.size());
    // Replayed once, the decoded recording must give back each pushed sample in order, with exact
    // values.
    device::AccelerationFaker replay(device::AccelerationFakerMode::ReplayOnce,
                                     std::make_shared<const device::AccelerationRecording>(*recording));
    for (const auto& sample : taken) {
        const auto back = replay.read();
        ASSERT_TRUE(back);
        EXPECT_EQ(back->x, sample.x);
        EXPECT_EQ(back->y, sample.y);
        EXPECT_EQ(back->z, sample.z);
    }
    // Cancelling dismisses the sheet after the run loop advances.
    shown->composer()->cancel();
    advance(1);
    EXPECT_FALSE(sheet());

    // Without a mail account the recorder says so in its own words, and no composer opens.
    services::MailComposer::setCanSendMail(false);
    mSession->sendDataViaEmail();
    auto notice = shownAlert();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->title(), "Unable to send email!");
    EXPECT_EQ(notice->message(), "This device is not yet configured for sending emails.");
    EXPECT_FALSE(sheet());
}

TEST_F(AccelerationRecordSessionTest, AFailedSaveIsToldAndNothingIsMailed) {
    // A documents "folder" that is a plain file: no write there can succeed, not even as root.
    const std::string documents = foundation::Paths::documents();
    // With a plain file standing where the documents folder should be, writing the recording fails
    // whatever the permissions.
    std::filesystem::remove_all(documents);
    ASSERT_TRUE(foundation::writeFileAtomically(documents, std::string("not a folder")));
    // Unlike push, set holds one constant reading for every sample taken.
    mMotion->set(Acceleration{0, 0, -1});
    ASSERT_TRUE(mSession->startRecord(10, 0.3));
    advance(0.4);
    auto told = shownAlert();
    ASSERT_TRUE(told);
    EXPECT_EQ(told->title(), "Save data");
    // The failure message includes both the fixed sentence and the file's name, so only substrings
    // are checked.
    EXPECT_NE(told->message().find("The data could not be saved."), std::string::npos) << told->message();
    EXPECT_NE(told->message().find("accdata.txt"), std::string::npos);
    told->pressButtonAtIndex(0);
    advance(1);
    // After a failed save, closing the notice opens no mail and brings up no further alert.
    EXPECT_FALSE(sheet());
    EXPECT_FALSE(shownAlert());

    // No accelerometer: nothing is recorded and nothing is told as saved.
    mMotion->setAvailable(false);
    // With no accelerometer, startRecord refuses and no save notice follows.
    EXPECT_FALSE(mSession->startRecord(10, 0.3));
    advance(0.4);
    EXPECT_FALSE(shownAlert());
}

TEST_F(AccelerationRecordSessionTest, AReplayOnceEndsWithNoMoreData) {
    const std::string path = mHome.path() + "/three.txt";
    // The three samples have z of 0, 0 and 1.
    ASSERT_TRUE(device::writeAccelerationRecording(path, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    device::SensorConfig config;
    config.accelerationFile = path;
    config.accelerationSimulator = device::AccelerationFakerMode::ReplayOnce;
    int ends = 0;
    // Counts each end of the replay and shows the same notice the recorder uses.
    config.onReplayEnd = [this, &ends] {
        ++ends;
        AccelerationRecordSession::showNoMoreData(window);
    };
    std::string error;
    ASSERT_TRUE(device::configureSensors(config, error)) << error;

    auto motion = device::MotionManager::create();
    ASSERT_TRUE(motion->isAvailable());
    // At 0.1 s per update, 0.35 s gives three readings. An empty reading would be logged as -9, so
    // the expected 0, 0, 1 shows every sample arrived.
    motion->setUpdateInterval(0.1);
    std::vector<double> zs;
    motion->startUpdates(
        [&zs](const std::optional<Acceleration>& sample) { zs.push_back(sample ? sample->z : -9); });
    advance(0.35);
    EXPECT_EQ(zs, (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(shownAlert());

    // Past the last sample the reading holds still and the user is told, once.
    advance(0.5);
    motion->stopUpdates();
    EXPECT_EQ(ends, 1);
    // Readings after the third must hold the last sample's z of 1.
    for (std::size_t i = 3; i < zs.size(); ++i)
        EXPECT_EQ(zs[i], 1);
    auto notice = shownAlert();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->title(), "Acceleration");
    EXPECT_EQ(notice->message(), "No more data!");
    EXPECT_EQ(notice->numberOfButtons(), 1);
    EXPECT_EQ(notice->buttonTitleAtIndex(0), "Close");

    // A replay whose recording is missing is refused with its reason rather than giving no data.
    config.accelerationFile = mHome.path() + "/missing.txt";
    // A missing recording file is refused, and the error names the file.
    EXPECT_FALSE(device::configureSensors(config, error));
    EXPECT_NE(error.find("missing.txt"), std::string::npos) << error;
}

} // namespace
