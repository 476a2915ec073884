/*
 * Registers the altimeter's settings page by name with a factory that builds it at a given frame;
 * its one section holds the unit picker.
 */
#include "tools/altimeter/AltimeterSettingsView.h"

#include "settings/PickerType.h"
#include "settings/SettingsPageRegistry.h"

namespace {

const SettingsPageRegistration pageRegistration("AltimeterSettingsView", [](const graphics::Rect& frame) {
    return std::static_pointer_cast<ui::View>(ui::View::create<AltimeterSettingsView>(frame));
});

} // namespace

std::vector<SettingsSection> AltimeterSettingsView::sections() {
    return {settingsSection("Unit Display", {choiceRow("Unit", PickerAltimeterMeasurementSystem, "Unit")})};
}
