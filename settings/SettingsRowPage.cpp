/*
 * Runs a settings page built from SettingsSection data. rebuildSections asks the page's sections()
 * for its rows and copies their counts into sectionRows, and each table callback maps an index
 * path back to its SettingsRow through rowAt. Cells come from placedCell, which sets the
 * background position and title; each kind then adds its switch, slider, arrow or detail text and
 * loads the stored value on every showing. A switch or slider change writes through the row's
 * dictionary and then runs afterChange, which can rebuild the rows. The page rebuilds on
 * kNotifyCloseUnitPicker and kUpdateAxisSetting, so a choice made in the picker shows on its row.
 */
#include "settings/SettingsRowPage.h"

#include <cmath>

#include "platform/foundation/Localization.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "settings/UITableViewCellCustom.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/NotificationNames.h"
#include "common/UICustomSlider.h"
#include "common/UICustomSwitch.h"

using foundation::Value;
using Kind = SettingsRow::Kind;

namespace {

void postRowNotification(const char* name, Value object = {}) {
    foundation::NotificationCenter::defaultCenter().post(name, std::move(object));
}

// Reads either setting type through settingValue and widens it to double for the slider.
double readNumber(const NumberSetting& setting, const foundation::Dictionary* store) {
    return std::visit([store](const auto& s) { return double(settingValue(s, store)); }, setting);
}

void writeNumber(const NumberSetting& setting, double value, foundation::Dictionary* store) {
    std::visit(
        [store, value](const auto& s) {
            if constexpr (std::is_same_v<std::decay_t<decltype(s)>, IntSetting>)
                setSettingValue(s, int(std::lround(value)), store);
            else
                setSettingValue(s, value, store);
        },
        setting);
}

// Looks only at the content view's direct subviews and returns the first slider; null makes
// sliderCell build one.
std::shared_ptr<UICustomSlider> sliderIn(const ui::TableViewCell& cell) {
    for (const auto& view : cell.contentView()->subviews())
        if (auto slider = std::dynamic_pointer_cast<UICustomSlider>(view))
            return slider;
    return nullptr;
}

} // namespace

// The observers hold a weak pointer, so a notification that arrives after the page is gone does
// nothing.
void SettingsRowPage::initWithFrame(const graphics::Rect& frame) {
    UIView_Settings::initWithFrame(frame);
    std::weak_ptr<SettingsRowPage> weak = std::static_pointer_cast<SettingsRowPage>(shared_from_this());
    auto refresh = [weak](const foundation::Notification&) {
        if (auto page = weak.lock())
            page->refreshData();
    };
    auto& center = foundation::NotificationCenter::defaultCenter();
    mObservers.push_back(center.addObserver(kNotifyCloseUnitPicker, refresh));
    mObservers.push_back(center.addObserver(kUpdateAxisSetting, refresh));
    initSubviews();
    rebuildSections();
}

// sectionRows has a fixed size: fill(0) clears the counts of sections that went away, and sections
// past its end keep no count.
void SettingsRowPage::rebuildSections() {
    mSections = sections();
    sectionRows.fill(0);
    for (std::size_t s = 0; s < mSections.size() && s < sectionRows.size(); ++s)
        sectionRows[s] = int(mSections[s].rows.size());
}

// Rows are rebuilt before the base refresh, so the table reads the new counts and rows.
void SettingsRowPage::refreshData() {
    rebuildSections();
    UIView_Settings::refreshData();
}

// Null for any path outside the current sections, e.g. a control callback whose row was removed by
// a rebuild.
const SettingsRow* SettingsRowPage::rowAt(ui::IndexPath indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= int(mSections.size()))
        return nullptr;
    const auto& rows = mSections[std::size_t(indexPath.section)].rows;
    if (indexPath.row < 0 || indexPath.row >= int(rows.size()))
        return nullptr;
    return &rows[std::size_t(indexPath.row)];
}

