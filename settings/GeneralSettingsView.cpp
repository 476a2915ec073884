#include "settings/GeneralSettingsView.h"

#include <algorithm>

#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "settings/SettingsSwitchRow.h"
#include "settings/UITableViewCellCustom.h"
#include "common/NotificationNames.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/UICustomSwitch.h"

namespace {

struct SwitchRow {
    const char* sectionTitle;
    const char* rowTitle;
    const char* key;
    void (GeneralSettingsView::*action)(ui::Control&);
};

const SwitchRow kRows[] = {
    {"Sound FX", "Enable", kGeneralSoundEnable, &GeneralSettingsView::toogleSound},
    {"Help", "Show Tooltip", kGeneralShowHelp, &GeneralSettingsView::toogleHelp},
    {"Auto-lock Screen", "Disable", kGeneralAutoLockScreenDisable,
     &GeneralSettingsView::toogleAutoLockScreen},
};

} // namespace

void GeneralSettingsView::initWithFrame(const graphics::Rect& frame) {
    UIView_Settings::initWithFrame(frame);
    sectionRows[0] = sectionRows[1] = sectionRows[2] = 1;
    refreshWhenPickerCloses();
    initSubviews();
}

void GeneralSettingsView::initSubviews() {
    UIView_Settings::initSubviews();
}

int GeneralSettingsView::numberOfSectionsInTableView(ui::TableView&) {
    return 3;
}

std::string GeneralSettingsView::sectionTitle(int section) const {
    if (section < 0 || section >= 3)
        return {};
    return foundation::localizedString(kRows[section].sectionTitle);
}

std::shared_ptr<ui::TableViewCell>
GeneralSettingsView::tableViewCellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    const int section = std::clamp(indexPath.section, 0, 2);
    const SwitchRow& row = kRows[section];
    auto self = std::static_pointer_cast<GeneralSettingsView>(shared_from_this());
    auto [cell, toggle] = makeSwitchRow(*this, indexPath, row.rowTitle, self, row.action);
    toggle->setOn(settingsFlag(row.key));
    (section == 0 ? mSoundToogle : section == 1 ? mHelpToogle : mAutoLockScreenToogle) = toggle;
    return cell;
}

void GeneralSettingsView::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                           ui::IndexPath indexPath) {
    playClickForSelectableCell(indexPath);
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void GeneralSettingsView::toogleSound(ui::Control& sender) {
    setSettingsFlag(kGeneralSoundEnable, static_cast<UICustomSwitch&>(sender).isOn());
}

void GeneralSettingsView::toogleHelp(ui::Control& sender) {
    applyHelpSwitch(static_cast<UICustomSwitch&>(sender).isOn());
}

void GeneralSettingsView::toogleAutoLockScreen(ui::Control& sender) {
    const bool on = static_cast<UICustomSwitch&>(sender).isOn();
    setSettingsFlag(kGeneralAutoLockScreenDisable, on);
    ui::Application::shared().setIdleTimerDisabled(on);
}
