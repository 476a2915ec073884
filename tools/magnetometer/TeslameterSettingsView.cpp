/*
 * Builds the magnetometer's settings page from sections of rows and handles the threshold text
 * field. The rate slider shows whole hertz but stores seconds between readings. The threshold is
 * stored in microtesla and converted to and from the unit chosen for display. The level and sound
 * rows exist only while the alert is enabled, and the toggle reloads the page to add or remove
 * them. Ending an edit stores the clamped threshold, rewrites the field from the stored value and
 * posts a settings-changed notification.
 */
#include "tools/magnetometer/TeslameterSettingsView.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/CommonFunctions.h"
#include "common/Dimens.h"
#include "common/NotificationNames.h"
#include "common/UICustomTextField.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "settings/PickerType.h"
#include "settings/SettingsPageRegistry.h"
#include "settings/UITableViewCellCustom.h"

namespace {

// Registers a factory under the page's name, so the settings screen can create this page from a
// frame.
const SettingsPageRegistration pageRegistration("TeslameterSettingsView", [](const graphics::Rect& frame) {
    return std::static_pointer_cast<ui::View>(ui::View::create<TeslameterSettingsView>(frame));
});

constexpr std::size_t kThresholdLength = 32;
constexpr double kLowestMicrotesla = 30;
// These are the limits for typed values; the stored setting itself accepts up to 99999.9 µT.
constexpr double kHighestMicrotesla = 99999;
constexpr double kLowestMilligauss = 300;
constexpr double kHighestMilligauss = 999999;

} // namespace

double TeslameterSettingsView::thresholdFromText(const std::string& text, TeslameterUnit unit) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // Leading blanks and a plus sign are skipped because from_chars accepts neither.
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    if (begin < end && *begin == '+')
        ++begin;
    double value = 0;
    // from_chars reads the C locale's notation, so "1.5" means the same on every desktop.
    const auto result = std::from_chars(begin, end, value, std::chars_format::fixed);
    // Unreadable text becomes 0, which the clamp below raises to the lowest level. Characters
    // after a valid number are ignored, since result.ptr is never checked.
    if (result.ec != std::errc() || !std::isfinite(value))
        value = 0;
    if (unit == TeslameterUnitMilligauss)
        return std::min(std::max(value, kLowestMilligauss), kHighestMilligauss) / 10;
    return std::min(std::max(value, kLowestMicrotesla), kHighestMicrotesla);
}

std::string TeslameterSettingsView::thresholdText(double microtesla, TeslameterUnit unit) {
    char text[32];
    // Rounded to a whole number in the unit: 150.4 µT shows as "150", or as "1504" in mG.
    std::snprintf(text, sizeof text, "%.0f", microtesla * teslameterUnitFactor(unit));
    return text;
}

double TeslameterSettingsView::sliderValueForInterval(double seconds) {
    // An interval of 0.2 s gives 5 Hz; an off-step interval such as 0.3 s rounds to 3 Hz.
    return std::round(1.0 / seconds);
}

std::vector<SettingsSection> TeslameterSettingsView::sections() {
    SettingsSection spacer{{}, {spacerRow(1)}, gIsIpad ? 20 : 10, 1, nullptr};

    SliderSpec rate;
    rate.setting = kTeslameterInterval;
    // The slider runs in hertz: the longest interval, 0.5 s, gives 2 Hz, and the shortest, 0.1 s,
    // gives 10 Hz.
    rate.minimum = 1 / kTeslameterInterval.highest;
    rate.maximum = 1 / kTeslameterInterval.lowest;
    rate.shownFromStored = sliderValueForInterval;
    // The value is stored back as seconds, for example 4 Hz becomes 0.25 s.
    rate.storedFromShown = [](double hertz) { return 1 / hertz; };
    // Whole hertz only: the rate on the title is the rate the tool uses.
    rate.stopsPerUnit = 1;
    rate.title = sliderTitleFormat("%.f Hz");

    std::vector<SettingsRow> alert{
        toggleRow("Enable", kTeslameterAlertEnable).notifying(kNotifyUpdateSettingsChanged).reloadingPage()};
    if (settingValue(kTeslameterAlertEnable)) {
        // The row's closure holds the page only weakly, so it does not keep the page alive and
        // does nothing once the page is gone.
        std::weak_ptr<TeslameterSettingsView> weakSelf =
            std::static_pointer_cast<TeslameterSettingsView>(shared_from_this());
        alert.push_back(customRow([weakSelf](UITableViewCellCustom& cell, bool isNew) {
            if (auto page = weakSelf.lock())
                page->configureLevelRow(cell, isNew);
        }));
        alert.push_back(choiceRow("Sound", PickerTeslameterAlertSound, "Alert Sound"));
    }
    return {
        spacer,
        settingsSection("Unit Display", {choiceRow("Unit", PickerTeslameterUnit, "Unit")}),
        settingsSection("Update Frequency", {sliderRow(rate).notifying(kNotifyTeslameterSensitivityChanged)}),
        settingsSection("Alert Threshold", alert),
    };
}

void TeslameterSettingsView::configureLevelRow(UITableViewCellCustom& cell, bool isNew) {
    const TeslameterUnit unit = teslameterUnit();
    auto field = mThresholdEditor.lock();
    // A new cell, or an editor that no longer exists, gets a fresh text field; a reused cell keeps
    // the field it already has.
    if (isNew || !field) {
        // The row height is taken from the first row and truncated to whole points.
        const double rowHeight = int(getRowHeightWithIndexPath({0, 0}));
        const double width =
            mSettingsTable->bounds().width() - dimensInt("SLIDER_ROW_WITH_LEFT_LABEL_RIGHT_MARGIN");
        // The width is held at 0 or more, even when the table is narrower than the margin.
        field = ui::View::create<UICustomTextField>({0, 0, std::max(0.0, width), rowHeight});
        field->setBackgroundColor(graphics::Color::clear());
        field->setTextColor(graphics::Color::fromHex("99c0ff"));
        field->setTextAlignment(graphics::TextAlignment::Right);
        field->setFont(graphics::Font::systemFont(dimensInt("TABLEVIEWCELL_FONT_SIZE")));
        field->setMaximumLength(kThresholdLength);
        // The page itself receives the field's editing callbacks.
        field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(
            std::static_pointer_cast<TeslameterSettingsView>(shared_from_this())));
        cell.contentView()->addSubview(field);
        mThresholdEditor = field;
    }
    cell.textLabel()->setText(unit == TeslameterUnitMilligauss ? "Level (mG)" : "Level (\u00b5T)");
    // The text is left alone while the user is typing, so a reload does not overwrite unfinished
    // input.
    if (!field->isEditing())
        field->setText(thresholdText(settingValue(kTeslameterAlertThreshold), unit));
}

void TeslameterSettingsView::textFieldDidBeginEditing(ui::TextField&) {}

void TeslameterSettingsView::textFieldDidEndEditing(ui::TextField& field) {
    const TeslameterUnit unit = teslameterUnit();
    const double threshold = thresholdFromText(field.text(), unit);
    setSettingValue(kTeslameterAlertThreshold, threshold);
    // The field is rewritten from the value read back from the store, not from the parsed value,
    // so it shows what the store kept.
    field.setText(thresholdText(settingValue(kTeslameterAlertThreshold), unit));
    foundation::NotificationCenter::defaultCenter().post(kNotifyUpdateSettingsChanged);
}

bool TeslameterSettingsView::textFieldShouldReturn(ui::TextField& field) {
    // Return ends the field's editing.
    field.resignFirstResponder();
    return true;
}
