#include "tools/decibel/DecibelSettingsView.h"

#include <cmath>
#include <cstdio>

#include "platform/foundation/Localization.h"
#include "platform/ui/Label.h"
#include "settings/SettingsPageRegistry.h"
#include "settings/SettingsSwitchRow.h"
#include "settings/UITableViewCellCustom.h"
#include "common/CommonFunctions.h"
#include "common/Dimens.h"
#include "common/NotificationNames.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/UICustomSlider.h"
#include "common/UICustomSwitch.h"
#include "tools/decibel/DecibelNotifications.h"
#include "tools/decibel/DecibelSettings.h"

namespace {

enum Section {
    SectionSpacer,
    SectionUpdateRate,
    SectionCalibration,
    SectionSound,
    SectionHelp,
    SectionAbout
};
constexpr int kSectionCount = 6;

std::string format(const char* fmt, double value) {
    char text[64];
    std::snprintf(text, sizeof text, fmt, value);
    return text;
}

void post(const char* name) {
    foundation::NotificationCenter::defaultCenter().post(name);
}

const SettingsPageRegistration settingsPage("DecibelSettingsView", [](const graphics::Rect& frame) {
    return std::static_pointer_cast<ui::View>(ui::View::create<DecibelSettingsView>(frame));
});

} // namespace

double DecibelSettingsView::sliderValueForStoredInterval() {
    // The engine holds the stored interval within its range (a 0 or a stray number from the file
    // runs at the nearest rate it offers); the slider shows that rate.
    return std::round(1.0 / decibelUpdateInterval());
}

std::string DecibelSettingsView::updateRateTitle(double hertz) {
    return format("%.f Hz", hertz);
}

std::string DecibelSettingsView::calibrationTitle(double decibels) {
    // -0.04 shows as 0.0 dB, not -0.0 dB.
    const double shown = calibrationStep(decibels);
    return format("%.1f dB", shown == 0 ? 0.0 : shown);
}

void DecibelSettingsView::initWithFrame(const graphics::Rect& frame) {
    UIView_Settings::initWithFrame(frame);
    for (int i = 0; i < kSectionCount; ++i)
        sectionRows[i] = 1;
    refreshWhenPickerCloses();
    initSubviews();
}

void DecibelSettingsView::initSubviews() {
    UIView_Settings::initSubviews();
}

int DecibelSettingsView::numberOfSectionsInTableView(ui::TableView&) {
    return kSectionCount;
}

std::string DecibelSettingsView::sectionTitle(int section) const {
    switch (section) {
    case SectionUpdateRate:
        return foundation::localizedString("Update Frequency");
    case SectionCalibration:
        return foundation::localizedString("Calibration");
    case SectionSound:
        return foundation::localizedString("Sound FX");
    case SectionHelp:
        return foundation::localizedString("Help");
    case SectionAbout:
        return foundation::localizedString("About");
    default:
        return {};
    }
}

double DecibelSettingsView::tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) {
    if (section == SectionSpacer)
        return gIsIpad ? 20 : 10;
    return UIView_Settings::tableViewHeightForHeaderInSection(tableView, section);
}

double DecibelSettingsView::tableViewHeightForFooterInSection(ui::TableView& tableView, int section) {
    if (section == SectionSpacer)
        return 1;
    return UIView_Settings::tableViewHeightForFooterInSection(tableView, section);
}

double DecibelSettingsView::tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) {
    if (indexPath.section == SectionSpacer)
        return 1;
    return UIView_Settings::tableViewHeightForRowAtIndexPath(tableView, indexPath);
}

std::shared_ptr<ui::TableViewCell> DecibelSettingsView::sliderCell(ui::IndexPath indexPath) {
    const bool rate = indexPath.section == SectionUpdateRate;
    bool isNew = false;
    auto cell = dequeuePatternCell(indexPath, isNew);
    auto slider = (rate ? mSensitivityCtrl : mCalibrationCtrl).lock();
    if (isNew || !slider) {
        cell->setPosition(CellPositionSingle, false);
        cell->textLabel()->setTag(kSliderTitleTag);
        const double left = dimensInt("SLIDER_ROW_WITH_LEFT_LABEL_LEFT_MARGIN");
        const double right = dimensInt("SLIDER_ROW_WITH_LEFT_LABEL_RIGHT_MARGIN");
        const double width = mSettingsTable->bounds().width() - left - right;
        slider = UICustomSlider::create({left, 2, width, getRowHeightWithIndexPath(indexPath) - 4}, true);
        slider->setMinimumValue(rate ? 1 / kDecibelLongestUpdateInterval : kDecibelLowestCalibration);
        slider->setMaximumValue(rate ? 1 / kDecibelShortestUpdateInterval : kDecibelHighestCalibration);
        auto self = std::static_pointer_cast<DecibelSettingsView>(shared_from_this());
        slider->addTarget(self,
                          rate ? &DecibelSettingsView::onSensitivityFactorChanged
                               : &DecibelSettingsView::onCalibrationFactorChanged,
                          ui::ControlEventValueChanged);
        cell->contentView()->addSubview(slider);
        (rate ? mSensitivityCtrl : mCalibrationCtrl) = slider;
    }
    if (rate) {
        slider->setValue(sliderValueForStoredInterval());
        cell->textLabel()->setText(updateRateTitle(slider->value()));
    } else {
        slider->setValue(decibelCalibrationSetting());
        cell->textLabel()->setText(calibrationTitle(slider->value()));
    }
    return cell;
}

