/*
 * Keeps every setting of the application in one shared dictionary, read from and written to a
 * property-list file in the documents folder, with the countdown timers' own dictionaries held
 * apart in gTimerSettings while the application runs. loadSettingsStore reads the file, or starts
 * from registeredSettingsDefaults when the file is missing or unreadable. It then applies the
 * per-launch changes, copies the timer count and dictionaries out with readTimerSettings, and
 * publishes the result in gSettings. Timer code edits gTimerSettings through selectedTimerSettings
 * or timerSettings, and saveSettings folds them back with writeTimerSettings before writing the
 * whole dictionary. An unreadable file that could not be moved aside blocks every save until the
 * next load.
 */
#include "common/SettingsStore.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "common/SettingsKeys.h"
#include "common/ToolIndex.h"

using foundation::Dictionary;
using foundation::Value;

std::shared_ptr<Dictionary> gSettings;
std::array<Dictionary, kTimerSettingsCount> gTimerSettings;
int gSelectedTimerIndex = -1;
int gTimerCount = kDefaultTimerCount;

// Bounds the index by the table size only, not by gTimerCount, so a selected timer beyond the
// shown count still gets its dictionary.
Dictionary* selectedTimerSettings() {
    // The index arrives in notifications; one outside the table selects nothing.
    if (gSelectedTimerIndex < 0 || gSelectedTimerIndex >= kTimerSettingsCount)
        return nullptr;
    return &gTimerSettings[gSelectedTimerIndex];
}

// Both bounds are checked: with gTimerCount 5, index 7 gives null although gTimerSettings[7]
// exists.
Dictionary* timerSettings(int index) {
    if (index < 0 || index >= gTimerCount || index >= kTimerSettingsCount)
        return nullptr;
    return &gTimerSettings[index];
}

// A numeric count is clamped to 0..10, so 14 gives 10 and -3 gives 0; any other kind of value
// gives the default of five. All ten slots are overwritten, so nothing from an earlier load
// survives: an array of three entries fills slots 0 to 2 and empties 3 to 9.
void readTimerSettings(const Dictionary& settings) {
    const Value& count = settings[kSettingTimerCount];
    gTimerCount =
        count.isNumber() ? std::clamp(count.intValue(), 0, kTimerSettingsCount) : kDefaultTimerCount;
    // An entry of another kind, or one missing from a short array, is a timer with no settings of its
    // own: every key then falls back to its default.
    const foundation::Array& cells = settings[kSettingTimerCellSettings].arrayValue();
    for (int i = 0; i < kTimerSettingsCount; ++i)
        gTimerSettings[i] = std::size_t(i) < cells.size() ? cells[i].dictionaryValue() : Dictionary();
}

// Must run before the dictionary is written, since it is the only place the timers reach it.
void writeTimerSettings(Dictionary& settings) {
    // Timers left as they came are not written, so that a settings file holds only what was set.
    const bool anySet = std::any_of(gTimerSettings.begin(), gTimerSettings.end(),
                                    [](const Dictionary& cell) { return !cell.empty(); });
    // The existing key is rewritten even at the default: a file holding 7 whose count went back to
    // 5 would otherwise keep 7.
    if (gTimerCount != kDefaultTimerCount || settings.contains(kSettingTimerCount))
        settings.set(kSettingTimerCount, Value(gTimerCount));
    // Once written, the array always has all ten entries, empty ones included; an existing key is
    // replaced even when every timer is now empty, which clears stale dictionaries.
    if (!anySet && !settings.contains(kSettingTimerCellSettings))
        return;
    foundation::Array cells;
    for (const Dictionary& cell : gTimerSettings)
        cells.push_back(Value(cell));
    settings.set(kSettingTimerCellSettings, Value(std::move(cells)));
}

