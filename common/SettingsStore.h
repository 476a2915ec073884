#pragma once
// The one settings dictionary of every tool and of the shell, and its file in the documents folder.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

// Exists from start-up to the release of the application delegate.
extern std::shared_ptr<foundation::Dictionary> gSettings;

// Whether gSettings has changed (another dictionary, or a write to it) since a tool last read the
// values it works out from it on every step of a drag or every sensor sample.
class SettingsWatch {
public:
    bool unchanged() const {
        return gSettings && gSettings.get() == mStore && gSettings->revision() == mRevision;
    }
    // The values were read from gSettings as it is now.
    void seen() {
        mStore = gSettings.get();
        mRevision = gSettings ? gSettings->revision() : 0;
    }
    // A write of the tool's own that the values do not depend on: values kept before stay kept.
    template <typename Write> void writeKeeping(Write&& write) {
        const bool kept = unchanged();
        write();
        if (kept)
            seen();
    }

private:
    const foundation::Dictionary* mStore = nullptr;
    std::uint64_t mRevision = 0;
};

// "settings_1.3.0.dat" in the documents folder.
std::string settingsFilePath();
// The registered defaults of a new settings file.
foundation::Dictionary registeredSettingsDefaults();
// Loads the file, or builds the defaults when there is none (nothing is written), and applies the
// changes every launch makes. Returns the new dictionary, also kept in gSettings.
std::shared_ptr<foundation::Dictionary> loadSettingsStore();
// Writes gSettings to its file, atomically; does nothing without a dictionary. Returns whether the
// file was written (callers may ignore it: a failed write keeps the old file and is logged).
bool saveSettings();

// Up to ten countdown timers, each with its own settings dictionary (kSettingTimerName, ...).
inline constexpr int kTimerSettingsCount = 10;
extern std::array<foundation::Dictionary, kTimerSettingsCount> gTimerSettings;
// How many of those timers the timers screen shows (0 to 10). Both are kept in the settings file:
// the count under kSettingTimerCount, the dictionaries as an array under kSettingTimerCellSettings;
// loadSettingsStore reads them back (an unreadable entry gives an empty dictionary, a count outside
// 0 to 10 is clamped) and saveSettings writes them once they differ from the defaults (five timers,
// each with no settings of its own, so that every key falls back as the timers' pages say).
inline constexpr int kDefaultTimerCount = 5;
extern int gTimerCount;
// The timer whose settings page is open; -1 when none.
extern int gSelectedTimerIndex;
// The settings of the selected timer, or null when the index is outside 0 to 9.
foundation::Dictionary* selectedTimerSettings();
// The settings of timer i, or null outside 0 to gTimerCount - 1.
foundation::Dictionary* timerSettings(int index);
// Takes the timers' count and dictionaries from a settings dictionary / puts them into one.
void readTimerSettings(const foundation::Dictionary& settings);
void writeTimerSettings(foundation::Dictionary& settings);
