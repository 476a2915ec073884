#include "common/SoundEffects.h"

#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/TypedSettings.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/foundation/Timer.h"
#include "platform/media/BeatPlayer.h"
#include "platform/media/PcmSound.h"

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

std::string notificationSoundPath() {
    return foundation::Paths::bundleResource(std::string(kSoundEffectsFolder) + "/notification." +
                                             kSoundEffectsFileType);
}

// The file of a sound the user chose from a folder of the bundle, or the notification sound when
// there is none to follow.
std::string alarmSoundPath(const std::string& folder, const std::string& fileName) {
    // The name comes from the settings file: only a plain file name of the folder is followed.
    if (!fileName.empty() && fileName.find('/') == std::string::npos && fileName != "." && fileName != "..") {
        const std::string path = foundation::Paths::bundleResource(folder + "/" + fileName);
        if (foundation::fileExists(path))
            return path;
    }
    return notificationSoundPath();
}

// The chosen sound decoded for the player, or the notification sound when it cannot be played: a
// damaged file, or one of nothing but silence, must not leave an alarm unheard. who names the alarm
// in what is said.
std::shared_ptr<const media::PcmSound> loadAlarmSound(const media::BeatPlayer& player,
                                                      const std::string& folder, const std::string& fileName,
                                                      const std::string& who) {
    auto load = [&player](const std::string& path, std::string& error) {
        auto sound = player.loadSound(path, error);
        if (sound && sound->frameCount() == 0) {
            error = path + " is silent";
            sound = nullptr;
        }
        return sound;
    };
    std::string path = alarmSoundPath(folder, fileName), error;
    auto sound = load(path, error);
    if (!sound && path != notificationSoundPath()) {
        foundation::logInfo(who + " rings the notification sound: " + error);
        sound = load(notificationSoundPath(), error);
    }
    if (!sound)
        foundation::logInfo(who + " is silent: " + error);
    return sound;
}

// An alarm: its sound as a schedule on a beat player, looped when it rings again and again, so that
// each ring begins on the sample where the last one ends without any work of ours.
class LoopedAlarm : public media::BeatPlayerDelegate, public std::enable_shared_from_this<LoopedAlarm> {
public:
    LoopedAlarm(const std::string& folder, const std::string& fileName, bool loop, std::string who)
        : mPlayer(media::BeatPlayer::create()), mFileName(fileName), mWho(std::move(who)) {
        auto sound = loadAlarmSound(*mPlayer, folder, fileName, mWho);
        if (!sound)
            return;
        // A very short sound still rings no oftener than this, so that looping it neither buzzes
        // nor floods the main loop with the player's reports.
        constexpr double kShortestRing = 0.5;
        const auto rate = mPlayer->sampleRate();
        const auto length = std::max(std::int64_t(sound->frameCount()), std::int64_t(kShortestRing * rate));
        mSchedule = media::BeatSchedule::looped(std::move(sound));
        mSchedule.steps.front().units = length;
        mSchedule.looping = loop;
    }
    ~LoopedAlarm() override { stop(); }

    const std::string& fileName() const { return mFileName; }
    // Until stopped, or, without the loop, until its one ring has ended.
    bool isRinging() const { return mPlayer != nullptr; }
    void ringAfter(double delay) {
        if (mSchedule.steps.empty())
            return;
        std::weak_ptr<LoopedAlarm> weak = weak_from_this();
        mWait = foundation::RunLoop::main().callAfter(std::max(0.0, delay), [weak] {
            if (auto alarm = weak.lock())
                alarm->ring();
        });
    }
    void stop() {
        if (mWait)
            mWait->invalidate();
        mWait.reset();
        // Letting go of the player silences it and frees its voice of the output.
        mPlayer.reset();
    }
    void beatPlayerDidFinish(media::BeatPlayer&) override { mPlayer.reset(); }

private:
    void ring() {
        mWait.reset();
        if (!mPlayer)
            return;
        mPlayer->setDelegate(weak_from_this());
        if (!mPlayer->play(mSchedule, media::TickInterval::ofSample(mPlayer->sampleRate()))) {
            foundation::logInfo(mWho + " is silent: every voice of the sound output is taken");
            mPlayer.reset();
        }
    }

