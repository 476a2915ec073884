#pragma once
// The sound-level meter's settings page, the first page of the settings screen: the update rate and
// the calibration of the meter, the interface sounds, the help tooltips and the version.

#include <memory>
#include <string>

#include "settings/UIView_Settings.h"

namespace ui {
class Control;
}
class UICustomSlider;
class UICustomSwitch;

class DecibelSettingsView : public UIView_Settings {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void initSubviews() override;

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    std::string sectionTitle(int section) const override;
    double tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    double tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      ui::IndexPath indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

    void onSensitivityFactorChanged(ui::Control& sender);
    void onCalibrationFactorChanged(ui::Control& sender);
    void toogleSound(ui::Control& sender);
    void toogleHelp(ui::Control& sender);

    // The rate the slider shows for the stored interval: the rate the engine runs at (its interval
    // held within range), in whole hertz.
    static double sliderValueForStoredInterval();
    // The titles of the slider rows.
    static std::string updateRateTitle(double hertz);
    static std::string calibrationTitle(double decibels);
    // The calibration in the tenths of a decibel that the page offers.
    static double calibrationStep(double value);

    std::shared_ptr<UICustomSlider> sensitivitySlider() const { return mSensitivityCtrl.lock(); }
    std::shared_ptr<UICustomSlider> calibrationSlider() const { return mCalibrationCtrl.lock(); }
    std::shared_ptr<UICustomSwitch> soundSwitch() const { return mSoundToogle.lock(); }
    std::shared_ptr<UICustomSwitch> helpSwitch() const { return mHelpToogle.lock(); }

    // The tag of a slider row's title label.
    static constexpr int kSliderTitleTag = 1234;

private:
    std::shared_ptr<ui::TableViewCell> sliderCell(ui::IndexPath indexPath);
    void showSliderTitle(int section, const std::string& title);

    // Owned by their rows.
    std::weak_ptr<UICustomSlider> mSensitivityCtrl;
    std::weak_ptr<UICustomSlider> mCalibrationCtrl;
    std::weak_ptr<UICustomSwitch> mSoundToogle;
    std::weak_ptr<UICustomSwitch> mHelpToogle;
};