namespace {

// Settings hold 32-bit floats; they are written as property-list reals.
Value F(double v) {
    return Value(float(v));
}
Value I(int v) {
    return Value(v);
}
Value B(bool v) {
    return Value(v);
}
Value S(const char* v) {
    return Value(v);
}

// Default protractor angle and sensitivity factor of both levels; computed in double, then
// narrowed to float as F does.
const float kHalfPi = float(std::numbers::pi / 2);

// True once a failed save has been logged; the next successful save clears it, so a later failure
// is logged again.
bool gSaveFailureLogged = false;
// Set when a settings file that could not be read could not be moved aside either: it is never
// written over, so the user's values in it can still be recovered by hand.
bool gFileKeptUnread = false;

} // namespace

// loadSettingsStore reads only this path, so a different name would find no file and start every
// user from the defaults.
std::string settingsFilePath() {
    return foundation::Paths::documents() + "/" + "settings_1.3.0" + "." + "dat";
}

// Used only when no file was loaded; an existing file gets none of these values except
// kSettingBarometerUnit when absent, so a key added here reaches new or unreadable files only.
Dictionary registeredSettingsDefaults() {
    Dictionary d;
    d.set(kGeneralLastUsedTool, I(ToolDecibel));
    d.set(kGeneralSoundEnable, B(false));
    d.set(kGeneralShowHelp, B(false));
    d.set(kGeneralAutoLockScreenDisable, B(true));
    d.set(kProtractorLastAngle, F(kHalfPi));
    d.set(kSettingProtractorShowHandLine, B(true));
    d.set(kSettingProtractorSnapEnable, B(false));
    d.set(kSettingProtractorUnitToSnap, I(0));
    d.set(kSettingProtractorDegreeSnap, I(0));
    d.set(kSettingProtractorRadianSnap, I(0));
    d.set(kSettingProtractorGradianSnap, I(0));
    d.set(kSettingProtractorPrimaryUnit, I(0));
    d.set(kSettingProtractorSecondaryUnit, I(1));
    d.set(kRulerCurrentPage, I(0));
    d.set(kRulerCurrentX, F(240));
    d.set(kSettingVRulerFlipped, B(false));
    d.set(kSettingRulerHFlipped, B(false));
    d.set(kSettingRulerShowHandLine, B(true));
    d.set(kSettingRulerSnapEnable, B(false));
    d.set(kSettingRulerUnitToSnap, I(0));
    d.set(kSettingRulerCentimeterSnap, I(0));
    d.set(kSettingRulerInchSnap, I(0));
    d.set(kSettingRulerPicaSnap, I(0));
    d.set(kSettingRulerPixelSnap, I(0));
    d.set(kSettingRulerPrimaryUnit, I(0));
    d.set(kSettingRulerSecondaryUnit, I(1));
    d.set(kSettingRulerLock, B(false));
    d.set(kSettingSurfaceLevelLastOrientation, Value(3L));
    d.set(kSettingSurfaceLevelFilteringFactor, F(0.03));
    d.set(kSettingSurfaceLevelSensitivityFactor, F(kHalfPi));
    d.set(kSettingSurfaceLevelSnapEnable, B(true));
    d.set(kSettingSurfaceLevelUnitToSnap, I(0));
    d.set(kSettingSurfaceLevelDegreeSnap, I(0));
    d.set(kSettingSurfaceLevelRadianSnap, I(0));
    d.set(kSettingSurfaceLevelGradianSnap, I(0));
    d.set(kSettingSurfaceLevelUnit, I(0));
    d.set(kSurfaceLevelOffsetLeftX, F(0));
    d.set(kSurfaceLevelOffsetLeftY, F(0));
    d.set(kSurfaceLevelOffsetLeftZ, F(0));
    d.set(kSurfaceLevelOffsetRightX, F(0));
    d.set(kSurfaceLevelOffsetRightY, F(0));
    d.set(kSurfaceLevelOffsetRightZ, F(0));
    d.set(kSettingSurfaceLevelSkin, I(1));
    d.set(kSettingSpiritLevelLastOrientation, Value(3L));
    d.set(kSettingSpiritLevelFilteringFactor, F(0.03));
    d.set(kSettingSpiritLevelSensitivityFactor, F(kHalfPi));
    d.set(kSettingSpiritLevelUnit, I(0));
    d.set(kSpiritLevelCalibrationPortrait, F(0));
    d.set(kSpiritLevelCalibrationPortraitDown, F(0));
    d.set(kSpiritLevelCalibrationLandscapeLeft, F(0));
    d.set(kSpiritLevelCalibrationLandscapeRight, F(0));
    d.set(kSpiritLevelCalibrationVerticalLeft, F(0));
    d.set(kSpiritLevelCalibrationVerticalRight, F(0));
    d.set(kSpiritLevelCalibrationHorizontalUp, F(0));
    d.set(kSpiritLevelCalibrationHorizontalDown, F(0));
    d.set(kSettingSpiritLevelSkin, I(1));
    d.set(kSettingPlumbBobFilteringFactor, F(0.1));
    d.set(kSettingPlumbBobSensitivityFactor, F(1));
    d.set(kSettingPlumbBobUnit, I(0));
    d.set(kSettingSeismometerFrequency, F(30));
    d.set(kSettingSeismometerScaleType, I(0));
    d.set(kSettingSeismometerTimelineEnable, B(false));
    d.set(kSettingSeismometerAlarmEnable, B(false));
    d.set(kSettingSeismometerAlarmLevel, F(0));
    d.set(kSettingSeismometerAlarmSound, S("alarm 3.mp3"));
    d.set(kSettingSeismometerAxisX, B(true));
    d.set(kSettingSeismometerAxisY, B(true));
    d.set(kSettingSeismometerAxisZ, B(true));
    d.set(kSettingStopWatchRetainEnable, B(true));
    d.set(kSettingStopWatchSplitMode, B(true));
    d.set(kSettingTimerRetainEnable, B(true));
    d.set(kSettingTimerModeCountdown, B(true));
    d.set(kSettingMetronomeMeter, S("3"));
    d.set(kSettingMetronomeSubBeat, S("4"));
    d.set(kSettingMetronomeSubdivision, S("1"));
    d.set(kSettingMetronomeBPM, I(120));
    d.set(kSettingMetronomeVolume, F(1));
    d.set(kSettingMetronomeSoundFirstBeat, S("Wood 6.mp3"));
    d.set(kSettingMetronomeSoundMainBeat, S("Wood 5.mp3"));
    d.set(kSettingMetronomeSoundSubBeat, S("Wood 5.mp3"));
    d.set(kSettingMetronomeFlashEnable, B(true));
    d.set(kSettingMetronomeFlashType, I(1));
    d.set(kSettingMetronomeLastAngleOfWheel, F(63));
    d.set(kSettingTeslameterUnit, I(0));
    d.set(kSettingTeslameterSensitivity, F(0.2));
    d.set(kSettingTeslameterAlertEnable, B(true));
    d.set(kSettingTeslameterAlertThreshold, F(200));
    d.set(kSettingTeslameterAlertSound, S("Sound 4.mp3"));
    d.set(kSettingDecibelCalibration, F(0));
    d.set(kSettingDecibelSensitivity, F(0.1));
    d.set(kSettingDecibelCameraFlashMode, I(0));
    d.set(kSettingDecibelCameraType, I(0));
    d.set(kSettingCompassHeadingType, I(0));
    d.set(kSettingAltimeterMeasurementSystem, I(0));
    d.set(kSettingBarometerUnit, I(1));
    d.set(kSettingFlashlightBrightness, F(1));
    d.set(kSettingFlashlightMorseTransmissionSpeed, I(8));
    d.set(kSettingFlashlightMorseTransmissionSound, B(true));
    d.set(kSettingFlashlightMorseTransmissionLoop, B(false));
    return d;
}

