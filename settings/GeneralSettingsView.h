#pragma once
// The general page: switches for the interface sounds, the help tooltips and the screen auto-lock.

#include <memory>

#include "settings/UIView_Settings.h"

namespace ui {
class Control;
}
class UICustomSwitch;

class GeneralSettingsView : public UIView_Settings {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void initSubviews() override;

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    std::string sectionTitle(int section) const override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      ui::IndexPath indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

    void toogleSound(ui::Control& sender);
    void toogleHelp(ui::Control& sender);
    void toogleAutoLockScreen(ui::Control& sender);

    std::shared_ptr<UICustomSwitch> soundSwitch() const { return mSoundToogle.lock(); }
    std::shared_ptr<UICustomSwitch> helpSwitch() const { return mHelpToogle.lock(); }
    std::shared_ptr<UICustomSwitch> autoLockSwitch() const { return mAutoLockScreenToogle.lock(); }

private:
    // Owned by their rows.
    std::weak_ptr<UICustomSwitch> mSoundToogle;
    std::weak_ptr<UICustomSwitch> mHelpToogle;
    std::weak_ptr<UICustomSwitch> mAutoLockScreenToogle;
};
