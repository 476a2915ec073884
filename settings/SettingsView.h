#pragma once
// The root list of the settings: the general page, one row per tool in tool order, and the About
// page. A tap asks the settings screen to open the row's page by its class name.

#include <memory>
#include <string>

#include "settings/UIView_Settings.h"

class SettingsView : public UIView_Settings {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void initSubviews() override;

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    double tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      ui::IndexPath indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

    // The page class and its localized title for a row (the table's index: 0 for section 0, 1 + row
    // for section 1, 16 for section 2); empty outside the list.
    static std::string classFromIndex(ui::IndexPath indexPath);
    static std::string titleFromIndex(ui::IndexPath indexPath);
    // The localized title of a page class of the list, or empty for a class the list does not name.
    static std::string titleForClass(const std::string& className);

    int toolCount() const { return mToolCount; }

private:
    int mToolCount = 15;
};
