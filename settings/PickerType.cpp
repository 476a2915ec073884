/*
 * Maps each picker type, an int from 0 to kPickerTypeCount − 1, to the setting key it stores
 * under, the titles of its rows, and, for sound pickers, the folder its sounds come from. Rows and
 * stored values are translated by a pair of functions that differ only for the protractor unit
 * lists. A non-empty folder marks a sound picker, and that test also decides pickerStaysOpen and
 * pickerListsNoSound. pickerSoundTitle turns a sound file name into a row title.
 */
#include "settings/PickerType.h"

#include <cctype>

#include "platform/foundation/Localization.h"
#include "common/DurationPresets.h"
#include "common/SettingsKeys.h"

namespace {

// Indexed directly by picker type, so the order must follow the picker type values exactly.
constexpr const char* kKeys[kPickerTypeCount] = {
    kSettingProtractorPrimaryUnit,
    kSettingProtractorSecondaryUnit,
    kSettingProtractorUnitToSnap,
    kSettingProtractorDegreeSnap,
    kSettingProtractorGradianSnap,
    kSettingProtractorRadianSnap,
    kSettingProtractorRevolutionSnap,
    kSettingRulerPrimaryUnit,
    kSettingRulerSecondaryUnit,
    kSettingRulerUnitToSnap,
    kSettingRulerCentimeterSnap,
    kSettingRulerInchSnap,
    kSettingRulerPixelSnap,
    kSettingRulerPicaSnap,
    kSettingSurfaceLevelUnit,
    kSettingSurfaceLevelSkin,
    kSettingSpiritLevelUnit,
    kSettingSpiritLevelSkin,
    kSettingPlumbBobUnit,
    kSettingSeismometerScaleType,
    kSettingSeismometerAlarmLevel,
    kSettingSeismometerAlarmSound,
    kSettingTimerAlarmSound,
    kSettingTimerDefaultDuration,
    kSettingMetronomeFlashType,
    kSettingMetronomeSoundFirstBeat,
    kSettingMetronomeSoundMainBeat,
    kSettingMetronomeSoundSubBeat,
    kSettingTeslameterUnit,
    kSettingTeslameterAlertSound,
    kSettingCompassHeadingType,
    kSettingAltimeterMeasurementSystem,
    kSettingBarometerUnit,
};

// Looks up each key's translation, keeping the order.
std::vector<std::string> localized(std::initializer_list<const char*> keys) {
    std::vector<std::string> titles;
    for (const char* key : keys)
        titles.push_back(foundation::localizedString(key));
    return titles;
}

bool isProtractorUnitList(int type) {
    // Relies on the three protractor unit types being consecutive values from primary to
    // unit-to-snap.
    return type >= PickerProtractorPrimaryUnit && type <= PickerProtractorUnitToSnap;
}

} // namespace

bool isValidPickerType(int type) {
    return type >= 0 && type < kPickerTypeCount;
}

std::string pickerSettingKey(int type) {
    // Empty for any type outside the valid range.
    return isValidPickerType(type) ? kKeys[type] : "";
}

