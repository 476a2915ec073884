#include "common/SoundEffects.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/foundation/Timer.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/TypedSettings.h"

#include <algorithm>
#include <map>

std::shared_ptr<AVAudioPlayerListener> gSoundPlayerListener;

namespace {

void playSoundEffect(const char* name) {
    std::string path = foundation::Paths::bundleResource(std::string(kSoundEffectsFolder) + "/" + name + "." +
                                                         kSoundEffectsFileType);
    // A missing file plays nothing and says nothing.
    auto player = media::SoundPlayer::create(path);
    if (!player)
        return;
    player->setDelegate(gSoundPlayerListener);
    player->play();
}

std::string timerAlarmSoundPath(const std::string& fileName) {
    // The name comes from the settings file: only a plain file name of the folder is followed.
    if (!fileName.empty() && fileName.find('/') == std::string::npos && fileName != "." && fileName != "..") {
        const std::string path =
            foundation::Paths::bundleResource(std::string(kTimerAlarmFolder) + "/" + fileName);
        if (foundation::fileExists(path))
            return path;
    }
    return foundation::Paths::bundleResource(std::string(kSoundEffectsFolder) + "/notification." +
                                             kSoundEffectsFileType);
}

// The alarm of one timer: it rings, and rings again each time it ends while it loops.
class TimerAlarm : public media::SoundPlayerDelegate, public std::enable_shared_from_this<TimerAlarm> {
public:
    TimerAlarm(std::string path, bool loop) : mPath(std::move(path)), mLoop(loop) {}
    ~TimerAlarm() override { stop(); }

    void ringAfter(double delay) {
        std::weak_ptr<TimerAlarm> weak = weak_from_this();
        mWait = foundation::RunLoop::main().callAfter(std::max(0.0, delay), [weak] {
            if (auto alarm = weak.lock())
                alarm->ring();
        });
    }
    void stop() {
        mStopped = true;
        if (mWait)
            mWait->invalidate();
        mWait.reset();
    }
    void soundPlayerDidFinishPlaying(media::SoundPlayer&, bool successfully) override {
        if (mStopped || !mLoop || !successfully)
            return;
        // A file that ends at once (one with no length) still rings no oftener than this, so that
        // looping it never keeps the run loop busy.
        constexpr double kShortestRing = 0.5;
        ringAfter(kShortestRing - (foundation::RunLoop::main().now() - mRangAt));
    }

private:
    void ring() {
        if (mStopped)
            return;
        mRangAt = foundation::RunLoop::main().now();
        auto player = media::SoundPlayer::create(mPath);
        if (!player)
            return;
        player->setDelegate(weak_from_this());
        player->play();
    }

    std::string mPath;
    bool mLoop;
    bool mStopped = false;
    double mRangAt = 0;
    std::shared_ptr<foundation::Timer> mWait;
};

// The alarms that ring, by timer.
struct TimerAlarms {
    std::map<int, std::shared_ptr<TimerAlarm>> ringing;
};
foundation::SharedInstance<TimerAlarms> gTimerAlarms{[] { return std::make_shared<TimerAlarms>(); }};

} // namespace

void AVAudioPlayerListener::audioPlayerDidFinishPlaying(media::SoundPlayer&, bool) {
    // Nothing to do: the player is held only by its own playback, which lets go of it on return.
}

void initSoundEffects() {
    gSoundPlayerListener = std::make_shared<AVAudioPlayerListener>();
}

bool interfaceSoundsWanted() {
    return settingValue(BoolSetting{kGeneralSoundEnable});
}

void releaseSoundEffects() {
    if (gSoundPlayerListener)
        gSoundPlayerListener.reset();
}

void playBeepSound(float) {
    playSoundEffect("beep");
}
void playClickSound(float) {
    playSoundEffect("menu_item_rotated");
}
void playOkSound(float) {
    playSoundEffect("menu_ok_button_clicked");
}
void playShutterSound() {
    playSoundEffect("menu_shutter_move");
}
void playSlideSound() {
    playSoundEffect("menu_slided");
}

void playTickSound(float) {}
void playNumpadSound() {}
void playLockSound(float) {}
void startSeismometerAlarmSound(const std::string&, const std::string&, int, int) {}
void stopSeismometerAlarmSound(const std::string&) {}
void startSeismometerWritingSound() {}
void stopSeismometerWritingSound() {}
void startTeslameterAlertSound(const std::string&, const std::string&, int, int) {}
void stopTeslameterAlertSound(const std::string&) {}
void startTimerAlarmSound(int timerIndex, const std::string& fileName, bool loop, int delay) {
    stopTimerAlarmSound(timerIndex);
    auto alarm = std::make_shared<TimerAlarm>(timerAlarmSoundPath(fileName), loop);
    gTimerAlarms.get()->ringing[timerIndex] = alarm;
    alarm->ringAfter(delay);
}

void stopTimerAlarmSound(int timerIndex) {
    auto alarms = gTimerAlarms.get();
    auto it = alarms->ringing.find(timerIndex);
    if (it == alarms->ringing.end())
        return;
    it->second->stop();
    alarms->ringing.erase(it);
}
void startMorseTone() {}
void stopMorseTone(bool) {}
void playSoundPreview(const std::string&, const std::string&, bool) {}
void stopSoundPreview() {}
void playMetronomeFirstBeatSound(const std::string&) {}
void playMetronomeMainBeatSound(const std::string&) {}
void playMetronomeSubBeatSound(const std::string&) {}
