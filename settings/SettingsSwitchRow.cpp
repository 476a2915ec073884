/*
 * Builds the switch row of a settings page and reads and writes the boolean settings that switch
 * rows show. makeSwitchRow reuses the page's pattern cell and gives it a switch only when needed,
 * while the flag helpers go through gSettings and do nothing, or answer false, when it is null.
 */
#include "settings/SettingsSwitchRow.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "settings/UITableViewCellCustom.h"
#include "settings/UIView_Settings.h"
#include "common/NotificationNames.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/UICustomSwitch.h"

std::pair<std::shared_ptr<UITableViewCellCustom>, std::shared_ptr<UICustomSwitch>>
makeSwitchRow(UIView_Settings& page, ui::IndexPath indexPath, const std::string& title,
              ui::Control::Action action) {
    bool isNew = false;
    auto cell = page.dequeuePatternCell(indexPath, isNew);
    auto toggle = std::dynamic_pointer_cast<UICustomSwitch>(cell->accessoryView());
    // A switch is made and its action bound only for a new cell or one whose accessory is not a
    // switch, so a reused cell keeps its first action and title; passing false to setPosition
    // leaves the row without selection.
    if (isNew || !toggle) {
        cell->setPosition(cellPositionForRow(indexPath.row, page.rowsInSection(indexPath.section)), false);
        cell->textLabel()->setText(foundation::localizedString(title));
        // The switch takes the size of its artwork; only the origin counts.
        toggle = ui::View::create<UICustomSwitch>({0, 2, 40, page.getRowHeightWithIndexPath(indexPath) - 4});
        toggle->addTarget(ui::ControlEventValueChanged, std::move(action));
        cell->setAccessoryView(toggle);
    }
    return {cell, toggle};
}

bool settingsFlag(const char* key) {
    // Answers false when gSettings is null, so callers need no check of their own.
    return gSettings && (*gSettings)[key].boolValue();
}

void setSettingsFlag(const char* key, bool on) {
    if (gSettings)
        gSettings->set(key, foundation::Value(on));
}

void applyHelpSwitch(bool on) {
    // The flag is stored before the notification goes out, so an observer that reads
    // settingsFlag(kGeneralShowHelp) while handling it already sees the new value.
    setSettingsFlag(kGeneralShowHelp, on);
    foundation::NotificationCenter::defaultCenter().post(on ? kNotifyShowHelp : kNotifyHideHelp);
}

bool interfaceSoundsOn() {
    return settingsFlag(kGeneralSoundEnable);
}
