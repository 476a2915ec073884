#pragma once
// The one option list that every option row of every settings page opens. A PickerType chooses the
// settings key, the titles and what a choice stores and posts (settings/PickerType.h); the picker
// marks the option the settings hold with a check mark and applies a tap: it stores the choice, posts
// what follows it and, except for the sound lists, closes by posting kNotifyCloseUnitPicker.

#include <memory>
#include <string>
#include <vector>

#include "settings/UIView_Settings.h"

namespace foundation {
class Dictionary;
}

class PickerView : public UIView_Settings {
public:
    static std::shared_ptr<PickerView> create(const graphics::Rect& frame, int type);
    void initWithFrame(const graphics::Rect& frame, int type);

    void initFileData();
    void initSettingKeyArray();
    void initOptionArray();
    // The row of the option the settings hold now.
    int getCurrentValue() const;
    void reloadData();
    int pickerType() const { return mPickerType; }
    // The sound files of a sound list (with "No sound" first where it is listed), else empty.
    const std::vector<std::string>& fileList() const { return arrFile; }
    int rowCount() const;
    std::string titleForRow(int row) const;

    // Applies the choice of the row.
    void performWhenSelectUnit(ui::IndexPath indexPath);

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    double tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      ui::IndexPath indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

private:
    // Whether "True north" can be chosen: not on a device with a compass that has no heading now.
    static bool trueNorthRefused();
    // The dictionary a choice goes to: the selected timer's for the timer types, else the settings.
    foundation::Dictionary* store() const;
    void storeValue(const foundation::Value& value);

    int mPickerType = 0;
    std::vector<std::string> mSettingKeyArray;
    std::vector<std::vector<std::string>> mOptionArray;
    std::vector<std::string> arrFile;
    foundation::ObserverToken mHeadingTypeObserver;
};
