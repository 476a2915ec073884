#pragma once
// A settings page made of SettingsRow tables: the page lists its sections (sections), the kit builds
// the rows' cells on the page pattern of UIView_Settings, keeps their controls showing the stored
// values, stores what the user changes and follows each change as its row says. The page reads its
// sections again and reloads whenever an option list closes or a value shown changes
// (kNotifyCloseUnitPicker, kUpdateAxisSetting), and after a change of a row that reloads the page.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "settings/SettingsRow.h"
#include "settings/UIView_Settings.h"

class UICustomSlider;
class UICustomSwitch;

class SettingsRowPage : public UIView_Settings {
public:
    // The tag of a slider row's text.
    static constexpr int kSliderTitleTag = 1234;

    // UIView_Settings's, the observers, initSubviews, then the page's rows.
    void initWithFrame(const graphics::Rect& frame) override;
    // Reads the sections again and reloads the table.
    void refreshData() override;

    // The page's rows as they are to show now.
    virtual std::vector<SettingsSection> sections() = 0;
    const std::vector<SettingsSection>& shownSections() const { return mSections; }
    // The row at a place, or null.
    const SettingsRow* rowAt(ui::IndexPath indexPath) const;
    // Where the row bound to a key stands (the first such row), if the page shows one.
    std::optional<ui::IndexPath> indexPathForKey(const std::string& key) const;
    // The switch or slider of the row bound to a key, while its cell is shown.
    std::shared_ptr<UICustomSwitch> toggleFor(const std::string& key) const;
    std::shared_ptr<UICustomSlider> sliderFor(const std::string& key) const;

    // --- the table's answers -------------------------------------------------------------------------
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::string sectionTitle(int section) const override;
    double tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    double tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    std::shared_ptr<ui::View> tableViewViewForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      ui::IndexPath indexPath) override;
    // The click of a selectable row; the row is deselected, then a choice row opens its option list
    // and a link row runs its action.
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

private:
    void rebuildSections();
    // The cell of the row, its place in the section set when it is new or the place changed.
    std::shared_ptr<UITableViewCellCustom> placedCell(ui::IndexPath indexPath, const SettingsRow& row,
                                                      bool& isNew);
    std::shared_ptr<ui::TableViewCell> toggleCell(ui::IndexPath indexPath, const SettingsRow& row);
    std::shared_ptr<ui::TableViewCell> sliderCell(ui::IndexPath indexPath, const SettingsRow& row);
    std::shared_ptr<ui::TableViewCell> spacerCell(ui::TableView& tableView);
    graphics::Rect sliderFrame(const SliderSpec& spec, ui::IndexPath indexPath) const;
    void toggleChanged(ui::IndexPath indexPath, bool on);
    void sliderChanged(ui::IndexPath indexPath, UICustomSlider& slider);
    // What follows every change: the row's hook, its notification, the page's rebuild.
    void afterChange(const SettingsRow& row);

    std::vector<SettingsSection> mSections;
    // The CellPosition each shown cell was given, by (section, row).
    std::map<std::pair<int, int>, int> mPositions;
    std::vector<foundation::ObserverToken> mObservers;
};
