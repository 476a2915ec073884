/*
 * Builds the plumb bob's settings page and carries out its calibration reset. sections() describes
 * the rows, and the reset link opens a confirmation through onResetCalibration. The alert's answer
 * comes back in alertView. Only button 0 writes the default calibration, and only a successful
 * write posts the notification that an open plumb bob reloads on.
 */
#include "tools/plumbbob/PlumbBobSettingsView.h"

#include "common/Dimens.h"
#include "common/LevelReadout.h"
#include "common/NotificationNames.h"
#include "common/SoundEffects.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "settings/PickerType.h"
#include "settings/SettingsPageRegistry.h"
#include "tools/plumbbob/PlumbBobCalibration.h"
#include "tools/plumbbob/PlumbBobNotifications.h"
#include "tools/plumbbob/PlumbBobSettings.h"

namespace {

// Runs at static initialisation, so the page can be created by name before any lookup.
const SettingsPageRegistration pageRegistration("PlumbBobSettingsView", [](const graphics::Rect& frame) {
    return std::static_pointer_cast<ui::View>(ui::View::create<PlumbBobSettingsView>(frame));
});

} // namespace

// Mirrors a value within the setting's range. With 15° and 90° as the ends, a stored 15° shows at
// 90°, the slider's right end. Applying it twice gives the value back, which is why one function
// serves both directions.
double PlumbBobSettingsView::sliderValueForSensitivity(double sensitivity) {
    return kPlumbBobSensitivity.highest + kPlumbBobSensitivity.lowest - sensitivity;
}

std::vector<SettingsSection> PlumbBobSettingsView::sections() {
    // 20 points of space on iPad, 10 elsewhere.
    SettingsSection spacer{{}, {spacerRow(1)}, gIsIpad ? 20 : 10, 1, nullptr};
    SliderSpec slider;
    slider.setting = kPlumbBobSensitivity;
    slider.minimum = kPlumbBobSensitivity.lowest;
    slider.maximum = kPlumbBobSensitivity.highest;
    // The slider runs against the stored angle: the same mapping both ways.
    slider.shownFromStored = sliderValueForSensitivity;
    slider.storedFromShown = sliderValueForSensitivity;
    slider.layout = SliderLayout::WithIcons;
    // The link holds only a weak reference, so the page's own row never keeps the page alive; a
    // tap after it has gone does nothing.
    std::weak_ptr<PlumbBobSettingsView> weak =
        std::static_pointer_cast<PlumbBobSettingsView>(shared_from_this());
    auto reset = [weak] {
        if (auto self = weak.lock())
            self->onResetCalibration();
    };
    return {
        spacer,
        settingsSection("Unit Display", {choiceRow("Unit", PickerPlumbBobUnit, "Unit")}),
        settingsSection("Sensitivity", {sliderRow(slider).notifying(kNotifyUpdateSettingsChanged)}),
        settingsSection("Calibration",
                        {linkRow(foundation::localizedString("Reset to Default"), nullptr, reset)}),
    };
}

void PlumbBobSettingsView::onResetCalibration() {
    // Kept in mConfirmation so the alert stays alive until it answers.
    mConfirmation = LevelReadout::confirmCalibrationReset(
        std::static_pointer_cast<PlumbBobSettingsView>(shared_from_this()));
}

void PlumbBobSettingsView::alertView(CustomAlertView&, int buttonIndex) {
    if (interfaceSoundsWanted())
        playClickSound(1.0f);
    mConfirmation.reset();
    if (buttonIndex == 0)
        resetCalibration();
}

bool PlumbBobSettingsView::resetCalibration() {
    if (!savePlumbBobCalibration(plumbBobCalibrationPath(), PlumbBobCalibration::defaults())) {
        foundation::logError("The plumb bob's calibration could not be reset in " +
                             plumbBobCalibrationPath());
        return false;
    }
    foundation::NotificationCenter::defaultCenter().post(kNotifyResetPlumbBobCalibration);
    return true;
}
