/*
 * Implements the row data of SettingsRow.h. The builders fill one kind's fields on a default row,
 * the modifiers copy a row with one field changed, and the read side resolves a row's key,
 * dictionary and choice text from the picker tables of PickerType.h. Rows are plain values:
 * nothing here writes a setting, SettingsRowPage does that through dictionary().
 */
#include "settings/SettingsRow.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "settings/PickerType.h"
#include "common/CommonFunctions.h"
#include "common/NotificationNames.h"
#include "common/SettingsKeys.h"

using foundation::localizedString;

double SliderSpec::stopFor(double position) const {
    if (stopsPerUnit <= 0)
        return position;
    return std::round(position * stopsPerUnit) / stopsPerUnit;
}

// --- modifiers --------------------------------------------------------------------------------------

namespace {

// Copies the row and sets one member through a member pointer, so each modifier leaves the
// original unchanged and modifiers can be chained in a table of rows.
template <class Member, class Value>
SettingsRow with(const SettingsRow& row, Member SettingsRow::*member, Value value) {
    SettingsRow changed = row;
    changed.*member = std::move(value);
    return changed;
}

} // namespace

SettingsRow SettingsRow::notifying(const char* name) const {
    return with(*this, &SettingsRow::notification, name);
}

SettingsRow SettingsRow::thenRun(std::function<void()> hook) const {
    return with(*this, &SettingsRow::then, std::move(hook));
}

SettingsRow SettingsRow::reloadingPage() const {
    return with(*this, &SettingsRow::reloadsPage, true);
}

SettingsRow SettingsRow::inStore(std::function<foundation::Dictionary*()> dictionary) const {
    return with(*this, &SettingsRow::store, std::move(dictionary));
}

SettingsRow SettingsRow::at(int cellPosition) const {
    return with(*this, &SettingsRow::position, std::optional<int>(cellPosition));
}

SettingsRow SettingsRow::withHeight(double rowHeight) const {
    return with(*this, &SettingsRow::height, std::optional<double>(rowHeight));
}

SettingsRow SettingsRow::showing(std::function<std::string()> text) const {
    return with(*this, &SettingsRow::detail, std::move(text));
}

// --- what a row is bound to -------------------------------------------------------------------------

std::string SettingsRow::key() const {
    // Link, Version, Spacer and Custom rows give an empty key, so a key lookup on the page never
    // finds them.
    switch (kind) {
    case Kind::Toggle:
        return flag.key;
    case Kind::Slider:
        return std::visit([](const auto& setting) { return std::string(setting.key); }, slider.setting);
    case Kind::Choice:
        return pickerSettingKey(pickerType);
    default:
        return {};
    }
}

// An explicit store wins. A timer choice row goes to the selected timer's dictionary, which can be
// null when no timer is selected.
foundation::Dictionary* SettingsRow::dictionary() const {
    if (store)
        return store();
    // The picker keeps a timer's choices in that timer's dictionary; the row reads them there.
    if (kind == Kind::Choice && isTimerPickerType(pickerType))
        return selectedTimerSettings();
    return gSettings.get();
}

// Sound rows read the stored file name and title it through pickerSoundTitle as
// PickerTimerAlarmSound whatever the row's own type, so every word is capitalised even for
// metronome sounds. Number rows read the stored int with no bound (INT_MIN to INT_MAX, default 0),
// map it to a row and clamp it into the list: for a type that stores its row, a stored 9 in a
// three-title list shows the third title and -1 shows the first.
std::string SettingsRow::choiceText() const {
    const std::string settingKey = pickerSettingKey(pickerType);
    const foundation::Dictionary* values = dictionary();
    if (isSoundPickerType(pickerType)) {
        // The rows show a sound's name with every word capitalised, as the alarm lists do ("No Sound").
        return pickerSoundTitle(PickerTimerAlarmSound,
                                settingValue(StringSetting{settingKey.c_str()}, values));
    }
    const std::vector<std::string> titles = pickerOptionTitles(pickerType);
    // A type with no fixed titles shows nothing; without this, the clamp's upper bound would be
    // -1.
    if (titles.empty())
        return {};
    const int stored = settingValue(IntSetting{settingKey.c_str(), INT_MIN, INT_MAX, 0}, values);
    const int row = std::clamp(pickerRowForStoredValue(pickerType, stored), 0, int(titles.size()) - 1);
    return titles[std::size_t(row)];
}

// --- builders ---------------------------------------------------------------------------------------

SettingsSection settingsSection(const char* titleKey, std::vector<SettingsRow> rows) {
    SettingsSection section;
    // A null or empty key gives an untitled section instead of a lookup.
    section.title = titleKey && *titleKey ? localizedString(titleKey) : std::string();
    section.rows = std::move(rows);
    return section;
}

SettingsRow toggleRow(const char* titleKey, BoolSetting setting) {
    SettingsRow row;
    row.kind = SettingsRow::Kind::Toggle;
    row.title = localizedString(titleKey);
    row.flag = setting;
    return row;
}

SettingsRow sliderRow(SliderSpec spec) {
    SettingsRow row;
    row.kind = SettingsRow::Kind::Slider;
    row.slider = std::move(spec);
    return row;
}

SettingsRow choiceRow(const char* titleKey, int pickerType, const char* pickerTitleKey) {
    SettingsRow row;
    row.kind = SettingsRow::Kind::Choice;
    row.title = localizedString(titleKey);
    row.pickerType = pickerType;
    // Kept as a key; the page localises it when it asks for the picker.
    row.pickerTitle = pickerTitleKey;
    return row;
}

SettingsRow linkRow(std::string title, std::function<std::string()> detail, std::function<void()> action) {
    SettingsRow row;
    row.kind = SettingsRow::Kind::Link;
    row.title = std::move(title);
    row.detail = std::move(detail);
    row.action = std::move(action);
    return row;
}

SettingsRow versionRow() {
    SettingsRow row;
    row.kind = SettingsRow::Kind::Version;
    row.title = localizedString("Version");
    // Called on each showing of the row.
    row.detail = [] { return versionString(); };
    return row;
}

SettingsRow spacerRow(double rowHeight) {
    SettingsRow row;
    row.kind = SettingsRow::Kind::Spacer;
    // Sets the optional height, so the page uses it instead of its default row height.
    row.height = rowHeight;
    return row;
}

SettingsRow customRow(std::function<void(UITableViewCellCustom& cell, bool isNew)> configure) {
    SettingsRow row;
    row.kind = SettingsRow::Kind::Custom;
    row.configure = std::move(configure);
    return row;
}

SettingsRow interfaceSoundsRow() {
    return toggleRow("Enable", {kGeneralSoundEnable});
}

SettingsRow helpRow() {
    // The page runs the hook only after the switch has stored its value, so the value read here is
    // the one just chosen.
    return toggleRow("Show Tooltip", {kGeneralShowHelp}).thenRun([] {
        foundation::NotificationCenter::defaultCenter().post(
            settingValue(BoolSetting{kGeneralShowHelp}) ? kNotifyShowHelp : kNotifyHideHelp);
    });
}

// The format pointer is captured, not copied as text, so the string must outlive the returned
// function; it must take exactly one double. Output past 63 characters is cut off by snprintf.
std::function<std::string(double)> sliderTitleFormat(const char* format) {
    return [format](double value) {
        char text[64];
        std::snprintf(text, sizeof text, format, value);
        return std::string(text);
    };
}
