/*
 * Registers both level settings pages by name and builds their shared sections: a unit picker, a
 * sensitivity slider, a calibration reset link and a skin picker. The slider shows the stored
 * sensitivity mirrored. After each slide the filtering factor is rewritten from the new value, and
 * the subclass hook receives the old and new values, with mSensitivity holding the last value
 * seen. A reset first shows a confirmation from LevelReadout. Button 0 of that alert runs the
 * subclass resetCalibration, which zeroes that level's offsets and posts the settings-changed
 * notification so open level screens reload.
 */
#include "tools/level/LevelSettingsView.h"

#include "common/Dimens.h"
#include "common/LevelReadout.h"
#include "common/NotificationNames.h"
#include "common/SoundEffects.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "settings/PickerType.h"
#include "settings/SettingsPageRegistry.h"
#include "tools/level/LevelGeometry.h"

namespace {

// These registrations run during static initialisation; the registry later creates the page by
// name for a given frame.
const SettingsPageRegistration spiritPage("SpiritLevelSettingsView", [](const graphics::Rect& frame) {
    return std::static_pointer_cast<ui::View>(ui::View::create<SpiritLevelSettingsView>(frame));
});
const SettingsPageRegistration surfacePage("SurfaceLevelSettingsView", [](const graphics::Rect& frame) {
    return std::static_pointer_cast<ui::View>(ui::View::create<SurfaceLevelSettingsView>(frame));
});

void postSettingsChanged() {
    foundation::NotificationCenter::defaultCenter().post(kNotifyUpdateSettingsChanged);
}

} // namespace

double LevelSettingsView::sliderValueForSensitivity(double sensitivity) {
    // The mirror keeps the range: 3° maps to 90° and 90° maps to 3°. Applying it twice gives back
    // the input, so the inverse below uses the same formula.
    return kLevelMostSensitivity + kLevelLeastSensitivity - sensitivity;
}

double LevelSettingsView::sensitivityForSliderValue(double value) {
    return kLevelMostSensitivity + kLevelLeastSensitivity - value;
}

double LevelSettingsView::filteringFactorForSensitivity(double sensitivity) {
    // Over the range of about 1.518 rad, π/2 gives about 0.31 and 3° (0.0524) gives about 0.02.
    return sensitivity / (kLevelMostSensitivity - kLevelLeastSensitivity) * 0.29 + 0.01;
}

std::vector<SettingsSection> LevelSettingsView::sections() {
    // Refreshing on every rebuild makes the first slide's "from" value the stored one rather than
    // the field's default.
    mSensitivity = settingValue(keys().sensitivity);
    SettingsSection spacer{{}, {spacerRow(1)}, gIsIpad ? 20 : 10, 1, nullptr};

    SliderSpec slider;
    slider.setting = keys().sensitivity;
    slider.minimum = kLevelLeastSensitivity;
    slider.maximum = kLevelMostSensitivity;
    slider.shownFromStored = sliderValueForSensitivity;
    slider.storedFromShown = sensitivityForSliderValue;
    slider.layout = SliderLayout::WithIcons;
    // The closures hold only a weak pointer, so the rows never keep the page alive; once the page
    // is gone, they do nothing.
    std::weak_ptr<LevelSettingsView> weak = std::static_pointer_cast<LevelSettingsView>(shared_from_this());
    auto afterSlide = [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // This runs after the slider has stored its value. The hook gets the old value before
        // mSensitivity is overwritten, because the surface page rescales its point offsets from
        // that old value.
        const double to = settingValue(self->keys().sensitivity);
        setSettingValue(self->keys().filteringFactor, filteringFactorForSensitivity(to));
        self->sensitivityChanged(self->mSensitivity, to);
        self->mSensitivity = to;
    };
    auto reset = [weak] {
        if (auto self = weak.lock())
            self->onResetCalibration();
    };
    return {
        spacer,
        settingsSection("Unit Display", {choiceRow("Unit", unitPicker(), "Unit")}),
        settingsSection("Sensitivity",
                        {sliderRow(slider).thenRun(afterSlide).notifying(kNotifyUpdateSettingsChanged)}),
        settingsSection("Calibration",
                        {linkRow(foundation::localizedString("Reset to Default"), nullptr, reset)}),
        settingsSection("Theme", {choiceRow("Background", skinPicker(), "Theme")}),
    };
}

void LevelSettingsView::onResetCalibration() {
    // The alert is kept in mConfirmation until a button answers it.
    mConfirmation = LevelReadout::confirmCalibrationReset(
        std::static_pointer_cast<LevelSettingsView>(shared_from_this()));
}

void LevelSettingsView::alertView(CustomAlertView&, int buttonIndex) {
    if (interfaceSoundsWanted())
        playClickSound(1.0f);
    // Any button dismisses the alert, but only button 0 clears the calibration.
    mConfirmation.reset();
    if (buttonIndex == 0)
        resetCalibration();
}

// --- the spirit level's page ---------------------------------------------------------------------------

int SpiritLevelSettingsView::unitPicker() const {
    return PickerSpiritLevelUnit;
}

int SpiritLevelSettingsView::skinPicker() const {
    return PickerSpiritLevelSkin;
}

void SpiritLevelSettingsView::resetCalibration() {
    // All eight slots go to 0, and the notification that follows makes open screens drop their
    // calibration.
    for (const auto& slot : kSpiritLevelCalibrationSlots)
        setSettingValue(slot, 0);
    postSettingsChanged();
}

// --- the surface level's page --------------------------------------------------------------------------

int SurfaceLevelSettingsView::unitPicker() const {
    return PickerSurfaceLevelUnit;
}

int SurfaceLevelSettingsView::skinPicker() const {
    return PickerSurfaceLevelSkin;
}

void SurfaceLevelSettingsView::resetCalibration() {
    // Both landscape sets are cleared, including angleZ, which reading() does not use.
    for (const auto* keys : {&kSurfaceLevelLeftOffsets, &kSurfaceLevelRightOffsets})
        for (const auto& key : {keys->angleX, keys->angleY, keys->angleZ, keys->pointX, keys->pointY})
            setSettingValue(key, 0);
    postSettingsChanged();
}

void SurfaceLevelSettingsView::sensitivityChanged(double from, double to) {
    // Only the point offsets follow the scale; the angle offsets, which are added to radians, are
    // left as they are.
    for (const auto* keys : {&kSurfaceLevelLeftOffsets, &kSurfaceLevelRightOffsets})
        for (const auto& key : {keys->pointX, keys->pointY})
            setSettingValue(key, SurfaceLevelGeometry::rescaledPointOffset(float(settingValue(key)),
                                                                           float(from), float(to)));
}
