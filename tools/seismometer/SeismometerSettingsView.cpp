/*
 * Registers the seismometer's settings page by name, with a factory that builds it from a frame,
 * and lays out its rows. The rate slider's ends come from the setting's own bounds.
 */
#include "tools/seismometer/SeismometerSettingsView.h"

#include "common/NotificationNames.h"
#include "settings/PickerType.h"
#include "settings/SettingsPageRegistry.h"
#include "tools/seismometer/SeismometerSettings.h"

namespace {

// A namespace-scope object, so the registration is made during this file's static initialization;
// the factory hands back the page as a plain view.
const SettingsPageRegistration pageRegistration("SeismometerSettingsView", [](const graphics::Rect& frame) {
    return std::static_pointer_cast<ui::View>(ui::View::create<SeismometerSettingsView>(frame));
});

} // namespace

std::vector<SettingsSection> SeismometerSettingsView::sections() {
    SliderSpec rate;
    rate.setting = kSeismometerFrequency;
    // Taking the ends from the setting keeps the slider to the range that reads are held to, 20 to
    // 100.
    rate.minimum = kSeismometerFrequency.lowest;
    rate.maximum = kSeismometerFrequency.highest;
    rate.layout = SliderLayout::WithIcons;

    return {
        settingsSection("Graph", {choiceRow("Scale", PickerSeismometerScaleType, "Graph Scale")}),
        // The screen takes the new rate at once.
        settingsSection("Update Frequency", {sliderRow(rate).notifying(kNotifyUpdateSettingsChanged)}),
        settingsSection("Alert", {choiceRow("Sensitivity", PickerSeismometerAlarmLevel, "Alarm Level"),
                                  choiceRow("Sound", PickerSeismometerAlarmSound, "Alarm Sound")}),
        settingsSection("Timeline", {toggleRow("Show", kSeismometerTimelineEnable)}),
    };
}
