// The interface-sound hooks against a fake output, and the timers' alarms rendered offline.

#include <gtest/gtest.h>

#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "platform/foundation/Files.h"
#include "platform/media/OfflineBeatOutput.h"
#include "tests/platform/media/WavTestFiles.h"
#include "tests/support/FakeSoundOutput.h"
#include "tests/support/RenderedRings.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::expectHeard;
using testing_support::rings;

class SoundEffectsTest : public testing_support::AppEnvironmentTest {
protected:
    void SetUp() override {
        AppEnvironmentTest::SetUp();
        media::soundOutputFacility().chooseBackend(mOutput);
        media::BeatOutput::setShared(mBeats);
        initSoundEffects();
    }
    void TearDown() override {
        releaseSoundEffects();
        media::soundOutputFacility().choose(nullptr);
        media::BeatOutput::setShared(nullptr);
        foundation::Paths::setBundleOverride("");
        AppEnvironmentTest::TearDown();
    }
    std::vector<std::string> playedNames() const {
        std::vector<std::string> names;
        for (const auto& p : mOutput->played())
            names.push_back(p.path.substr(p.path.rfind("soundfx/")));
        return names;
    }

    // The alarms ring on the beat output, rendered here offline.
    static constexpr std::int64_t kRate = 44100;
    // A stopped alarm fades out over a few milliseconds.
    static constexpr std::int64_t kFade = kRate / 100;
    std::vector<float> render(std::int64_t frames) { return mBeats->render(std::size_t(frames)); }
    static std::vector<float> afterFade(const std::vector<float>& heard) {
        return {heard.begin() + kFade, heard.end()};
    }
    static std::vector<float> decoded(const std::string& path) {
        return testing_support::decodedSound(path, int(kRate));
    }
    // Half a second at least between the starts of two rings.
    static std::int64_t ringPeriod(const std::vector<float>& sound) {
        return std::max(std::int64_t(sound.size()), kRate / 2);
    }

    std::shared_ptr<testing_support::FakeSoundOutput> mOutput =
        std::make_shared<testing_support::FakeSoundOutput>();
    std::shared_ptr<media::OfflineBeatOutput> mBeats = std::make_shared<media::OfflineBeatOutput>(int(kRate));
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
    startSeismometerWritingSound();
    stopSeismometerWritingSound();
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
        const std::string path = foundation::Paths::bundle() + file;
        EXPECT_TRUE(foundation::fileExists(path));
        const auto sound = decoded(path);
        ASSERT_FALSE(sound.empty());
        startTimerAlarmSound(2, name, false, 0);
        loop().runFor(0.1);
        // Without the loop flag, one ring.
        const auto frames = std::int64_t(sound.size()) + 3 * kRate;
        expectHeard(render(frames), rings(sound, std::int64_t(sound.size()), frames, 1));
    }
}

TEST_F(SoundEffectsTest, ALoopingAlarmRingsUntilStoppedAndEachTimerHasItsOwn) {
    startTimerAlarmSound(4, "chimes.mp3", true, 0);
    startTimerAlarmSound(5, "beeper.mp3", true, 0);
    loop().runFor(0.1);
    const auto chimes = decoded(foundation::Paths::bundleResource("timer_alarm/chimes.mp3"));
    const auto beeper = decoded(foundation::Paths::bundleResource("timer_alarm/beeper.mp3"));
    ASSERT_FALSE(chimes.empty());
    ASSERT_FALSE(beeper.empty());
    const auto chimesPeriod = ringPeriod(chimes), beeperPeriod = ringPeriod(beeper);
    // Both ring, and ring again.
    const auto frames = 2 * std::max(chimesPeriod, beeperPeriod) + kRate / 10;
    auto both = rings(chimes, chimesPeriod, frames);
    const auto beeps = rings(beeper, beeperPeriod, frames);
    for (std::size_t i = 0; i < both.size(); ++i)
        both[i] += beeps[i];
    expectHeard(render(frames), both);

    // One stopped falls silent; the other rings on, on its own samples.
    stopTimerAlarmSound(4);
    const auto beepsOn = rings(beeper, beeperPeriod, 2 * frames);
    expectHeard(afterFade(render(frames)), afterFade({beepsOn.begin() + frames, beepsOn.end()}));
    stopTimerAlarmSound(5);
    loop().runFor(2);
    expectHeard(afterFade(render(kRate)), std::vector<float>(std::size_t(kRate - kFade)));
}

