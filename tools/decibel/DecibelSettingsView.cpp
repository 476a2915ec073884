#include "tools/decibel/DecibelSettingsView.h"

#include <cmath>

#include "settings/SettingsPageRegistry.h"
#include "common/Dimens.h"
#include "tools/decibel/DecibelNotifications.h"
#include "tools/decibel/DecibelSettings.h"

namespace {

const SettingsPageRegistration settingsPage("DecibelSettingsView", [](const graphics::Rect& frame) {
    return std::static_pointer_cast<ui::View>(ui::View::create<DecibelSettingsView>(frame));
});

// The calibration moves in the tenths of a decibel its title shows: the offset shown is the offset
// added.
constexpr double kCalibrationStopsPerDecibel = 10;

} // namespace

double DecibelSettingsView::sliderValueForInterval(double seconds) {
    return std::round(1.0 / seconds);
}

std::string DecibelSettingsView::updateRateTitle(double hertz) {
    return sliderTitleFormat("%.f Hz")(hertz);
}

std::string DecibelSettingsView::calibrationTitle(double decibels) {
    // -0.04 shows as 0.0 dB, not -0.0 dB.
    const double shown = std::round(decibels * kCalibrationStopsPerDecibel) / kCalibrationStopsPerDecibel;
    return sliderTitleFormat("%.1f dB")(shown == 0 ? 0.0 : shown);
}

std::vector<SettingsSection> DecibelSettingsView::sections() {
    // A sliver above the first title, as the other pages have over theirs.
    SettingsSection spacer{{}, {spacerRow(1)}, gIsIpad ? 20 : 10, 1, nullptr};

    SliderSpec rate;
    rate.setting = kDecibelUpdateInterval;
    rate.minimum = 1 / kDecibelUpdateInterval.highest;
    rate.maximum = 1 / kDecibelUpdateInterval.lowest;
    // The slider stops at whole hertz, so the rate on the title is the rate the meter will use.
    rate.shownFromStored = sliderValueForInterval;
    rate.storedFromShown = [](double hertz) { return 1 / hertz; };
    rate.stopsPerUnit = 1;
    rate.title = updateRateTitle;

    SliderSpec calibration;
    calibration.setting = kDecibelCalibration;
    calibration.minimum = kDecibelCalibration.lowest;
    calibration.maximum = kDecibelCalibration.highest;
    calibration.stopsPerUnit = kCalibrationStopsPerDecibel;
    calibration.title = calibrationTitle;

    return {
        spacer,
        settingsSection("Update Frequency", {sliderRow(rate).notifying(kNotifyDecibelSensitivityChanged)}),
        // The level engine takes the new calibration at once.
        settingsSection("Calibration", {sliderRow(calibration).notifying(kNotifyDecibelCalibrationChanged)}),
        settingsSection("Sound FX", {interfaceSoundsRow()}),
        settingsSection("Help", {helpRow()}),
        settingsSection("About", {versionRow()}),
    };
}
