// The interface-sound hooks against a fake output.

#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "tests/support/FakeSoundOutput.h"
#include "tests/support/TestSupport.h"

namespace {

class SoundEffectsTest : public testing_support::AppEnvironmentTest {
protected:
    void SetUp() override {
        AppEnvironmentTest::SetUp();
        media::soundOutputFacility().chooseBackend(mOutput);
        initSoundEffects();
    }
    void TearDown() override {
        releaseSoundEffects();
        media::soundOutputFacility().choose(nullptr);
        foundation::Paths::setBundleOverride("");
        AppEnvironmentTest::TearDown();
    }
    std::vector<std::string> playedNames() const {
        std::vector<std::string> names;
        for (const auto& p : mOutput->played())
            names.push_back(p.path.substr(p.path.rfind("soundfx/")));
        return names;
    }
    std::shared_ptr<testing_support::FakeSoundOutput> mOutput =
        std::make_shared<testing_support::FakeSoundOutput>();
};

TEST_F(SoundEffectsTest, EachPlayingHookPlaysItsFileAtFullVolume) {
    playBeepSound(0.2f);
    playClickSound(0);
    playOkSound(0.5f);
    playShutterSound();
    playSlideSound();
    EXPECT_EQ(playedNames(),
              (std::vector<std::string>{"soundfx/beep.wav", "soundfx/menu_item_rotated.wav",
                                        "soundfx/menu_ok_button_clicked.wav", "soundfx/menu_shutter_move.wav",
                                        "soundfx/menu_slided.wav"}));
    for (const auto& p : mOutput->played()) {
        EXPECT_TRUE(foundation::fileExists(p.path)) << p.path;
        EXPECT_FLOAT_EQ(p.volume, 1.0f) << p.path;
    }
}

TEST_F(SoundEffectsTest, QuickClicksOverlapAndEndIndependently) {
    playClickSound(1);
    playClickSound(1);
    EXPECT_EQ(mOutput->runningCount(), 2u);
    mOutput->finishAll();
    EXPECT_EQ(mOutput->runningCount(), 0u);
    // Still playable after the listener released the finished players.
    playClickSound(1);
    EXPECT_EQ(mOutput->played().size(), 3u);
}

// The sound setting is the caller's test, not the hook's.
TEST_F(SoundEffectsTest, HooksPlayWhateverTheSoundSetting) {
    loadSettingsStore();
    for (bool enabled : {true, false}) {
        gSettings->set(kGeneralSoundEnable, enabled);
        playBeepSound(1);
    }
    EXPECT_EQ(mOutput->played().size(), 2u);
    gSettings.reset();
}

TEST_F(SoundEffectsTest, SilentHooksPlayNothing) {
    playTickSound(1);
    playNumpadSound();
    playLockSound(1);
    startSeismometerAlarmSound("a.mp3", "seismometer/seismometer_alarm", 1, 0);
    stopSeismometerAlarmSound("a.mp3");
    startSeismometerWritingSound();
    stopSeismometerWritingSound();
    startTeslameterAlertSound("b.mp3", "teslameter_alarm", 1, 0);
    stopTeslameterAlertSound("b.mp3");
    startMorseTone();
    stopMorseTone(true);
    playSoundPreview("d.mp3", "timer_alarm", true);
    stopSoundPreview();
    playMetronomeFirstBeatSound("x");
    playMetronomeMainBeatSound("x");
    playMetronomeSubBeatSound("x");
    EXPECT_TRUE(mOutput->played().empty());
}

TEST_F(SoundEffectsTest, ATimersAlarmRingsItsChosenSoundOrTheUsualOne) {
    const std::pair<const char*, const char*> cases[] = {
        {"bell.mp3", "/timer_alarm/bell.mp3"},
        {"", "/soundfx/notification.wav"},
        {"gone.mp3", "/soundfx/notification.wav"},
        {"../soundfx/beep.wav", "/soundfx/notification.wav"},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        const std::size_t before = mOutput->played().size();
        startTimerAlarmSound(2, name, false, 0);
        loop().runFor(0.1);
        ASSERT_EQ(mOutput->played().size(), before + 1);
        const std::string& path = mOutput->played().back().path;
        EXPECT_EQ(path, foundation::Paths::bundle() + file);
        EXPECT_TRUE(foundation::fileExists(path));
        // Without the loop flag, one ring.
        mOutput->finishAll();
        loop().runFor(3);
        EXPECT_EQ(mOutput->played().size(), before + 1);
    }
}

TEST_F(SoundEffectsTest, ALoopingAlarmRingsUntilStoppedAndEachTimerHasItsOwn) {
    startTimerAlarmSound(4, "chimes.mp3", true, 0);
    startTimerAlarmSound(5, "beeper.mp3", true, 0);
    loop().runFor(1.7);
    EXPECT_EQ(mOutput->played().size(), 2u);
    mOutput->finishAll();
    loop().runFor(0.1);
    EXPECT_EQ(mOutput->played().size(), 4u) << "both ring again";
    // One stopped: its ring under way ends and no other starts; the other rings on, though not at
    // once: a ring that ended a tenth of a second after it began waits out half a second.
    stopTimerAlarmSound(4);
    mOutput->finishAll();
    loop().runFor(0.3);
    EXPECT_EQ(mOutput->played().size(), 4u);
    loop().runFor(0.2);
    ASSERT_EQ(mOutput->played().size(), 5u);
    EXPECT_NE(mOutput->played().back().path.find("beeper.mp3"), std::string::npos);
    stopTimerAlarmSound(5);
    mOutput->finishAll();
    loop().runFor(2);
    EXPECT_EQ(mOutput->played().size(), 5u);
}

TEST_F(SoundEffectsTest, MissingSoundFilesAndNoListenerAreQuiet) {
    releaseSoundEffects();
    playClickSound(1); // launched in the background: no listener, the sound still plays
    EXPECT_EQ(mOutput->played().size(), 1u);
    mOutput->finishAll();
    foundation::Paths::setBundleOverride(home());
    playClickSound(1);
    EXPECT_EQ(mOutput->played().size(), 1u);
}

} // namespace