    std::shared_ptr<media::BeatPlayer> mPlayer;
    media::BeatSchedule mSchedule;
    std::shared_ptr<foundation::Timer> mWait;
    std::string mFileName;
    std::string mWho;
};

// The alarms that ring: the timers', by timer, the magnetometer's alert and the seismometer's alarm.
struct RingingAlarms {
    std::map<int, std::shared_ptr<LoopedAlarm>> timers;
    std::shared_ptr<LoopedAlarm> teslameterAlert;
    std::shared_ptr<LoopedAlarm> seismometerAlarm;
};
foundation::SharedInstance<RingingAlarms> gAlarms{[] { return std::make_shared<RingingAlarms>(); }};

// A tool's alarm, asked for again and again while what raises it lasts: the ring that has begun goes
// on unbroken, and only another sound, or a stop, breaks it.
void ringToolAlarm(std::shared_ptr<LoopedAlarm> RingingAlarms::*slot, const std::string& fileName,
                   const std::string& folder, int loop, int delay, const char* who) {
    auto alarms = gAlarms.get();
    auto& ringing = (*alarms).*slot;
    if (ringing && ringing->isRinging() && ringing->fileName() == fileName)
        return;
    if (auto old = std::move(ringing))
        old->stop();
    auto alarm = std::make_shared<LoopedAlarm>(folder, fileName, loop != 0, who);
    ringing = alarm;
    alarm->ringAfter(delay);
}

void stopToolAlarm(std::shared_ptr<LoopedAlarm> RingingAlarms::*slot) {
    // One alarm of a tool rings at a time: whatever its name, it stops.
    if (auto alarm = std::move((*gAlarms.get()).*slot))
        alarm->stop();
}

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
void startSeismometerAlarmSound(const std::string& fileName, const std::string& folder, int loop, int delay) {
    ringToolAlarm(&RingingAlarms::seismometerAlarm, fileName, folder, loop, delay, "the seismometer's alarm");
}

void stopSeismometerAlarmSound(const std::string&) {
    stopToolAlarm(&RingingAlarms::seismometerAlarm);
}

void startSeismometerWritingSound() {}
void stopSeismometerWritingSound() {}

void startTeslameterAlertSound(const std::string& fileName, const std::string& folder, int loop, int delay) {
    ringToolAlarm(&RingingAlarms::teslameterAlert, fileName, folder, loop, delay, "the magnetometer's alert");
}

void stopTeslameterAlertSound(const std::string&) {
    stopToolAlarm(&RingingAlarms::teslameterAlert);
}

void startTimerAlarmSound(int timerIndex, const std::string& fileName, bool loop, int delay) {
    stopTimerAlarmSound(timerIndex);
    auto alarm = std::make_shared<LoopedAlarm>(kTimerAlarmFolder, fileName, loop, "the timer's alarm");
    gAlarms.get()->timers[timerIndex] = alarm;
    alarm->ringAfter(delay);
}

void stopTimerAlarmSound(int timerIndex) {
    auto alarms = gAlarms.get();
    auto it = alarms->timers.find(timerIndex);
    if (it == alarms->timers.end())
        return;
    auto alarm = std::move(it->second);
    alarms->timers.erase(it);
    alarm->stop();
}
void startMorseTone() {}
void stopMorseTone(bool) {}
void playSoundPreview(const std::string&, const std::string&, bool) {}
void stopSoundPreview() {}
void playMetronomeFirstBeatSound(const std::string&) {}
void playMetronomeMainBeatSound(const std::string&) {}
void playMetronomeSubBeatSound(const std::string&) {}
