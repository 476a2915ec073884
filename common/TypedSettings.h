#pragma once
// Typed settings: a key with its kind, and for numbers the range the application uses and the value a
// damaged entry falls back to. Tools, their settings pages and the shell read and write the settings
// dictionary through these, so that the range a page offers and the range a tool accepts are one
// declaration.
//
// The settings file is outside input. A missing entry, or one that is no number (a container, a date,
// NaN), reads as the fallback; a number reads as itself held within the range, and a string as the
// number it starts with (0 without one), held likewise. Writing holds the value within the range too. Without
// a dictionary (before the settings are loaded, or a timer's page with no timer) reads give the fallback and
// writes do nothing.

#include <string>

#include "platform/foundation/Value.h"
#include "common/SettingsStore.h"

struct BoolSetting {
    const char* key;
    bool fallback = false;
};

struct IntSetting {
    const char* key;
    int lowest;
    int highest;
    int fallback;
};

// Kept as 32-bit floats in the file, as every real of the settings is.
struct FloatSetting {
    const char* key;
    double lowest;
    double highest;
    double fallback;
};

struct StringSetting {
    const char* key;
    const char* fallback = "";
};

bool settingValue(const BoolSetting& setting, const foundation::Dictionary* store = gSettings.get());
int settingValue(const IntSetting& setting, const foundation::Dictionary* store = gSettings.get());
double settingValue(const FloatSetting& setting, const foundation::Dictionary* store = gSettings.get());
std::string settingValue(const StringSetting& setting, const foundation::Dictionary* store = gSettings.get());

void setSettingValue(const BoolSetting& setting, bool value, foundation::Dictionary* store = gSettings.get());
void setSettingValue(const IntSetting& setting, int value, foundation::Dictionary* store = gSettings.get());
void setSettingValue(const FloatSetting& setting, double value,
                     foundation::Dictionary* store = gSettings.get());
void setSettingValue(const StringSetting& setting, const std::string& value,
                     foundation::Dictionary* store = gSettings.get());