std::shared_ptr<ui::TableViewCell>
DecibelSettingsView::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    switch (indexPath.section) {
    case SectionUpdateRate:
    case SectionCalibration:
        return sliderCell(indexPath);
    case SectionSound:
    case SectionHelp: {
        const bool sound = indexPath.section == SectionSound;
        auto self = std::static_pointer_cast<DecibelSettingsView>(shared_from_this());
        auto [cell, toggle] =
            makeSwitchRow(*this, indexPath, sound ? "Enable" : "Show Tooltip", self,
                          sound ? &DecibelSettingsView::toogleSound : &DecibelSettingsView::toogleHelp);
        toggle->setOn(settingsFlag(sound ? kGeneralSoundEnable : kGeneralShowHelp));
        (sound ? mSoundToogle : mHelpToogle) = toggle;
        return cell;
    }
    case SectionAbout: {
        bool isNew = false;
        auto cell = dequeuePatternCell(indexPath, isNew);
        if (isNew) {
            cell->setPosition(CellPositionSingle, false);
            cell->textLabel()->setText(foundation::localizedString("Version"));
            if (cell->detailTextLabel())
                cell->detailTextLabel()->setText(versionString());
        }
        return cell;
    }
    default: {
        auto cell = tableView.dequeueReusableCellWithIdentifier("cellID_spacer");
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "cellID_spacer");
            cell->setBackgroundColor(graphics::Color::clear());
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        }
        return cell;
    }
    }
}

void DecibelSettingsView::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                           ui::IndexPath indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void DecibelSettingsView::showSliderTitle(int section, const std::string& title) {
    auto cell = mSettingsTable ? mSettingsTable->cellForRowAtIndexPath({section, 0}) : nullptr;
    if (!cell)
        return;
    if (auto label = std::dynamic_pointer_cast<ui::Label>(cell->viewWithTag(kSliderTitleTag))) {
        label->setText(title);
        cell->setNeedsLayout();
    }
}

void DecibelSettingsView::onSensitivityFactorChanged(ui::Control& sender) {
    auto& slider = static_cast<UICustomSlider&>(sender);
    // The slider stops at whole hertz, so the rate on the title is the rate the meter will use.
    const double hertz = std::round(slider.value());
    if (slider.value() != hertz)
        slider.setValue(hertz);
    if (gSettings)
        gSettings->set(kSettingDecibelSensitivity, foundation::Value(float(1 / hertz)));
    showSliderTitle(SectionUpdateRate, updateRateTitle(hertz));
    post(kNotifyDecibelSensitivityChanged);
}

double DecibelSettingsView::calibrationStep(double value) {
    return std::round(value * 10) / 10;
}

void DecibelSettingsView::onCalibrationFactorChanged(ui::Control& sender) {
    auto& slider = static_cast<UICustomSlider&>(sender);
    // The calibration moves in the tenths of a decibel its title shows: the offset shown is the
    // offset added.
    const double value = calibrationStep(slider.value());
    if (slider.value() != value)
        slider.setValue(value);
    if (gSettings)
        gSettings->set(kSettingDecibelCalibration, foundation::Value(float(value)));
    showSliderTitle(SectionCalibration, calibrationTitle(value));
    // The level engine takes the new calibration at once.
    post(kNotifyDecibelCalibrationChanged);
}

void DecibelSettingsView::toogleSound(ui::Control& sender) {
    setSettingsFlag(kGeneralSoundEnable, static_cast<UICustomSwitch&>(sender).isOn());
}

void DecibelSettingsView::toogleHelp(ui::Control& sender) {
    applyHelpSwitch(static_cast<UICustomSwitch&>(sender).isOn());
}
