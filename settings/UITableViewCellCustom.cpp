/*
 * Styles every settings row. A row's place in its section (cellPositionForRow) picks a slot in
 * gListItemImages for its background, and the next slot up for its selected background. Text
 * colours, fonts and the check-mark accessory are set directly on the base cell's labels and
 * views.
 */
#include "settings/UITableViewCellCustom.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "common/CS_Extensions.h"
#include "common/CommonFunctions.h"
#include "common/Dimens.h"

// The one-row test comes first, so a lone row is Single, not Top. Example: 3 rows give Top,
// Middle, Bottom for rows 0, 1, 2. The edit-box positions never come from here.
int cellPositionForRow(int row, int rowCount) {
    if (rowCount == 1)
        return CellPositionSingle;
    if (row == 0)
        return CellPositionTop;
    if (row == rowCount - 1)
        return CellPositionBottom;
    return CellPositionMiddle;
}

// Single and any unlisted value fall to slot 0, so its selected slot is 1. The row slots are 2, 4
// and 6, leaving each odd slot for its selected image.
int UITableViewCellCustom::listItemSlot(int position) {
    switch (position) {
    case CellPositionTop:
        return 2;
    case CellPositionMiddle:
        return 4;
    case CellPositionBottom:
        return 6;
    case CellPositionEditBox:
        return 8;
    case CellPositionDoubleEditBox:
        return 9;
    default:
        return 0;
    }
}

// Example: Middle rests on slot 4 and shows slot 5 while selected; Top shows 2 and then 3.
std::optional<int> UITableViewCellCustom::selectedListItemSlot(int position) {
    // The slot after an edit box is the other edit box, or past the end of the images.
    if (position == CellPositionEditBox || position == CellPositionDoubleEditBox)
        return std::nullopt;
    return listItemSlot(position) + 1;
}

// The backgrounds are clear so the list-item images show through. The detail label, present only
// in styles that have one, is italic at the main text's size.
void UITableViewCellCustom::initWithStyle(ui::TableViewCellStyle style, std::string reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, std::move(reuseIdentifier));
    setBackgroundColor(graphics::Color::clear());
    const double size = dimensInt("TABLEVIEWCELL_FONT_SIZE");
    textLabel()->setTextColor(graphics::Color::white());
    textLabel()->setFont(graphics::Font::systemFont(size));
    textLabel()->setBackgroundColor(graphics::Color::clear());
    if (detailTextLabel()) {
        detailTextLabel()->setFont(graphics::Font("System-Italic", size));
        detailTextLabel()->setBackgroundColor(graphics::Color::clear());
    }
}

// Each call replaces both background views, so a row can change position. Without a selected slot
// the row gets selection style None, which also keeps playClickForSelectableCell silent for it.
void UITableViewCellCustom::setPosition(int position, bool selection) {
    setBackgroundView(ui::ImageView::createWithImage(gListItemImages[listItemSlot(position)]));
    const auto selected = selection ? selectedListItemSlot(position) : std::nullopt;
    if (selected) {
        setSelectedBackgroundView(ui::ImageView::createWithImage(gListItemImages[*selected]));
        setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    } else {
        setSelectedBackgroundView(nullptr);
        setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    // The text keeps its colour while the row is touched.
    textLabel()->setHighlightedTextColor(textLabel()->textColor());
}

// The flag and the accessory change together; hasCheckmark reads the flag, not the view.
void UITableViewCellCustom::setCheckmark(bool checked) {
    mCheckmark = checked;
    if (checked)
        setAccessoryView(
            ui::ImageView::createWithImage(CS_Extensions::imageWithName("settings_check_mark.png")));
    else
        setAccessoryView(nullptr);
}
