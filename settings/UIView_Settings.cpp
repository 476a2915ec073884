/*
 * Builds the base of every settings page. initWithFrame sets the patterned background and takes
 * the row height from the list-item image. initSubviews then builds the grouped table and hands it
 * the page as data source and delegate. The table's questions are answered from sectionRows, fixed
 * header and footer heights, and a section-title label. Rows come from dequeuePatternCell, keyed
 * by section and row.
 */
#include "settings/UIView_Settings.h"

#include <cmath>

#include "platform/foundation/Localization.h"
#include "platform/ui/Label.h"
#include "settings/UILabel_VerticalAlignmentSupported.h"
#include "settings/UITableViewCellCustom.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/NotificationNames.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"

namespace {

// A missing image gives no colour (nullopt), which both the page and its table receive.
std::optional<graphics::Color> backgroundPattern() {
    if (graphics::Image pattern = CS_Extensions::imageWithName("settings_background.png"))
        return graphics::Color::pattern(pattern);
    return std::nullopt;
}

} // namespace

graphics::Color UIView_Settings::detailColor() {
    return graphics::Color::fromHex("99c0ff");
}

// Example: a list-item image 88 points tall gives 44-point rows; a missing image gives rows of
// height 0.
void UIView_Settings::initWithFrame(const graphics::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(backgroundPattern());
    const graphics::Image item = CS_Extensions::imageWithName("settings_list_item.png");
    mRowHeight = item ? item.size().height / 2 : 0;
}

// shared_from_this requires the page to be held by a shared_ptr already, so this runs after
// creation and initWithFrame. Removing the table's background view lets the pattern colour show.
void UIView_Settings::initSubviews() {
    mSettingsTable = ui::View::create<ui::TableView>();
    mSettingsTable->setStyle(ui::TableViewStyle::Grouped);
    mSettingsTable->setBackgroundColor(backgroundPattern());
    mSettingsTable->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    mSettingsTable->setBackgroundView(nullptr);
    auto self = std::static_pointer_cast<UIView_Settings>(shared_from_this());
    mSettingsTable->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    mSettingsTable->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    addSubview(mSettingsTable);
}

// Before initSubviews there is no table to place. dimensInt returns an int, so the halving is
// integer division. Example: a margin of 21 gives m 10, and a 320-wide page gets a table at x 10
// that is 300 wide.
void UIView_Settings::layoutSubviews() {
    ui::View::layoutSubviews();
    if (!mSettingsTable)
        return;
    // The rows stand clear of the screen's edges, as grouped tables do.
    const double m = dimensInt("SLIDER_ROW_WITH_ICONS_HMARGIN") / 2;
    const graphics::Rect b = bounds();
    mSettingsTable->setFrame({m, 0, b.width() - 2 * m, b.height()});
}

// The observer captures this; it stays safe only because the token is a member and leaves with the
// page.
void UIView_Settings::refreshWhenPickerCloses() {
    mPickerCloseObserver = foundation::NotificationCenter::defaultCenter().addObserver(
        kNotifyCloseUnitPicker, [this](const foundation::Notification&) { refreshData(); });
}

void UIView_Settings::refreshData() {
    if (mSettingsTable)
        mSettingsTable->reloadData();
}

// Any section below 0 or past the 32 entries has 0 rows rather than reading outside the array.
int UIView_Settings::rowsInSection(int section) const {
    return section >= 0 && section < int(sectionRows.size()) ? sectionRows[section] : 0;
}

int UIView_Settings::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    return rowsInSection(section);
}

// The first header is taller, by 20 points when gIsIpad is set and by 10 otherwise, which leaves
// room above the first title.
double UIView_Settings::tableViewHeightForHeaderInSection(ui::TableView&, int section) {
    double height = dimensInt("TABLEVIEW_SECTION_HEADER_HEIGHT");
    if (section == 0)
        height += gIsIpad ? 20 : 10;
    return height;
}

// Only the last section gets a footer; every other section's footer is 0.
double UIView_Settings::tableViewHeightForFooterInSection(ui::TableView& tableView, int section) {
    return section == tableView.numberOfSections() - 1 ? dimensInt("TABLEVIEW_SECTION_FOOTER_HEIGHT") : 0;
}

double UIView_Settings::tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    return getRowHeightWithIndexPath(indexPath);
}

// Every row has the same height whatever its index path.
double UIView_Settings::getRowHeightWithIndexPath(ui::IndexPath) const {
    return mRowHeight;
}

std::string UIView_Settings::sectionTitle(int) const {
    return {};
}

// With the default empty title, each header still holds a label, sized by the header height.
std::shared_ptr<ui::View> UIView_Settings::tableViewViewForHeaderInSection(ui::TableView&, int section) {
    return sectionTitleLabel(sectionTitle(section));
}

std::shared_ptr<UILabel_VerticalAlignmentSupported>
UIView_Settings::sectionTitleLabel(const std::string& title) {
    auto label = ui::View::create<UILabel_VerticalAlignmentSupported>();
    label->setBackgroundColor(graphics::Color::clear());
    label->setFont(graphics::Font::boldSystemFont(dimensInt("TABLEVIEWCELL_FONT_SIZE")));
    label->setText(title);
    label->setTextColor(detailColor());
    label->setVerticalAlignment(UILabel_VerticalAlignmentSupported::VerticalAlignmentBottom);
    label->setTextAlignment(graphics::TextAlignment::Left);
    label->setBottomMargin(dimensInt("SECTION_TITLE_LABEL_BOTTOM_MARGIN"));
    label->setLeftMargin(dimensInt("SECTION_TITLE_LABEL_LEFT_MARGIN"));
    return label;
}

// The reuse identifier names a single row, so a reused cell only ever comes back to the row it was
// made for, with that row's position and check mark.
std::shared_ptr<UITableViewCellCustom> UIView_Settings::patternCell(ui::IndexPath indexPath) {
    auto cell = ui::TableViewCell::create<UITableViewCellCustom>(
        ui::TableViewCellStyle::Value1,
        "cellID_" + std::to_string(indexPath.section) + "_" + std::to_string(indexPath.row));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    if (cell->detailTextLabel())
        cell->detailTextLabel()->setTextColor(detailColor());
    return cell;
}

// Example: section 1, row 2 looks up "cellID_1_2". isNew tells the caller to set a new cell up.
// Without a table, every call makes a new cell.
std::shared_ptr<UITableViewCellCustom> UIView_Settings::dequeuePatternCell(ui::IndexPath indexPath,
                                                                           bool& isNew) {
    const std::string identifier =
        "cellID_" + std::to_string(indexPath.section) + "_" + std::to_string(indexPath.row);
    if (mSettingsTable)
        if (auto reused = std::dynamic_pointer_cast<UITableViewCellCustom>(
                mSettingsTable->dequeueReusableCellWithIdentifier(identifier))) {
            isNew = false;
            return reused;
        }
    isNew = true;
    return patternCell(indexPath);
}

// Rows left with selection style None stay silent, as do all rows when interface sounds are off.
void UIView_Settings::playClickForSelectableCell(ui::IndexPath indexPath) {
    if (!mSettingsTable || !interfaceSoundsWanted())
        return;
    auto cell = mSettingsTable->cellForRowAtIndexPath(indexPath);
    if (cell && cell->selectionStyle() != ui::TableViewCellSelectionStyle::None)
        playClickSound(1);
}