namespace {

// Searching on from pos + to.size() resumes after the inserted text, so "a.wav.wav" becomes
// "a.mp3.mp3" and a replacement is never scanned again.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size())
        s.replace(pos, from.size(), to);
    return s;
}

bool endsWith(const std::string& s, const std::string& suffix) {
    // The size check comes first so the subtraction cannot wrap for a string shorter than the
    // suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Older versions shipped their sounds as ".wav"; the names now point at the ".mp3" files.
void migrateSoundNames(Dictionary& d) {
    // Runs on every load; a name already ending in ".mp3" is unchanged, so repeating it is
    // harmless. "alarm.wav" becomes "alarm.mp3".
    for (const char* key :
         {kSettingSeismometerAlarmSound, kSettingMetronomeSoundFirstBeat, kSettingMetronomeSoundMainBeat,
          kSettingMetronomeSoundSubBeat, kSettingTeslameterAlertSound}) {
        const Value& v = d[key];
        // A value of another kind in a hand-edited or damaged file is left alone.
        if (v.kind() != Value::Kind::String)
            continue;
        std::string name = v.stringValue();
        if (endsWith(name, ".wav"))
            d.set(key, Value(replaceAll(name, ".wav", ".mp3")));
    }
}

// A settings file that is there but cannot be used is moved aside before anything can replace it.
void setAsideUnreadableFile(const std::string& path, const foundation::ReadFailure& failure) {
    // moveAside yields the new path on success; on failure it fills error, which goes into the
    // log.
    const double now = foundation::RunLoop::main().clock().wallTime();
    std::string error;
    const std::string what = "the settings file " + path + " " + failure.reason;
    if (auto moved = foundation::moveAside(path, now, error)) {
        foundation::logError(what + "; it was moved to " + *moved +
                             " and the settings start from their defaults");
        return;
    }
    // Read by saveSettings, which then refuses to write, and reset by the next loadSettingsStore.
    gFileKeptUnread = true;
    foundation::logError(what + " and cannot be moved aside (" + error +
                         "); the settings start from their defaults and are not saved over it");
}

} // namespace

