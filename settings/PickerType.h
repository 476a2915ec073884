#pragma once
// The option lists of the shared picker. One PickerType selects the settings key a choice is stored
// under, the titles shown, what is stored, the sound folder of the sound lists and what follows a
// choice. The table is data so that the picker and its tests read the same facts.

#include <string>
#include <vector>

enum PickerType : int {
    PickerProtractorPrimaryUnit = 0,
    PickerProtractorSecondaryUnit = 1,
    PickerProtractorUnitToSnap = 2,
    PickerProtractorDegreeSnap = 3,
    PickerProtractorGradianSnap = 4,
    PickerProtractorRadianSnap = 5,
    PickerProtractorRevolutionSnap = 6,
    PickerRulerPrimaryUnit = 7,
    PickerRulerSecondaryUnit = 8,
    PickerRulerUnitToSnap = 9,
    PickerRulerCentimeterSnap = 10,
    PickerRulerInchSnap = 11,
    PickerRulerPixelSnap = 12,
    PickerRulerPicaSnap = 13,
    PickerSurfaceLevelUnit = 14,
    PickerSurfaceLevelSkin = 15,
    PickerSpiritLevelUnit = 16,
    PickerSpiritLevelSkin = 17,
    PickerPlumbBobUnit = 18,
    PickerSeismometerScaleType = 19,
    PickerSeismometerAlarmLevel = 20,
    PickerSeismometerAlarmSound = 21,
    PickerTimerAlarmSound = 22,
    PickerTimerDefaultDuration = 23,
    PickerMetronomeFlashType = 24,
    PickerMetronomeSoundFirstBeat = 25,
    PickerMetronomeSoundMainBeat = 26,
    PickerMetronomeSoundSubBeat = 27,
    PickerTeslameterUnit = 28,
    PickerTeslameterAlertSound = 29,
    PickerCompassHeadingType = 30,
    PickerAltimeterMeasurementSystem = 31,
    PickerBarometerUnit = 32,
};

inline constexpr int kPickerTypeCount = 33;

// The entry that the metronome and teslameter sound lists put first, and store as it stands.
inline constexpr const char* kPickerNoSound = "No sound";

bool isValidPickerType(int type);
// The settings key of the type (for 22 and 23, a key of the selected timer's settings); empty for a
// type outside 0 to 32.
std::string pickerSettingKey(int type);
// The titles of a type that lists fixed options, localized where the list is; empty for the sound
// types, whose titles come from their folder, and for a type outside the table.
std::vector<std::string> pickerOptionTitles(int type);
// The sound types (21, 22, 25 to 27, 29) list the files of a bundle folder.
bool isSoundPickerType(int type);
// The bundle folder of a sound type ("timer_alarm", ...); empty for the others.
std::string pickerSoundFolder(int type);
// Whether the sound list starts with "No sound" (25 to 27 and 29).
bool pickerListsNoSound(int type);
// Whether the type keeps its choice under the selected timer's settings (22, 23).
bool isTimerPickerType(int type);
// The picker stays open after a choice: the sound types, whose choice can be heard and changed again.
bool pickerStaysOpen(int type);
// The stored value of row r for the types that store a number: the protractor's unit lists store 4
// for their fourth row ("Revolution"), every other row and type stores r.
int pickerStoredValueForRow(int type, int row);
// The row that shows a stored number (the inverse of pickerStoredValueForRow).
int pickerRowForStoredValue(int type, int value);
// What a sound list shows for a file: for 21 and 22 the name without its extension, every word
// capitalized; for the others the name without its extension as it stands ("No sound" unchanged).
std::string pickerSoundTitle(int type, const std::string& fileName);