// Scans sections, then rows, and returns the first match; an empty key matches nothing, since
// keyless rows also give an empty key.
std::optional<ui::IndexPath> SettingsRowPage::indexPathForKey(const std::string& key) const {
    for (int s = 0; s < int(mSections.size()); ++s)
        for (int r = 0; r < int(mSections[std::size_t(s)].rows.size()); ++r)
            if (!key.empty() && mSections[std::size_t(s)].rows[std::size_t(r)].key() == key)
                return ui::IndexPath{s, r};
    return std::nullopt;
}

// Null when no row has the key, there is no table, the table gives no cell or the accessory is not
// a switch.
std::shared_ptr<UICustomSwitch> SettingsRowPage::toggleFor(const std::string& key) const {
    const auto path = indexPathForKey(key);
    auto cell = path && mSettingsTable ? mSettingsTable->cellForRowAtIndexPath(*path) : nullptr;
    return cell ? std::dynamic_pointer_cast<UICustomSwitch>(cell->accessoryView()) : nullptr;
}

std::shared_ptr<UICustomSlider> SettingsRowPage::sliderFor(const std::string& key) const {
    const auto path = indexPathForKey(key);
    auto cell = path && mSettingsTable ? mSettingsTable->cellForRowAtIndexPath(*path) : nullptr;
    return cell ? sliderIn(*cell) : nullptr;
}

// --- the table's answers ----------------------------------------------------------------------------

int SettingsRowPage::numberOfSectionsInTableView(ui::TableView&) {
    return int(mSections.size());
}

int SettingsRowPage::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    return section >= 0 && section < int(mSections.size()) ? int(mSections[std::size_t(section)].rows.size())
                                                           : 0;
}

std::string SettingsRowPage::sectionTitle(int section) const {
    return section >= 0 && section < int(mSections.size()) ? mSections[std::size_t(section)].title
                                                           : std::string();
}

double SettingsRowPage::tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) {
    if (section >= 0 && section < int(mSections.size()) && mSections[std::size_t(section)].headerHeight)
        return *mSections[std::size_t(section)].headerHeight;
    return UIView_Settings::tableViewHeightForHeaderInSection(tableView, section);
}

double SettingsRowPage::tableViewHeightForFooterInSection(ui::TableView& tableView, int section) {
    if (section >= 0 && section < int(mSections.size()) && mSections[std::size_t(section)].footerHeight)
        return *mSections[std::size_t(section)].footerHeight;
    return UIView_Settings::tableViewHeightForFooterInSection(tableView, section);
}

double SettingsRowPage::tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    if (const SettingsRow* row = rowAt(indexPath); row && row->height)
        return *row->height;
    return UIView_Settings::tableViewHeightForRowAtIndexPath(tableView, indexPath);
}

std::shared_ptr<ui::View> SettingsRowPage::tableViewViewForFooterInSection(ui::TableView&, int section) {
    return section >= 0 && section < int(mSections.size()) ? mSections[std::size_t(section)].footer : nullptr;
}

// The position is the row's override or its place among the section's count rows. mPositions keeps
// what each path last showed, so setPosition runs only for a new cell or a changed position. The
// title is written when it is not empty; an empty one only on a new cell.
std::shared_ptr<UITableViewCellCustom> SettingsRowPage::placedCell(ui::IndexPath indexPath,
                                                                   const SettingsRow& row, bool& isNew) {
    auto cell = dequeuePatternCell(indexPath, isNew);
    const int count = tableViewNumberOfRowsInSection(*mSettingsTable, indexPath.section);
    const int position = row.position.value_or(cellPositionForRow(indexPath.row, count));
    // Rows that come and go move the others within their section: their backgrounds follow.
    const auto place = std::make_pair(indexPath.section, indexPath.row);
    const auto shown = mPositions.find(place);
    if (isNew || shown == mPositions.end() || shown->second != position) {
        cell->setPosition(position, row.isSelectable());
        mPositions[place] = position;
    }
    if (!row.title.empty() || isNew)
        cell->textLabel()->setText(row.title);
    return cell;
}

