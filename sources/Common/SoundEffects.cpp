/*
 * Plays interface sound effects from bundle files under kSoundEffectsFolder with
 * kSoundEffectsFileType. Each effect gets a new player whose delegate is the shared listener.
 * initSoundEffects creates that listener and releaseSoundEffects drops it. interfaceSoundsWanted
 * reports whether the user wants these sounds, but the play functions here do not consult it
 * themselves.
 */
#include "sources/Common/SoundEffects.h"

#include "platform/foundation/Files.h"
#include "sources/Common/SettingsKeys.h"
#include "sources/Common/SettingsStore.h"

std::shared_ptr<AVAudioPlayerListener> gSoundPlayerListener;

namespace {

void playSoundEffect(const char* name) {
    // "beep" resolves to <folder>/beep.<type> among the bundle's resources.
    std::string path = foundation::Paths::bundleResource(std::string(kSoundEffectsFolder) + "/" + name + "." +
                                                         kSoundEffectsFileType);
    // A missing file plays nothing and says nothing.
    auto player = media::SoundPlayer::create(path);
    if (!player)
        return;
    // Before initSoundEffects, or after releaseSoundEffects, this passes an empty pointer.
    player->setDelegate(gSoundPlayerListener);
    player->play();
}

} // namespace

void AVAudioPlayerListener::audioPlayerDidFinishPlaying(media::SoundPlayer&, bool) {
    // Nothing to do: the player is held only by its own playback, which lets go of it on return.
}

void initSoundEffects() {
    gSoundPlayerListener = std::make_shared<AVAudioPlayerListener>();
}

bool interfaceSoundsWanted() {
    // False while no settings are loaded, without reading the key.
    return gSettings && (*gSettings)[kGeneralSoundEnable].boolValue();
}

void releaseSoundEffects() {
    if (gSoundPlayerListener)
        gSoundPlayerListener.reset();
}

void playBeepSound(float) {
    // Each of these play functions plays one fixed effect file, chosen by name.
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
void startTimerAlarmSound(int, const std::string&, bool, int) {}
void stopTimerAlarmSound(int) {}
void startMorseTone() {}
void stopMorseTone(bool) {}
void playSoundPreview(const std::string&, const std::string&, bool) {}
void stopSoundPreview() {}
void playMetronomeFirstBeatSound(const std::string&) {}
void playMetronomeMainBeatSound(const std::string&) {}
void playMetronomeSubBeatSound(const std::string&) {}
