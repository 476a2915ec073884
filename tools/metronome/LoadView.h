#pragma once
// The setlist's load panel: the records, the one matching the metronome's settings selected; Load
// puts the selected record into the settings, Delete removes it after asking, Cancel closes. A record
// that cannot be read is listed as such and cannot be loaded.

#include <memory>

#include "platform/ui/TableView.h"
#include "common/CustomAlertView.h"
#include "tools/metronome/SetlistPanels.h"

namespace ui {
class Label;
}
class Setlist;

class LoadView : public SetlistPanel,
                 public ui::TableViewDataSource,
                 public ui::TableViewDelegate,
                 public CustomAlertViewDelegate {
public:
    static std::shared_ptr<LoadView> create(const graphics::Rect& frame, graphics::Point anchor);
    void initSubviewsOfBorderView() override;

    int currentPresetIndex() const;
    void updateButtonState();
    void selectRow(int row);
    void showAlert();
    void delItem();
    // Loads the selected record into the settings; false when it is not one that can be loaded.
    bool loadPreset();

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      ui::IndexPath indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void alertView(CustomAlertView& alert, int buttonIndex) override;

    int rowSelect() const { return mRowSelect; }
    const std::shared_ptr<ui::TableView>& tableView() const { return mTableView; }
    const std::shared_ptr<ui::Label>& noticeLabel() const { return mNoticeLabel; }

protected:
    void onClick(int tag) override;

private:
    std::shared_ptr<Setlist> mList;
    std::shared_ptr<ui::TableView> mTableView;
    std::shared_ptr<ui::Label> mNoticeLabel;
    std::shared_ptr<CustomAlertView> mAlertView;
    int mRowSelect = -1;
    int mRowHeight = 40;
};