// Alarms whose sounds are made here, so that where each ring lands can be told exactly.
class TimerAlarmSoundTest : public SoundEffectsTest {
protected:
    void SetUp() override {
        SoundEffectsTest::SetUp();
        foundation::createFolder(home() + "/soundfx");
        foundation::Paths::setBundleOverride(home());
        // A falling ramp, so that every sample of a ring differs from its neighbours.
        std::vector<std::int16_t> ramp(30001);
        for (std::size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = std::int16_t(16000 - 16000 * std::int64_t(i) / std::int64_t(ramp.size()));
        // The timers', the magnetometer's and the seismometer's alarm folders.
        foundation::createFolder(home() + "/seismometer");
        for (const char* folder : {"/timer_alarm", "/teslameter_alarm", "/seismometer/seismometer_alarm"}) {
            foundation::createFolder(home() + folder);
            testing_support::writeWav16(home() + folder + "/ramp.wav", ramp, kRate);
            testing_support::writeWav16(home() + folder + "/blip.wav", std::vector<std::int16_t>(441, 9000),
                                        kRate);
        }
        testing_support::writeWav16(home() + "/timer_alarm/silent.wav", std::vector<std::int16_t>(4410, 0),
                                    kRate);
        testing_support::writeBytes(home() + "/timer_alarm/damaged.wav",
                                    {'R', 'I', 'F', 'F', 0xff, 0xff, 0xff, 0x7f, 'W', 'A', 'V', 'E'});
        testing_support::writeWav16(home() + "/soundfx/notification.wav",
                                    std::vector<std::int16_t>(5000, -7000), kRate);
    }
};

TEST_F(TimerAlarmSoundTest, ALoopedAlarmRingsBackToBackOnExactSamplesWithoutTheRunLoop) {
    const struct {
        const char* name;
        std::int64_t period;
    } cases[] = {
        {"ramp.wav", 30001},
        // A sound shorter than half a second rings every half second.
        {"blip.wav", kRate / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sound = decoded(home() + "/timer_alarm/" + c.name);
        ASSERT_FALSE(sound.empty());
        startTimerAlarmSound(3, c.name, true, 0);
        loop().runFor(0.1);
        // Rendered in one go, as an audio device would play it with the main loop busy elsewhere.
        const std::int64_t frames = 6 * c.period + 100;
        const auto heard = render(frames);
        expectHeard(heard, rings(sound, c.period, frames));
        for (std::int64_t k = 1; k <= 6; ++k) {
            EXPECT_EQ(heard[std::size_t(k * c.period)], sound.front()) << "ring " << k;
            EXPECT_EQ(heard[std::size_t(k * c.period - 1)],
                      c.period == std::int64_t(sound.size()) ? sound.back() : 0)
                << "the end of ring " << k - 1;
        }
        stopTimerAlarmSound(3);
        render(kFade);
    }
}

TEST_F(TimerAlarmSoundTest, StopSilencesAnAlarmAndOneNotYetDueNeverRings) {
    const auto sound = decoded(home() + "/timer_alarm/ramp.wav");
    const auto period = std::int64_t(sound.size());
    // Started again a second later, it starts anew: the first start's delay never ends, and the
    // rings are not doubled.
    startTimerAlarmSound(1, "ramp.wav", true, 2);
    loop().runFor(1);
    startTimerAlarmSound(1, "ramp.wav", true, 2);
    loop().runFor(1.9);
    expectHeard(render(kRate), std::vector<float>(std::size_t(kRate)));
    loop().runFor(0.2);
    expectHeard(render(3 * period), rings(sound, period, 3 * period));
    stopTimerAlarmSound(1);
    expectHeard(afterFade(render(3 * period)), std::vector<float>(std::size_t(3 * period - kFade)));

    startTimerAlarmSound(1, "ramp.wav", true, 2);
    loop().runFor(1);
    stopTimerAlarmSound(1);
    loop().runFor(5);
    expectHeard(render(3 * period), std::vector<float>(std::size_t(3 * period)));
    stopTimerAlarmSound(7); // one that never rang
}

// A tool's alarm (the magnetometer's alert, the seismometer's alarm) is asked for on every reading that
// raises it: the ring that has begun goes on, and only another sound, or a stop, breaks it.
TEST_F(TimerAlarmSoundTest, AToolsAlarmRingsOnUnbrokenWhenAskedAgain) {
    struct ToolAlarm {
        const char* folder;
        void (*start)(const std::string&, const std::string&, int, int);
        void (*stop)(const std::string&);
    };
    for (const ToolAlarm& tool : {ToolAlarm{"teslameter_alarm", startTeslameterAlertSound, stopTeslameterAlertSound},
                                  ToolAlarm{"seismometer/seismometer_alarm", startSeismometerAlarmSound,
                                            stopSeismometerAlarmSound}}) {
        SCOPED_TRACE(tool.folder);
        const std::string folder = tool.folder;
        const auto sound = decoded(home() + "/" + folder + "/ramp.wav");
        const auto blip = decoded(home() + "/" + folder + "/blip.wav");
        const auto notification = decoded(home() + "/soundfx/notification.wav");
        const std::int64_t period = std::int64_t(sound.size());

        // Asked for five times a second, rendered between the asks: one unbroken loop.
        std::vector<float> heard;
        for (int i = 0; i < 10; ++i) {
            tool.start("ramp.wav", folder, 1, 0);
            loop().runFor(0.01);
            const auto part = render(kRate / 5);
            heard.insert(heard.end(), part.begin(), part.end());
        }
        expectHeard(heard, rings(sound, period, std::int64_t(heard.size())));

        // Another sound takes over at once, in place of the first.
        tool.start("blip.wav", folder, 1, 0);
        loop().runFor(0.01);
        // The ramp fades out under the first blip; from there on the blips alone.
        expectHeard(afterFade(render(kRate)), afterFade(rings(blip, kRate / 2, kRate)));

        // Stopped by any name, it falls silent; started again, it rings from the beginning.
        tool.stop("other.mp3");
        expectHeard(afterFade(render(kRate)), std::vector<float>(std::size_t(kRate - kFade)));
        tool.start("ramp.wav", folder, 1, 0);
        loop().runFor(0.01);
        expectHeard(render(2 * period), rings(sound, period, 2 * period));
        tool.stop("ramp.wav");
        render(kFade);

        // Without the loop, one ring; asked for again once that has ended, another.
        for (int i = 0; i < 2; ++i) {
            tool.start("blip.wav", folder, 0, 0);
            loop().runFor(0.01);
            expectHeard(render(kRate), rings(blip, kRate / 2, kRate, 1));
            loop().runFor(0.01);
        }

        // A file that is not there rings the notification sound.
        tool.start("gone.mp3", folder, 1, 0);
        loop().runFor(0.01);
        expectHeard(render(kRate), rings(notification, kRate / 2, kRate));
        tool.stop("gone.mp3");
        render(kFade);
    }
}

TEST_F(TimerAlarmSoundTest, ASoundThatCannotBePlayedRingsTheNotificationSound) {
    const auto notification = decoded(home() + "/soundfx/notification.wav");
    ASSERT_EQ(notification.size(), 5000u);
    // Two rings, the second over before the next alarm starts.
    const std::int64_t frames = 3 * kRate / 4;
    for (const char* name : {"missing.wav", "damaged.wav", "silent.wav", "../soundfx/notification.wav", ""}) {
        SCOPED_TRACE(name);
        startTimerAlarmSound(2, name, true, 0);
        loop().runFor(0.1);
        expectHeard(render(frames), rings(notification, kRate / 2, frames));
    }
    stopTimerAlarmSound(2);
    render(kFade);
    // Without the notification sound either, the alarm is silent and nothing else breaks.
    foundation::removeFile(home() + "/soundfx/notification.wav");
    startTimerAlarmSound(2, "damaged.wav", true, 0);
    loop().runFor(0.1);
    expectHeard(render(frames), std::vector<float>(std::size_t(frames)));
    stopTimerAlarmSound(2);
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
