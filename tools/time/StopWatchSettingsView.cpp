#include "tools/time/StopWatchSettingsView.h"

#include "platform/foundation/Localization.h"
#include "settings/SettingsPageRegistry.h"
#include "settings/SettingsSwitchRow.h"
#include "settings/UITableViewCellCustom.h"
#include "common/SettingsKeys.h"
#include "common/UICustomSwitch.h"

namespace {

const SettingsPageRegistration settingsPage("StopWatchSettingsView", [](const graphics::Rect& frame) {
    return std::static_pointer_cast<ui::View>(ui::View::create<StopWatchSettingsView>(frame));
});

} // namespace

void StopWatchSettingsView::initWithFrame(const graphics::Rect& frame) {
    UIView_Settings::initWithFrame(frame);
    sectionRows[0] = 1;
    initSubviews();
}

void StopWatchSettingsView::initSubviews() {
    UIView_Settings::initSubviews();
}

int StopWatchSettingsView::numberOfSectionsInTableView(ui::TableView&) {
    return 1;
}

std::string StopWatchSettingsView::sectionTitle(int section) const {
    return section == 0 ? foundation::localizedString("Keep Running When App Closed") : std::string();
}

std::shared_ptr<ui::TableViewCell>
StopWatchSettingsView::tableViewCellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    if (indexPath.section != 0 || indexPath.row != 0)
        return nullptr;
    auto self = std::static_pointer_cast<StopWatchSettingsView>(shared_from_this());
    auto [cell, toggle] =
        makeSwitchRow(*this, indexPath, "Enable", self, &StopWatchSettingsView::switchRetain);
    // The stored value on every display.
    toggle->setOn(settingsFlag(kSettingStopWatchRetainEnable));
    mRetainSwitch = toggle;
    return cell;
}

void StopWatchSettingsView::switchRetain(ui::Control& sender) {
    setSettingsFlag(kSettingStopWatchRetainEnable, static_cast<UICustomSwitch&>(sender).isOn());
}
