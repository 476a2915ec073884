#pragma once
// The metronome's settings as its engine, its screen, its panels and its settings page read them. The
// settings file and the setlist are outside input, so every read is held to what the metronome can
// play: a tempo of 40 to 208, 1 to 13 beats to the bar, a beat of a half, quarter or eighth note and
// 1 to 4 ticks to the beat. Meter, note value and subdivision stay strings of digits in the file, as
// the setlist and older files keep them.

#include <string>

#include "common/SettingsKeys.h"
#include "common/TypedSettings.h"

inline constexpr int kMetronomeSlowestBPM = 40;
inline constexpr int kMetronomeFastestBPM = 208;

inline constexpr IntSetting kMetronomeBPM{kSettingMetronomeBPM, kMetronomeSlowestBPM, kMetronomeFastestBPM, 120};
inline constexpr IntSetting kMetronomeMeter{kSettingMetronomeMeter, 1, 13, 3};
inline constexpr IntSetting kMetronomeSubdivision{kSettingMetronomeSubdivision, 1, 4, 1};
inline constexpr BoolSetting kMetronomeFlashEnable{kSettingMetronomeFlashEnable, true};
// 0: a flash on every beat, 1: on the first beat of a bar only.
inline constexpr IntSetting kMetronomeFlashType{kSettingMetronomeFlashType, 0, 1, 1};
inline constexpr FloatSetting kMetronomeVolume{kSettingMetronomeVolume, 0.0, 1.0, 1.0};
inline constexpr FloatSetting kMetronomeWheelAngle{kSettingMetronomeLastAngleOfWheel, 0.0, 360.0, 63.0};
inline constexpr StringSetting kMetronomeSoundFirstBeat{kSettingMetronomeSoundFirstBeat, "Wood 6.mp3"};
inline constexpr StringSetting kMetronomeSoundMainBeat{kSettingMetronomeSoundMainBeat, "Wood 5.mp3"};
inline constexpr StringSetting kMetronomeSoundSubBeat{kSettingMetronomeSoundSubBeat, "Wood 5.mp3"};

// The beat-sound setting that plays nothing.
inline constexpr const char* kMetronomeNoSound = "No sound";
// The bundle folder of the beat sounds.
inline constexpr const char* kMetronomeBeatFolder = "metronome_beat";

// What the metronome plays, each part read and held to its range.
struct MetronomeTempo {
    int bpm = 120;
    int meter = 3;
    // The note value of a beat: 2, 4 or 8.
    int subBeat = 4;
    int subdivision = 1;

    static MetronomeTempo fromSettings();
    // A note value the metronome knows, else a quarter note.
    static int validSubBeat(int value);
    // The length of one tick in seconds: 60 / (subdivision x tempo).
    double tickSeconds() const { return 60.0 / (double(subdivision) * bpm); }
};

int metronomeBPM();
int metronomeMeter();
int metronomeSubBeat();
int metronomeSubdivision();
// Stores a time signature or subdivision as the strings of digits the file keeps.
void setMetronomeMeter(int meter, int subBeat);
void setMetronomeSubdivision(int subdivision);
void setMetronomeBPM(int bpm);