std::vector<std::string> pickerOptionTitles(int type) {
    // Row order is row index. Unknown types, and sound pickers, get no rows here. Snap values,
    // ruler units and teslameter units are returned untranslated.
    switch (type) {
    case PickerProtractorPrimaryUnit:
    case PickerProtractorSecondaryUnit:
    case PickerProtractorUnitToSnap:
        return localized({"Degree", "Radian", "Gradian", "Revolution"});
    case PickerProtractorDegreeSnap:
    case PickerProtractorGradianSnap:
        return {"1", "5", "10"};
    case PickerProtractorRadianSnap:
        return {"0.01", "0.05", "0.1"};
    case PickerProtractorRevolutionSnap:
        return {"1/36", "1/18", "1/12"};
    case PickerRulerPrimaryUnit:
    case PickerRulerSecondaryUnit:
    case PickerRulerUnitToSnap:
        return {"Centimeter", "Inch", "Pixel", "Pica (PostScript)"};
    case PickerRulerCentimeterSnap:
        return {"0.1 cm", "0.5 cm", "1 cm"};
    case PickerRulerInchSnap:
        return {"1/16 inch", "1/4 inch", "1/2 inch"};
    case PickerRulerPixelSnap:
        return {"10 pixels", "20 pixels", "50 pixels"};
    case PickerRulerPicaSnap:
        return {"1 picas", "5 picas", "10 picas"};
    case PickerSurfaceLevelUnit:
    case PickerSpiritLevelUnit:
    case PickerPlumbBobUnit:
        return localized({"Degree", "Radian", "Gradian", "Slope"});
    case PickerSurfaceLevelSkin:
    case PickerSpiritLevelSkin:
        return localized({"Bubble", "Galaxy"});
    case PickerSeismometerScaleType:
        return localized({"Linear", "Logarithmic"});
    case PickerSeismometerAlarmLevel:
        return localized({"High", "Medium", "Low"});
    case PickerTimerDefaultDuration: {
        std::vector<std::string> titles;
        // One title per duration preset, in preset order.
        for (int i = 0; i < kDurationPresetCount; ++i)
            titles.push_back(durationPresetTitle(i));
        return titles;
    }
    case PickerMetronomeFlashType:
        return localized({"Every Beat", "First Beat"});
    case PickerTeslameterUnit:
        return {"Micro Tesla (\u00b5T)", "Mili Gauss (mG)"};
    case PickerCompassHeadingType:
        return localized({"True north", "Magnetic north"});
    case PickerAltimeterMeasurementSystem:
        return localized({"Meter", "Foot"});
    case PickerBarometerUnit:
        return localized({"hPa", "mbar", "mmHg", "Torr", "psi", "atm", "inHg"});
    default:
        return {};
    }
}

bool isSoundPickerType(int type) {
    return !pickerSoundFolder(type).empty();
}

std::string pickerSoundFolder(int type) {
    // Folder paths are relative. The three metronome pickers share one folder, and an empty result
    // means the type is not a sound picker.
    switch (type) {
    case PickerSeismometerAlarmSound:
        return "seismometer/seismometer_alarm";
    case PickerTimerAlarmSound:
        return "timer_alarm";
    case PickerMetronomeSoundFirstBeat:
    case PickerMetronomeSoundMainBeat:
    case PickerMetronomeSoundSubBeat:
        return "metronome_beat";
    case PickerTeslameterAlertSound:
        return "teslameter_alarm";
    default:
        return "";
    }
}

bool pickerListsNoSound(int type) {
    // True only for the three metronome beat pickers and the teslameter alert picker.
    return isSoundPickerType(type) && type != PickerSeismometerAlarmSound && type != PickerTimerAlarmSound;
}

bool isTimerPickerType(int type) {
    return type == PickerTimerAlarmSound || type == PickerTimerDefaultDuration;
}

bool pickerStaysOpen(int type) {
    return isSoundPickerType(type);
}

int pickerStoredValueForRow(int type, int row) {
    // For the protractor unit lists, row 3 (Revolution) is stored as 4; every other row and type
    // stores its row index. The reverse maps 4 back to row 3, and a stored 3 also shows as row 3.
    return isProtractorUnitList(type) && row == 3 ? 4 : row;
}

int pickerRowForStoredValue(int type, int value) {
    return isProtractorUnitList(type) && value == 4 ? 3 : value;
}

std::string pickerSoundTitle(int type, const std::string& fileName) {
    std::string title = fileName;
    const auto dot = title.rfind('.');
    const auto slash = title.rfind('/');
    // Drops the extension only when the dot is neither the first character nor inside a folder
    // name. "alarm.mp3" becomes "alarm", while ".hidden" and "dir.v2/bell" stay as they are.
    if (dot != std::string::npos && dot != 0 && (slash == std::string::npos || dot > slash))
        title.erase(dot);
    // Title case only for the seismometer and timer alarms. "bell_ring2x" becomes "Bell_Ring2x",
    // and "2nd BELL" becomes "2nd Bell".
    if (type == PickerSeismometerAlarmSound || type == PickerTimerAlarmSound) {
        bool startOfWord = true;
        for (char& c : title) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (std::isalpha(u)) {
                c = static_cast<char>(startOfWord ? std::toupper(u) : std::tolower(u));
                startOfWord = false;
            } else {
                // Digits belong to the word they stand in; spaces and punctuation end it.
                startOfWord = !std::isdigit(u);
            }
        }
    }
    return title;
}
