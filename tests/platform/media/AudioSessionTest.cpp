/*
 * Tests the shared audio session: record permission follows the microphone config's deny flag, and
 * a lost capture device posts one interruption notification, then one more when it returns. The
 * fixture records every interruption notification it observes, and TearDown drops the observer and
 * restores a default microphone config.
 */
#include "platform/media/AudioSession.h"

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MicrophoneConfig.h"
#include "tests/support/TestSupport.h"

using media::AudioSession;

namespace {

class AudioSessionTest : public testing_support::AppEnvironmentTest {
protected:
    void SetUp() override {
        AppEnvironmentTest::SetUp();
        mToken = foundation::NotificationCenter::defaultCenter().addObserver(
            media::kAudioSessionInterruptionNotification, [this](const foundation::Notification& n) {
                // The option key may be missing from userInfo, so find is used rather than
                // indexing.
                const auto* option = n.userInfo.find(media::kAudioSessionInterruptionOptionKey);
                mSeen.emplace_back(n.userInfo[media::kAudioSessionInterruptionTypeKey].intValue(),
                                   option ? option->intValue() : -1);
            });
    }
    void TearDown() override {
        mToken.reset();
        std::string error;
        // An empty config undoes denyPermission so that a refusal does not carry over into later
        // tests.
        media::configureMicrophone({}, error);
        AppEnvironmentTest::TearDown();
    }
    // Every interruption notification as (type, option), option -1 when absent.
    std::vector<std::pair<int, int>> mSeen;
    foundation::ObserverToken mToken;
};

TEST_F(AudioSessionTest, PermissionIsGrantedUnlessTheUserRefusedTheMicrophone) {
    for (bool deny : {false, true}) {
        std::string error;
        media::MicrophoneConfig config;
        config.denyPermission = deny;
        ASSERT_TRUE(media::configureMicrophone(config, error));
        std::optional<bool> answer;
        AudioSession::shared().requestRecordPermission([&](bool granted) { answer = granted; });
        // The answer is checked right after the call, so the callback must run before
        // requestRecordPermission returns; otherwise answer stays empty and fails both cases.
        EXPECT_EQ(answer, !deny);
    }
}

TEST_F(AudioSessionTest, ALostCaptureDeviceInterruptsUntilItIsBack) {
    bool back = false;
    // The expectations require a begin (type 1, no option) within 0.01 s and no repeat while back
    // is false, then an end (type 0, option 1) within 1.5 s of back becoming true, posted only
    // once.
    AudioSession::shared().captureDeviceLost([&] { return back; });
    loop().runFor(0.01);
    EXPECT_EQ(mSeen, (std::vector<std::pair<int, int>>{{1, -1}}));
    loop().runFor(5);
    EXPECT_EQ(mSeen.size(), 1u);
    back = true;
    loop().runFor(1.5);
    EXPECT_EQ(mSeen, (std::vector<std::pair<int, int>>{{1, -1}, {0, 1}}));
    loop().runFor(5);
    EXPECT_EQ(mSeen.size(), 2u);
}

} // namespace
