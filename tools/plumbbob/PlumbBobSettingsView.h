#pragma once
// The plumb bob's settings page: the unit, the sensitivity (the lean at which the spot reaches the
// rim, 15° to 90°, more sensitive to the right) and the reset of the calibration after a confirmation.

#include <string>
#include <vector>

#include "common/CustomAlertView.h"
#include "settings/SettingsRowPage.h"

class PlumbBobSettingsView : public SettingsRowPage, public CustomAlertViewDelegate {
public:
    std::vector<SettingsSection> sections() override;

    static double sliderValueForSensitivity(double sensitivity);

    void onResetCalibration();
    void alertView(CustomAlertView& alert, int buttonIndex) override;
    // Writes the default calibration and tells an open plumb bob; false (and nothing posted) when the
    // file could not be written.
    static bool resetCalibration();
    const std::shared_ptr<CustomAlertView>& confirmation() const { return mConfirmation; }

private:
    std::shared_ptr<CustomAlertView> mConfirmation;
};
