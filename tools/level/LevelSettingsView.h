#pragma once
// The settings pages of the spirit level and the surface level: the unit, the sensitivity (one slider
// that sets both the tilt at which the bubble reaches the end of its travel and the smoothing), the
// reset of the calibration after a confirmation, and the skin.

#include <string>
#include <vector>

#include "common/CustomAlertView.h"
#include "settings/SettingsRowPage.h"
#include "tools/level/LevelSettings.h"

class LevelSettingsView : public SettingsRowPage, public CustomAlertViewDelegate {
public:
    std::vector<SettingsSection> sections() override;

    // The slider runs against the stored sensitivity: 3° at its right end, 90° at its left.
    static double sliderValueForSensitivity(double sensitivity);
    static double sensitivityForSliderValue(double value);
    // The smoothing that goes with a sensitivity: 0.02 at 3°, 0.31 at 90°.
    static double filteringFactorForSensitivity(double sensitivity);

    void onResetCalibration();
    void alertView(CustomAlertView& alert, int buttonIndex) override;
    virtual void resetCalibration() = 0;
    const std::shared_ptr<CustomAlertView>& confirmation() const { return mConfirmation; }

protected:
    virtual const LevelSettingKeys& keys() const = 0;
    virtual int unitPicker() const = 0;
    virtual int skinPicker() const = 0;
    // After the sensitivity moved from one value to another.
    virtual void sensitivityChanged(double, double) {}

private:
    double mSensitivity = kLevelMostSensitivity;
    std::shared_ptr<CustomAlertView> mConfirmation;
};

class SpiritLevelSettingsView : public LevelSettingsView {
public:
    void resetCalibration() override;

protected:
    const LevelSettingKeys& keys() const override { return kSpiritLevelSettings; }
    int unitPicker() const override;
    int skinPicker() const override;
};

class SurfaceLevelSettingsView : public LevelSettingsView {
public:
    void resetCalibration() override;

protected:
    const LevelSettingKeys& keys() const override { return kSurfaceLevelSettings; }
    int unitPicker() const override;
    int skinPicker() const override;
    // The bubble's point offsets follow its scale.
    void sensitivityChanged(double from, double to) override;
};
