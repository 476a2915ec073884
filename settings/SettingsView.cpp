/*
 * Maps the rows of the root settings list to page class names and localized titles, draws each row
 * with an arrow and an icon cut from one strip, and posts an open request when a row is tapped.
 * listIndex turns a (section, row) place into the single index that pageAt, the title cache and
 * the icon strip all share, with -1 for a place outside the list. A tap posts kNotifyOpenSettings
 * with the class, the title and the index path.
 */
#include "settings/SettingsView.h"

#include <vector>

#include "platform/foundation/Localization.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "settings/UILabel_VerticalAlignmentSupported.h"
#include "settings/UITableViewCellCustom.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/NotificationNames.h"
#include "common/ToolCatalog.h"
#include "common/ToolIndex.h"

namespace {

struct Page {
    const char* className;
    const char* title;
};

// By the list's index: the general page, the tools' pages in tool order (a tool with index t has
// its page at t + 1), then About.
constexpr int kPageCount = kToolCount + 2;
// Index 0 is the general page, and every other index asks ToolCatalog::find for tool index - 1;
// any index whose lookup finds no tool gets About, so About's place depends on find(kToolCount)
// returning null.
Page pageAt(int index) {
    if (index == 0)
        return {"GeneralSettingsView", "General"};
    if (const ToolFacts* tool = ToolCatalog::find(index - 1))
        return {tool->settingsPage, tool->title};
    return {"AboutView", "About"};
}

// Examples: (0, 0) gives 0, (1, 3) gives 4, (2, 0) gives kToolCount + 1, and (0, 1) or (1,
// kToolCount) give -1.
int listIndex(ui::IndexPath indexPath) {
    int index = -1;
    if (indexPath.section == 0 && indexPath.row == 0)
        index = 0;
    else if (indexPath.section == 1 && indexPath.row >= 0 && indexPath.row < kToolCount)
        index = 1 + indexPath.row;
    else if (indexPath.section == 2 && indexPath.row == 0)
        index = kToolCount + 1;
    return index;
}

// Looked up once and kept for the life of the program, as the rows show them.
const std::vector<std::string>& localizedTitles() {
    // A function-local static, filled on the first call from all kPageCount pages, so a later
    // change of language does not change the titles.
    static const std::vector<std::string> titles = [] {
        std::vector<std::string> t;
        for (int i = 0; i < kPageCount; ++i)
            t.push_back(foundation::localizedString(pageAt(i).title));
        return t;
    }();
    return titles;
}

} // namespace

std::string SettingsView::classFromIndex(ui::IndexPath indexPath) {
    const int index = listIndex(indexPath);
    // An empty class name is what tells the tap handler to open nothing.
    return index < 0 ? std::string() : pageAt(index).className;
}

std::string SettingsView::titleFromIndex(ui::IndexPath indexPath) {
    const int index = listIndex(indexPath);
    return index < 0 ? std::string() : localizedTitles()[index];
}

std::string SettingsView::titleForClass(const std::string& className) {
    // Linear search over every page; the first page with that class name wins.
    for (int i = 0; i < kPageCount; ++i)
        if (className == pageAt(i).className)
            return localizedTitles()[i];
    return {};
}

void SettingsView::initWithFrame(const graphics::Rect& frame) {
    UIView_Settings::initWithFrame(frame);
    mToolCount = kToolCount;
    // Section 0 gets 1 row, section 1 one row per tool, section 2 one row.
    sectionRows[0] = 1;
    sectionRows[1] = mToolCount;
    sectionRows[2] = 1;
    refreshWhenPickerCloses();
    initSubviews();
}

void SettingsView::initSubviews() {
    UIView_Settings::initSubviews();
    // The table fills the whole page.
    mSettingsTable->setFrame(bounds());
}

int SettingsView::numberOfSectionsInTableView(ui::TableView&) {
    return 3;
}

double SettingsView::tableViewHeightForHeaderInSection(ui::TableView&, int section) {
    if (section == 0)
        return gIsIpad ? 40 : 25;
    return dimensInt("TABLEVIEW_SECTION_HEADER_NO_TITLE_HEIGHT");
}

std::shared_ptr<ui::View> SettingsView::tableViewViewForFooterInSection(ui::TableView& tableView,
                                                                        int section) {
    // Only the last section gets a footer: a clear spacer as wide as the table.
    if (section != 2)
        return nullptr;
    auto footer = ui::View::create({0, 0, tableView.bounds().width(), gIsIpad ? 20.0 : 10.0});
    footer->setBackgroundColor(graphics::Color::clear());
    return footer;
}

std::shared_ptr<ui::TableViewCell> SettingsView::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                ui::IndexPath indexPath) {
    bool isNew = false;
    auto cell = dequeuePatternCell(indexPath, isNew);
    // A reused cell is returned unchanged: its arrow, position, title and icon were all set when
    // it was made.
    if (!isNew)
        return cell;
    cell->setAccessoryView(
        ui::ImageView::createWithImage(CS_Extensions::imageWithName("settings_list_item_arrow.png")));
    // true here, unlike the switch rows, marks the row as selectable.
    cell->setPosition(cellPositionForRow(indexPath.row, rowsInSection(indexPath.section)), true);
    cell->textLabel()->setText(titleFromIndex(indexPath));
    // The icons stand side by side in one strip: the general page's, each tool's, then About's.
    const graphics::Image strip = CS_Extensions::imageWithName("settings_icon_tools.png");
    const int index = listIndex(indexPath);
    if (strip && index >= 0) {
        // One icon's width is the strip width over the page count; for example a strip 544 wide
        // with 17 pages gives 32, so index 4 is cut from x = 128.
        const double w = strip.size().width / (mToolCount + 2);
        cell->imageView()->setImage(
            CS_Extensions::imageInRect(strip, {index * w, 0, w, strip.size().height}));
    }
    return cell;
}

void SettingsView::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    playClickForSelectableCell(indexPath);
    tableView.deselectRowAtIndexPath(indexPath, true);
    const std::string className = classFromIndex(indexPath);
    // Places outside the list produce no request.
    if (className.empty())
        return;
    foundation::Dictionary request;
    request.set("class", foundation::Value(className));
    request.set("title", foundation::Value(titleFromIndex(indexPath)));
    // The place travels as a two-item array: section, then row.
    request.set("indexPath", foundation::Value(foundation::Array{foundation::Value(indexPath.section),
                                                                 foundation::Value(indexPath.row)}));
    foundation::NotificationCenter::defaultCenter().post(kNotifyOpenSettings,
                                                         foundation::Value(std::move(request)));
}
