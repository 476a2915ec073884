#pragma once
// The row of every settings table: drawn on the list-item images of gListItemImages, chosen by the
// row's place in its section, with white text and an optional check mark.

#include <optional>

#include "platform/ui/TableViewCell.h"

// Where a row stands in its section. Values outside 0 to 5 draw as a single row.
enum CellPosition : int {
    CellPositionTop = 0,
    CellPositionMiddle = 1,
    CellPositionBottom = 2,
    CellPositionSingle = 3,
    CellPositionEditBox = 4,
    CellPositionDoubleEditBox = 5,
};

// The position of row `row` in a section of `rowCount` rows.
int cellPositionForRow(int row, int rowCount);

class UITableViewCellCustom : public ui::TableViewCell {
public:
    void initWithStyle(ui::TableViewCellStyle style, std::string reuseIdentifier) override;

    // The background of the position, and with selection the selected background of the slot after
    // it; the edit boxes (4 and 5) have no selected image and never take one.
    void setPosition(int position, bool selection);
    void setCheckmark(bool checked);
    bool hasCheckmark() const { return mCheckmark; }

    // The slot of gListItemImages that a position rests on.
    static int listItemSlot(int position);
    // The slot shown while a row of the position is selected; none for the edit boxes.
    static std::optional<int> selectedListItemSlot(int position);

private:
    bool mCheckmark = false;
};