std::shared_ptr<ui::TableViewCell> SettingsRowPage::toggleCell(ui::IndexPath indexPath,
                                                               const SettingsRow& row) {
    bool isNew = false;
    auto cell = placedCell(indexPath, row, isNew);
    auto toggle = std::dynamic_pointer_cast<UICustomSwitch>(cell->accessoryView());
    // A switch is made only for a new cell or one whose accessory is not a switch.
    if (isNew || !toggle) {
        // The switch takes the size of its artwork; only the origin counts.
        toggle = ui::View::create<UICustomSwitch>({0, 2, 40, getRowHeightWithIndexPath(indexPath) - 4});
        std::weak_ptr<SettingsRowPage> weak = std::static_pointer_cast<SettingsRowPage>(shared_from_this());
        // The target holds a weak page and the path, and toggleChanged looks the row up again, so
        // a fire after the page is gone or the row was removed does nothing.
        toggle->addTarget(ui::ControlEventValueChanged, [weak, indexPath](ui::Control& sender) {
            if (auto page = weak.lock())
                page->toggleChanged(indexPath, static_cast<UICustomSwitch&>(sender).isOn());
        });
        cell->setAccessoryView(toggle);
    }
    // The stored value on every showing.
    toggle->setOn(settingValue(row.flag, row.dictionary()));
    return cell;
}

// The slider sits at y 2, 4 points shorter than its row. Example: with a table 320 wide, a left
// margin of 100 and a right margin of 20, BesideTitle gives x 100 and width 200, BesideNumber x 50
// and width 250. margin / 2 is integer division, so a margin of 101 also gives 50.
graphics::Rect SettingsRowPage::sliderFrame(const SliderSpec& spec, ui::IndexPath indexPath) const {
    const double width = mSettingsTable->bounds().width();
    const double height = getRowHeightWithIndexPath(indexPath) - 4;
    if (spec.layout == SliderLayout::WithIcons) {
        const double m = dimensInt("SLIDER_ROW_WITH_ICONS_HMARGIN");
        return {m, 2, width - 2 * m, height};
    }
    const int margin = dimensInt("SLIDER_ROW_WITH_LEFT_LABEL_LEFT_MARGIN");
    const double left = spec.layout == SliderLayout::BesideNumber ? margin / 2 : margin;
    const double right = dimensInt("SLIDER_ROW_WITH_LEFT_LABEL_RIGHT_MARGIN");
    return {left, 2, width - left - right, height};
}

std::shared_ptr<ui::TableViewCell> SettingsRowPage::sliderCell(ui::IndexPath indexPath,
                                                               const SettingsRow& row) {
    const SliderSpec& spec = row.slider;
    bool isNew = false;
    auto cell = placedCell(indexPath, row, isNew);
    auto slider = sliderIn(*cell);
    if (isNew || !slider) {
        // The tag lets sliderChanged find the label that shows the value.
        if (spec.title)
            cell->textLabel()->setTag(kSliderTitleTag);
        slider = UICustomSlider::create(sliderFrame(spec, indexPath), spec.layout != SliderLayout::WithIcons);
        slider->setMinimumValue(spec.minimum);
        slider->setMaximumValue(spec.maximum);
        std::weak_ptr<SettingsRowPage> weak = std::static_pointer_cast<SettingsRowPage>(shared_from_this());
        slider->addTarget(ui::ControlEventValueChanged, [weak, indexPath](ui::Control& sender) {
            if (auto page = weak.lock())
                page->sliderChanged(indexPath, static_cast<UICustomSlider&>(sender));
        });
        cell->contentView()->addSubview(slider);
    }
    // Loaded on every showing: the stored value mapped to the slider's scale, and the row text
    // made from the slider's value.
    slider->setValue(spec.shown(readNumber(spec.setting, row.dictionary())));
    if (spec.title)
        cell->textLabel()->setText(spec.title(slider->value()));
    return cell;
}

// Spacers use their own identifier, so a clear, unselectable cell is never reused for a patterned
// row; they get no position or title.
std::shared_ptr<ui::TableViewCell> SettingsRowPage::spacerCell(ui::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("cellID_spacer");
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "cellID_spacer");
        cell->setBackgroundColor(graphics::Color::clear());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    return cell;
}