// Can be called again: the flag is reset first, so a later load that succeeds lets saving resume.
std::shared_ptr<Dictionary> loadSettingsStore() {
    const std::string path = settingsFilePath();
    foundation::ReadFailure failure;
    gFileKeptUnread = false;
    auto loaded = foundation::readDictionaryFile(path, &failure);
    // A missing file is the normal first launch and is not logged; any other failure sets the file
    // aside before any save could overwrite it.
    if (!loaded && failure.kind != foundation::ReadFailure::Kind::Missing)
        setAsideUnreadableFile(path, failure);
    std::shared_ptr<Dictionary> settings;
    if (loaded) {
        settings = std::make_shared<Dictionary>(std::move(*loaded));
        // The only key filled in for an existing file, with the same value as its default.
        if (!settings->contains(kSettingBarometerUnit))
            settings->set(kSettingBarometerUnit, Value(1));
        migrateSoundNames(*settings);
    } else {
        settings = std::make_shared<Dictionary>(registeredSettingsDefaults());
    }
    // The seismometer's alarm is off after every launch.
    settings->set(kSettingSeismometerAlarmEnable, Value(false));
    // Refreshes the timer globals from this dictionary before it is published, so they match
    // gSettings from the start.
    readTimerSettings(*settings);
    gSettings = settings;
    return settings;
}

bool saveSettings() {
    // With no dictionary, or with an unreadable file kept in place, nothing is written and false
    // is returned.
    if (!gSettings || gFileKeptUnread)
        return false;
    std::string path = settingsFilePath();
    // The timers' own dictionaries live beside the settings while the application runs.
    writeTimerSettings(*gSettings);
    bool ok = foundation::writePropertyList(path, Value(*gSettings));
    // The log is skipped while gSaveFailureLogged is still set from an earlier failure.
    if (!ok && !gSaveFailureLogged)
        foundation::logError("could not save the settings to " + path + "; they are kept in memory");
    // One line per run of failures, not one per save.
    gSaveFailureLogged = !ok;
    return ok;
}
