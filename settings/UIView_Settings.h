#pragma once
// The base of every page of the settings screen: one grouped table on the settings background, with
// light-blue section titles, rows drawn from the list-item images by their place in the section and
// the same row height everywhere.
//
// A page fills sectionRows and adds its observers in its initWithFrame, then calls initSubviews (the
// table, with the page as its data source and delegate) and builds its controls. Its observers go
// with it: pages keep ObserverTokens, so a page that is dropped stops observing.

#include <array>
#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

class UILabel_VerticalAlignmentSupported;
class UITableViewCellCustom;

class UIView_Settings : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // The settings background as the page's colour; nothing else.
    void initWithFrame(const graphics::Rect& frame) override;
    // Creates the table and makes the page its data source and delegate.
    virtual void initSubviews();
    void layoutSubviews() override;
    // Reloads the table (pages observe kNotifyCloseUnitPicker with it).
    virtual void refreshData();

    // --- the page pattern's table answers ---------------------------------------------------------
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    double tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    double tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    // Half the height of the list-item image (which holds a normal and a selected half).
    double getRowHeightWithIndexPath(ui::IndexPath indexPath) const;

    // The localized title of a section; none by default.
    virtual std::string sectionTitle(int section) const;
    // The pattern's section title: bold, light blue, on the bottom edge of its header.
    static std::shared_ptr<UILabel_VerticalAlignmentSupported> sectionTitleLabel(const std::string& title);
    // A new row of the pattern: value-1 style, no selection style, no accessory, detail in light blue,
    // reuse identifier "cellID_<section>_<row>".
    static std::shared_ptr<UITableViewCellCustom> patternCell(ui::IndexPath indexPath);
    // The cell of the row again if the table still holds it, else a new pattern cell.
    std::shared_ptr<UITableViewCellCustom> dequeuePatternCell(ui::IndexPath indexPath, bool& isNew);
    // The click of a tapped row that has a selection style, when interface sounds are on.
    void playClickForSelectableCell(ui::IndexPath indexPath);

    const std::shared_ptr<ui::TableView>& settingsTable() const { return mSettingsTable; }
    int rowsInSection(int section) const;

    // The light blue of section titles and detail texts.
    static graphics::Color detailColor();

protected:
    // Reloads the table on every kNotifyCloseUnitPicker while the page lives.
    void refreshWhenPickerCloses();

    std::array<int, 32> sectionRows{};
    std::shared_ptr<ui::TableView> mSettingsTable;

private:
    double mRowHeight = 0;
    foundation::ObserverToken mPickerCloseObserver;
};
