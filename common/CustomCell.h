#pragma once
// A row of the tools' pop-up lists (preset durations, the metronome's lists): always a title on the
// left and a detail on the right, a background and a selected background drawn at the row's size
// (CellBackgroundView), a disclosure arrow that the list may place, and a check mark that it shows
// or removes on every display. The list chooses the backgrounds' positions once per new cell.

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class CellBackgroundView;

class CustomCell : public ui::TableViewCell {
public:
    // Whatever style is asked for, the cell has the title-and-detail style.
    void initWithStyle(ui::TableViewCellStyle style, std::string reuseIdentifier) override;

    // Puts the arrow at the right, 20 points in from the edge, centred vertically.
    void setIndicator();
    void setCheckMark();
    void setUnCheck();

    const std::shared_ptr<CellBackgroundView>& cellBackground() const { return mCellBackground; }
    const std::shared_ptr<CellBackgroundView>& selectedCellBackground() const { return mSelectedBackground; }
    const std::shared_ptr<ui::ImageView>& indicator() const { return mIndicator; }
    const std::shared_ptr<ui::ImageView>& checkmark() const { return mCheckmark; }

private:
    std::shared_ptr<CellBackgroundView> mCellBackground;
    std::shared_ptr<CellBackgroundView> mSelectedBackground;
    std::shared_ptr<ui::ImageView> mIndicator;
    std::shared_ptr<ui::ImageView> mCheckmark;
};
