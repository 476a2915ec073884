/*
 * Registers the ruler's settings page under the name "RulerSettingsView" with a factory that
 * builds it at a given frame. sections builds the rows afresh from the current settings on each
 * call. The enable toggle reloads the page, so the unit and sensitivity rows appear or vanish as
 * snapping is switched.
 */
#include "tools/ruler/RulerSettingsView.h"

#include "common/Dimens.h"
#include "settings/PickerType.h"
#include "settings/SettingsPageRegistry.h"
#include "tools/ruler/RulerModel.h"

namespace {

const SettingsPageRegistration pageRegistration("RulerSettingsView", [](const graphics::Rect& frame) {
    return std::static_pointer_cast<ui::View>(ui::View::create<RulerSettingsView>(frame));
});

} // namespace

// Each unit has its own list of sensitivity steps. validUnit keeps the index inside the table.
int RulerSettingsView::sensitivityPickerType(int snapUnit) {
    static constexpr int types[4] = {PickerRulerCentimeterSnap, PickerRulerInchSnap, PickerRulerPixelSnap,
                                     PickerRulerPicaSnap};
    return types[ruler::validUnit(snapUnit)];
}

std::vector<SettingsSection> RulerSettingsView::sections() {
    // A spacer section, 20 points on a tablet and 10 on a phone.
    SettingsSection spacer{{}, {spacerRow(1)}, gIsIpad ? 20 : 10, 1, nullptr};
    std::vector<SettingsRow> snapping = {toggleRow("Enable", kRulerSnapEnable).reloadingPage()};
    if (settingValue(kRulerSnapEnable)) {
        snapping.push_back(choiceRow("Unit to Snap", PickerRulerUnitToSnap, "Snap Unit"));
        snapping.push_back(choiceRow("Sensitivity", sensitivityPickerType(settingValue(kRulerUnitToSnap)),
                                     "Snap Sensitivity"));
    }
    return {
        spacer,
        settingsSection("Unit Display",
                        {choiceRow("Primary Unit", PickerRulerPrimaryUnit, "Primary Unit"),
                         choiceRow("Secondary Unit", PickerRulerSecondaryUnit, "Secondary Unit")}),
        settingsSection("Snapping", std::move(snapping)),
    };
}
