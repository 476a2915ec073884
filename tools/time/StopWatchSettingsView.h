#pragma once
// The stopwatch's page of the settings screen: whether the stopwatch is restored when its screen is
// built again, so that it goes on counting while the application is closed. The lap-or-split mode
// is switched on the stopwatch's screen itself.

#include <memory>
#include <string>

#include "settings/UIView_Settings.h"

namespace ui {
class Control;
}
class UICustomSwitch;

class StopWatchSettingsView : public UIView_Settings {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void initSubviews() override;

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    std::string sectionTitle(int section) const override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      ui::IndexPath indexPath) override;

    // Stores the switch's state; the file is written with the other settings when the screen closes.
    void switchRetain(ui::Control& sender);

    std::shared_ptr<UICustomSwitch> retainSwitch() const { return mRetainSwitch.lock(); }

private:
    // Owned by its row.
    std::weak_ptr<UICustomSwitch> mRetainSwitch;
};
