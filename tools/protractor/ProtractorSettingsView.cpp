/*
 * Registers the protractor's settings page by name with a factory that creates the view for a
 * frame. sections builds a spacer, a unit display section and a snapping section; the Enable
 * toggle reloads the page, so the rows below it follow the switch. The sensitivity row's picker is
 * chosen by the current snap unit, so each unit keeps its own step choices.
 */
#include "tools/protractor/ProtractorSettingsView.h"

#include "common/Dimens.h"
#include "settings/PickerType.h"
#include "settings/SettingsPageRegistry.h"
#include "tools/protractor/ProtractorModel.h"

namespace {

const SettingsPageRegistration pageRegistration("ProtractorSettingsView", [](const graphics::Rect& frame) {
    return std::static_pointer_cast<ui::View>(ui::View::create<ProtractorSettingsView>(frame));
});

} // namespace

// Invalid unit codes fold to degrees as everywhere in the model, so the degree picker is the
// fallback.
int ProtractorSettingsView::sensitivityPickerType(int snapUnit) {
    switch (protractor::validUnit(snapUnit)) {
    case 1:
        return PickerProtractorRadianSnap;
    case 2:
        return PickerProtractorGradianSnap;
    case 4:
        return PickerProtractorRevolutionSnap;
    default:
        return PickerProtractorDegreeSnap;
    }
}

std::vector<SettingsSection> ProtractorSettingsView::sections() {
    SettingsSection spacer{{}, {spacerRow(1)}, gIsIpad ? 20 : 10, 1, nullptr};
    std::vector<SettingsRow> snapping = {toggleRow("Enable", kProtractorSnapEnable).reloadingPage()};
    // Unit and sensitivity rows exist only while snapping is on; the page's reload on toggle
    // brings them in or out.
    if (settingValue(kProtractorSnapEnable)) {
        snapping.push_back(choiceRow("Unit to Snap", PickerProtractorUnitToSnap, "Snap Unit"));
        snapping.push_back(choiceRow(
            "Sensitivity", sensitivityPickerType(settingValue(kProtractorUnitToSnap)), "Snap Sensitivity"));
    }
    return {
        spacer,
        settingsSection("Unit Display",
                        {choiceRow("Primary Unit", PickerProtractorPrimaryUnit, "Primary Unit"),
                         choiceRow("Secondary Unit", PickerProtractorSecondaryUnit, "Secondary Unit")}),
        settingsSection("Snapping", std::move(snapping)),
    };
}
