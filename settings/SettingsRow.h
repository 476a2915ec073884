#pragma once
// The rows of a settings page as data. A page (SettingsRowPage) is a list of sections, each a title
// and rows; a row is bound to a typed setting and says how it shows and changes it:
//
//   toggleRow   a switch showing a boolean setting; the user's flip stores it.
//   sliderRow   a slider over a range, showing a number setting through an optional mapping (the
//               meter's rate in hertz over an interval in seconds), stopping at steps, with its value
//               written on the row by a format; moving it stores the value.
//   choiceRow   a row that opens the shared option picker (PickerView) for a PickerType, showing the
//               chosen option, or for the sound lists the chosen sound, on its right.
//   linkRow     a row with an arrow that does something when chosen (opens a timer's page).
//   versionRow  "Version" and the application's version.
//   spacerRow   an empty sliver of a row, for a gap above the first section.
//   customRow   a row the page builds itself (a text box); the kit gives it its cell and place.
//
// After a change a row can post a notification, run a hook and have the page rebuild its rows (rows
// that come and go with a switch). Values are read and written through the typed settings, so every
// stored value is held within its range; a row reads the settings unless it names another dictionary
// (one timer's own).
//
// Titles given to the builders are keys of the string table and are shown localised; a link row's
// title is shown as it is given.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/TypedSettings.h"

namespace ui {
class View;
}
class UITableViewCellCustom;

using NumberSetting = std::variant<FloatSetting, IntSetting>;

// Where a slider stands in its row.
enum class SliderLayout {
    // After the row's title, from SLIDER_ROW_WITH_LEFT_LABEL_LEFT_MARGIN to the right margin.
    BesideTitle,
    // After a short number: from half that margin.
    BesideNumber,
    // Across the row, SLIDER_ROW_WITH_ICONS_HMARGIN in from each end, with its end icons and no title.
    WithIcons,
};

struct SliderSpec {
    NumberSetting setting = FloatSetting{"", 0, 0, 0};
    double minimum = 0;
    double maximum = 1;
    // The slider's value for a stored one, and back; empty: the same number.
    std::function<double(double)> shownFromStored;
    std::function<double(double)> storedFromShown;
    // The slider stops at multiples of 1 / stopsPerUnit (1: whole numbers, 10: tenths); 0: anywhere.
    double stopsPerUnit = 0;
    // The row's text for the slider's value; empty: the row has no text.
    std::function<std::string(double)> title;
    SliderLayout layout = SliderLayout::BesideTitle;

    // The value the slider stops at for a position (the position itself without stops).
    double stopFor(double position) const;
    double shown(double stored) const { return shownFromStored ? shownFromStored(stored) : stored; }
    double stored(double shown) const { return storedFromShown ? storedFromShown(shown) : shown; }
};

struct SettingsRow {
    enum class Kind { Toggle, Slider, Choice, Link, Version, Spacer, Custom };

    Kind kind = Kind::Custom;
    // As shown.
    std::string title;
    // The dictionary the row reads and writes; empty: the settings (or, for a timer's option lists,
    // the selected timer's dictionary).
    std::function<foundation::Dictionary*()> store;

    BoolSetting flag{""};
    SliderSpec slider;
    // The option list a choice row opens, and the title of the list's page (a key).
    int pickerType = -1;
    std::string pickerTitle;

    // The text on the right (choice, link, version); empty for a choice row: the option chosen.
    std::function<std::string()> detail;
    // A link row's action when chosen.
    std::function<void()> action;
    // After a toggle or slider stored its value: the hook runs, then the notification is posted.
    std::function<void()> then;
    const char* notification = nullptr;
    // The page builds its rows again after this row's change (rows that follow its value).
    bool reloadsPage = false;

    // The row's CellPosition when not its place in the section, and its height when not the page's.
    std::optional<int> position;
    std::optional<double> height;
    // A custom row's cell: made once (isNew) and brought up to date on every showing.
    std::function<void(UITableViewCellCustom& cell, bool isNew)> configure;

    // --- modifiers, for tables of rows ---------------------------------------------------------------
    SettingsRow notifying(const char* name) const;
    SettingsRow thenRun(std::function<void()> hook) const;
    SettingsRow reloadingPage() const;
    SettingsRow inStore(std::function<foundation::Dictionary*()> dictionary) const;
    SettingsRow at(int cellPosition) const;
    SettingsRow withHeight(double rowHeight) const;
    SettingsRow showing(std::function<std::string()> text) const;

    // Whether the row shows the selected background while touched (and clicks when chosen).
    bool isSelectable() const { return kind == Kind::Choice || kind == Kind::Link; }
    // The key the row is bound to; empty for rows bound to none.
    std::string key() const;
    foundation::Dictionary* dictionary() const;
    // What a choice row shows on its right for the stored value: the option's title (an option
    // outside the list shows the nearest one), or the chosen sound's name with every word capitalised.
    std::string choiceText() const;
};

struct SettingsSection {
    // As shown; empty for none.
    std::string title;
    std::vector<SettingsRow> rows;
    std::optional<double> headerHeight;
    std::optional<double> footerHeight;
    std::shared_ptr<ui::View> footer;
};

// --- builders ---------------------------------------------------------------------------------------
SettingsSection settingsSection(const char* titleKey, std::vector<SettingsRow> rows);
SettingsRow toggleRow(const char* titleKey, BoolSetting setting);
SettingsRow sliderRow(SliderSpec spec);
SettingsRow choiceRow(const char* titleKey, int pickerType, const char* pickerTitleKey);
SettingsRow linkRow(std::string title, std::function<std::string()> detail, std::function<void()> action);
SettingsRow versionRow();
SettingsRow spacerRow(double rowHeight);
SettingsRow customRow(std::function<void(UITableViewCellCustom& cell, bool isNew)> configure);

// The rows the general page and the meter's page share: "Enable" for the interface sounds, and "Show
// Tooltip", which also tells every tool screen to show or hide its help.
SettingsRow interfaceSoundsRow();
SettingsRow helpRow();

// A printf format of one double ("%.f Hz") as a slider's row text.
std::function<std::string(double)> sliderTitleFormat(const char* format);
