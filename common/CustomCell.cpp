/*
 * Builds the rows of the tools' pop-up lists. The cell forces the title-and-detail style and makes
 * its arrow, check mark and two backgrounds once, at init; the list then places the arrow and
 * toggles the check mark.
 */
#include "common/CustomCell.h"

#include "platform/ui/ImageView.h"
#include "common/CS_Extensions.h"
#include "common/CellBackgroundView.h"

#include <cmath>

void CustomCell::initWithStyle(ui::TableViewCellStyle, std::string reuseIdentifier) {
    ui::TableViewCell::initWithStyle(ui::TableViewCellStyle::Value1, std::move(reuseIdentifier));
    mIndicator =
        ui::ImageView::createWithImage(CS_Extensions::loadImageWithName("settings_list_item_arrow.png"));
    mCheckmark = ui::ImageView::createWithImage(CS_Extensions::loadImageWithName("settings_check_mark.png"));
    // Both backgrounds are drawn at the size the cell has during init.
    const graphics::Rect whole{0, 0, bounds().width(), bounds().height()};
    mCellBackground = CellBackgroundView::create(whole, false);
    mSelectedBackground = CellBackgroundView::create(whole, true);
    setBackgroundView(mCellBackground);
    setSelectedBackgroundView(mSelectedBackground);
}

void CustomCell::setIndicator() {
    const graphics::Size arrow = mIndicator->bounds().size;
    // A row 320 wide and 44 high with an arrow 9 by 13 puts the arrow at x 291 and y round(15.5) =
    // 16.
    mIndicator->setFrame({bounds().width() - arrow.width - 20,
                          std::round((bounds().height() - arrow.height) / 2), arrow.width, arrow.height});
    addSubview(mIndicator);
}

void CustomCell::setCheckMark() {
    setAccessoryView(mCheckmark);
}

void CustomCell::setUnCheck() {
    setAccessoryView(nullptr);
}