// A path with no row gives null. Toggle, Slider and Spacer rows build their own cells; Choice,
// Link, Version and Custom rows share the path below.
std::shared_ptr<ui::TableViewCell> SettingsRowPage::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                   ui::IndexPath indexPath) {
    const SettingsRow* found = rowAt(indexPath);
    if (!found)
        return nullptr;
    const SettingsRow& row = *found;
    switch (row.kind) {
    case Kind::Toggle:
        return toggleCell(indexPath, row);
    case Kind::Slider:
        return sliderCell(indexPath, row);
    case Kind::Spacer:
        return spacerCell(tableView);
    default:
        break;
    }
    bool isNew = false;
    auto cell = placedCell(indexPath, row, isNew);
    // The arrow is added once, when the cell is made, and only for choice and link rows.
    if (isNew && row.isSelectable())
        cell->setAccessoryView(
            ui::ImageView::createWithImage(CS_Extensions::imageWithName("settings_list_item_arrow.png")));
    if (row.kind == Kind::Custom) {
        if (row.configure)
            row.configure(*cell, isNew);
        return cell;
    }
    // An explicit detail function comes first, then the choice text for a choice row, else empty
    // text, which also clears what a reused cell showed.
    if (cell->detailTextLabel()) {
        const std::string detail = row.detail                 ? row.detail()
                                   : row.kind == Kind::Choice ? row.choiceText()
                                                              : "";
        cell->detailTextLabel()->setText(detail);
    }
    return cell;
}

// The click and deselect come for any row. A choice row asks the settings screen to open the
// picker, with its type and localised list title in the notification's dictionary.
void SettingsRowPage::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    playClickForSelectableCell(indexPath);
    tableView.deselectRowAtIndexPath(indexPath, true);
    const SettingsRow* row = rowAt(indexPath);
    if (!row)
        return;
    if (row->kind == Kind::Choice) {
        postRowNotification(
            kNotifyOpenUnitPicker,
            Value(foundation::Dictionary{{"pickerType", Value(row->pickerType)},
                                         {"title", Value(foundation::localizedString(row->pickerTitle))}}));
    } else if (row->kind == Kind::Link && row->action) {
        // A copy: the action may rebuild the rows.
        const auto action = row->action;
        action();
    }
}

// --- changes -----------------------------------------------------------------------------------------

void SettingsRowPage::toggleChanged(ui::IndexPath indexPath, bool on) {
    const SettingsRow* found = rowAt(indexPath);
    if (!found || found->kind != Kind::Toggle)
        return;
    // A copy: what follows the change may rebuild the rows.
    const SettingsRow row = *found;
    setSettingValue(row.flag, on, row.dictionary());
    afterChange(row);
}

// Example: with stopsPerUnit 1, a drag to 3.6 moves the slider to 4, stores spec.stored(4) and
// writes title(4) on the tagged label. A cell not found skips only the label.
void SettingsRowPage::sliderChanged(ui::IndexPath indexPath, UICustomSlider& slider) {
    const SettingsRow* found = rowAt(indexPath);
    if (!found || found->kind != Kind::Slider)
        return;
    const SettingsRow row = *found;
    const SliderSpec& spec = row.slider;
    // The slider stops where its value is stored, so the value on the row is the value in use.
    const double value = spec.stopFor(slider.value());
    if (slider.value() != value)
        slider.setValue(value);
    writeNumber(spec.setting, spec.stored(value), row.dictionary());
    if (spec.title && mSettingsTable)
        if (auto cell = mSettingsTable->cellForRowAtIndexPath(indexPath))
            if (auto label = std::dynamic_pointer_cast<ui::Label>(cell->viewWithTag(kSliderTitleTag))) {
                label->setText(spec.title(value));
                cell->setNeedsLayout();
            }
    afterChange(row);
}

// Order: the hook, then the notification, then the rebuild, so the hook and the listeners see the
// stored value; the rebuild comes last because it replaces the rows, which is why callers pass a
// copy of the row.
void SettingsRowPage::afterChange(const SettingsRow& row) {
    if (row.then)
        row.then();
    if (row.notification)
        postRowNotification(row.notification);
    if (row.reloadsPage)
        refreshData();
}
