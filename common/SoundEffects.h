#pragma once
// Every interface sound goes through one of these hooks. Five play a short file from the bundle's
// "soundfx" folder, the timers' alarm its sound from the "timer_alarm" folder and the magnetometer's
// alert its sound from the "teslameter_alarm" folder; the others are kept as named hooks and make no
// sound. The hooks test nothing: whether a sound is wanted (the
// sound setting, the output volume) is the caller's decision.

#include <memory>
#include <string>

#include "platform/media/SoundPlayer.h"

// File type of the interface sounds in the bundle.
inline constexpr const char* kSoundEffectsFileType = "wav";
inline constexpr const char* kSoundEffectsFolder = "soundfx";

// The delegate of every player a hook starts; the player is released once it reports its end.
class AVAudioPlayerListener : public media::SoundPlayerDelegate {
public:
    void audioPlayerDidFinishPlaying(media::SoundPlayer& player, bool successfully);
    void soundPlayerDidFinishPlaying(media::SoundPlayer& player, bool successfully) override {
        audioPlayerDidFinishPlaying(player, successfully);
    }
};

extern std::shared_ptr<AVAudioPlayerListener> gSoundPlayerListener;

void initSoundEffects();
// Whether the user wants interface sounds: the sound setting (this platform reports no output
// volume to weigh as well). Every click, beep and tick of the interface asks this, and nothing else.
bool interfaceSoundsWanted();
void releaseSoundEffects();

// Hooks that play; the volume arguments are accepted for the callers' sake and ignored.
void playBeepSound(float volume);
void playClickSound(float volume);
void playOkSound(float volume);
void playShutterSound();
void playSlideSound();

// The alarm of a timer that ended with the application in front: the file of the bundle's
// "timer_alarm" folder, or the usual notification sound when the name is empty, not a plain file
// name, or its file is missing, damaged or silent; after delay seconds, on the shared beat output,
// and when loop holds again and again, each ring on the sample where the last one ends (a sound
// shorter than half a second rings every half second), until stopped. A timer has one alarm:
// starting it again starts it anew. Stopping silences it at once.
inline constexpr const char* kTimerAlarmFolder = "timer_alarm";
void startTimerAlarmSound(int timerIndex, const std::string& fileName, bool loop, int delay);
void stopTimerAlarmSound(int timerIndex);

// The magnetometer's alert: the file of the folder (the bundle's "teslameter_alarm"), rung like a
// timer's alarm (the notification sound for a file that cannot be played; after delay seconds; with
// loop, again and again on the sample where the last ring ends). One alert rings at a time: asked for
// again with the sound that rings, it rings on unbroken; with another, that one starts anew. Stopping
// silences it at once, whatever the name.
void startTeslameterAlertSound(const std::string& fileName, const std::string& folder, int loop, int delay);
void stopTeslameterAlertSound(const std::string& fileName);

// Hooks that make no sound.
void playTickSound(float volume);
void playNumpadSound();
void playLockSound(float volume);
void startSeismometerAlarmSound(const std::string& fileName, const std::string& folder, int loop, int delay);
void stopSeismometerAlarmSound(const std::string& fileName);
void startSeismometerWritingSound();
void stopSeismometerWritingSound();
void startMorseTone();
void stopMorseTone(bool transmissionStopped);
void playSoundPreview(const std::string& fileName, const std::string& folder, bool alarmSound);
void stopSoundPreview();
void playMetronomeFirstBeatSound(const std::string& soundName);
void playMetronomeMainBeatSound(const std::string& soundName);
void playMetronomeSubBeatSound(const std::string& soundName);
