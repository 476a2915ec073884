/*
 * Registers the barometer's settings page by name and gives it one section holding one row, the
 * unit picker.
 */
#include "tools/barometer/BarometerSettingsView.h"

#include "settings/PickerType.h"
#include "settings/SettingsPageRegistry.h"

namespace {

// A static object, so the page exists in the registry before any page is asked for by name.
const SettingsPageRegistration pageRegistration("BarometerSettingsView", [](const graphics::Rect& frame) {
    return std::static_pointer_cast<ui::View>(ui::View::create<BarometerSettingsView>(frame));
});

} // namespace

std::vector<SettingsSection> BarometerSettingsView::sections() {
    return {settingsSection("Unit Display", {choiceRow("Unit", PickerBarometerUnit, "Unit")})};
}
