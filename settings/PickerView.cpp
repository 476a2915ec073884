/*
 * Builds and runs the option list for one PickerType. initWithFrame fills the sound file list,
 * then the key and title tables indexed by type, then builds the table and scrolls to the stored
 * row. Each cell asks getCurrentValue, which reads the type's key from the dictionary that store()
 * picks (the selected timer's or gSettings), to place the check mark. A tap is deferred to the
 * main run loop and applied in performWhenSelectUnit, which writes through storeValue, reloads and
 * posts what the type's case calls for. arrFile must be filled before initOptionArray, since the
 * sound titles are made from it.
 */
#include "settings/PickerView.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "settings/PickerType.h"
#include "settings/UILabel_VerticalAlignmentSupported.h"
#include "settings/UITableViewCellCustom.h"
#include "common/CommonFunctions.h"
#include "common/CustomAlertView.h"
#include "common/Dimens.h"
#include "common/NotificationNames.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "common/compare_additional.h"

using foundation::Value;

namespace {

// Compares after tolower on each byte; the length test comes first so std::equal never reads past
// the end of b. The cast to unsigned char keeps tolower defined for bytes above 127.
bool equalIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Posts the name with no object on the default center.
void post(const char* name) {
    foundation::NotificationCenter::defaultCenter().post(name);
}

} // namespace

// The shared_ptr owns the picker before initWithFrame runs, so the later shared_from_this in
// tableViewDidSelectRowAtIndexPath has an owner to find.
std::shared_ptr<PickerView> PickerView::create(const graphics::Rect& frame, int type) {
    auto picker = std::make_shared<PickerView>();
    picker->initWithFrame(frame, type);
    return picker;
}

// The order of the init calls matters: arrFile feeds the sound titles in initOptionArray, and both
// tables must exist before reloadData and getCurrentValue read them. Only the compass list
// observes the heading-type notification, so its check mark follows a change posted while it is
// open.
void PickerView::initWithFrame(const graphics::Rect& frame, int type) {
    UIView_Settings::initWithFrame(frame);
    mPickerType = type;
    if (type == PickerCompassHeadingType)
        mHeadingTypeObserver = foundation::NotificationCenter::defaultCenter().addObserver(
            kNotifyUpdateCompassHeadingType, [this](const foundation::Notification&) { reloadData(); });
    initFileData();
    initSettingKeyArray();
    initOptionArray();
    initSubviews();
    // The table takes its frame first, so that scrolling to the row stops where the rows end.
    layoutIfNeeded();
    reloadData();
    // The stored value comes from the settings file: a row that is not listed is not scrolled to.
    const int current = getCurrentValue();
    if (current >= 0 && current < rowCount())
        mSettingsTable->scrollToRowAtIndexPath({0, current}, ui::TableViewScrollPosition::Top, false);
}

// For a type without a folder arrFile stays empty. Files are sorted by name before "No sound" is
// inserted, so for 25 to 27 and 29 row 0 is always "No sound" and the files start at row 1.
void PickerView::initFileData() {
    arrFile.clear();
    const std::string folder = pickerSoundFolder(mPickerType);
    if (folder.empty())
        return;
    // A missing folder lists nothing.
    listFilesWithExtension(std::string("mp3"), arrFile, foundation::Paths::bundleResource(folder));
    compare_additional::sortByName(arrFile);
    if (pickerListsNoSound(mPickerType))
        arrFile.insert(arrFile.begin(), kPickerNoSound);
}

// One key per type from 0 to 32, in type order; the lookups below index it by mPickerType only
// after isValidPickerType holds.
void PickerView::initSettingKeyArray() {
    mSettingKeyArray.clear();
    for (int type = 0; type < kPickerTypeCount; ++type)
        mSettingKeyArray.push_back(pickerSettingKey(type));
}

// One title list per type, in type order. Only the picker's own type, when it is a sound type,
// gets titles made from arrFile; any other sound type keeps what pickerOptionTitles gives it,
// which is empty.
void PickerView::initOptionArray() {
    mOptionArray.clear();
    for (int type = 0; type < kPickerTypeCount; ++type) {
        if (type == mPickerType && isSoundPickerType(type)) {
            std::vector<std::string> titles;
            for (const auto& file : arrFile)
                titles.push_back(pickerSoundTitle(type, file));
            mOptionArray.push_back(std::move(titles));
        } else {
            mOptionArray.push_back(pickerOptionTitles(type));
        }
    }
}

// Null when a timer type has no selected timer; every caller here checks before reading or
// writing.
foundation::Dictionary* PickerView::store() const {
    if (isTimerPickerType(mPickerType))
        return selectedTimerSettings();
    return gSettings.get();
}

// Writes nothing for an invalid type or when store() gives no dictionary.
void PickerView::storeValue(const Value& value) {
    if (!isValidPickerType(mPickerType))
        return;
    if (foundation::Dictionary* d = store())
        d->set(mSettingKeyArray[mPickerType], value);
}

// Returns row 0 when there is no dictionary, the type is invalid or a stored sound name matches no
// file. Sound types find the stored file name in arrFile without regard to case, so a stored
// "Bell.mp3" finds "bell.mp3"; the other types map the stored number back, e.g. a stored 4 in a
// protractor unit list gives row 3.
int PickerView::getCurrentValue() const {
    const foundation::Dictionary* d = store();
    if (!d || !isValidPickerType(mPickerType))
        return 0;
    const Value& stored = (*d)[mSettingKeyArray[mPickerType]];
    if (isSoundPickerType(mPickerType)) {
        const std::string name = stored.stringValue();
        for (std::size_t i = 0; i < arrFile.size(); ++i)
            if (equalIgnoringCase(arrFile[i], name))
                return int(i);
        return 0;
    }
    return pickerRowForStoredValue(mPickerType, stored.intValue());
}

void PickerView::reloadData() {
    refreshData();
}

// Zero for an invalid type, so the table shows no rows; titleForRow and performWhenSelectUnit rely
// on this bound.
int PickerView::rowCount() const {
    return isValidPickerType(mPickerType) ? int(mOptionArray[mPickerType].size()) : 0;
}

std::string PickerView::titleForRow(int row) const {
    if (row < 0 || row >= rowCount())
        return {};
    return mOptionArray[mPickerType][row];
}

// Refuses only when the device has a heading sensor and gHeadingAvailable is false; a device
// without the sensor is not refused here.
bool PickerView::trueNorthRefused() {
    return deviceHasHeadingSensor() && !gHeadingAvailable;
}

int PickerView::numberOfSectionsInTableView(ui::TableView&) {
    return 1;
}

int PickerView::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    return section == 0 ? rowCount() : 0;
}

double PickerView::tableViewHeightForHeaderInSection(ui::TableView&, int) {
    return dimensFloat("TABLEVIEW_SECTION_HEADER_NO_TITLE_HEIGHT");
}

// No header view; the height above only leaves a gap.
std::shared_ptr<ui::View> PickerView::tableViewViewForHeaderInSection(ui::TableView&, int) {
    return nullptr;
}

// Reuses cells under "cellID" and makes a UITableViewCellCustom when none is free or the reused
// one is of another class. getCurrentValue is read for each cell, so after reloadData the mark
// follows the stored value. The compass list draws white text and greys row 0, with no selection
// style, while trueNorthRefused holds.
std::shared_ptr<ui::TableViewCell> PickerView::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                              ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<UITableViewCellCustom>(
        tableView.dequeueReusableCellWithIdentifier("cellID"));
    if (!cell)
        cell = ui::TableViewCell::create<UITableViewCellCustom>(ui::TableViewCellStyle::Default, "cellID");
    const int rows = rowCount();
    cell->setPosition(cellPositionForRow(indexPath.row, rows), true);
    cell->textLabel()->setText(titleForRow(indexPath.row));
    cell->setCheckmark(indexPath.row == getCurrentValue());
    if (mPickerType == PickerCompassHeadingType) {
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
        cell->textLabel()->setTextColor(graphics::Color::white());
        cell->textLabel()->setHighlightedTextColor(graphics::Color::white());
        if (indexPath.row == 0 && trueNorthRefused()) {
            cell->textLabel()->setTextColor(graphics::Color::gray(0.33));
            cell->textLabel()->setHighlightedTextColor(graphics::Color::gray(0.33));
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        }
    }
    return cell;
}

// Only section 0 has rows. The captured shared_ptr keeps the picker alive until the deferred call
// runs. Sound types wait 0.1 s, the others are posted to the main run loop, so neither applies the
// choice inside the table's own selection callback.
void PickerView::tableViewDidSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    if (indexPath.section != 0)
        return;
    auto self = std::static_pointer_cast<PickerView>(shared_from_this());
    // A sound is chosen a moment later, once the row has shown the touch.
    if (isSoundPickerType(mPickerType))
        foundation::RunLoop::main().callAfter(0.1,
                                              [self, indexPath] { self->performWhenSelectUnit(indexPath); });
    else
        foundation::RunLoop::main().post([self, indexPath] { self->performWhenSelectUnit(indexPath); });
}

// Each case stores, reloads so the check mark moves, then posts in a fixed order for its type. The
// sound lists (21, 22, 25 to 27, 29) never post kNotifyCloseUnitPicker, so the list stays open to
// try another sound.
void PickerView::performWhenSelectUnit(ui::IndexPath indexPath) {
    if (mSettingsTable)
        mSettingsTable->deselectRowAtIndexPath(indexPath, true);
    const int r = indexPath.row;
    // A row the list does not have (the list changed under a late call) chooses nothing.
    if (r < 0 || r >= rowCount())
        return;
    // The timer lists write into the selected timer's settings; without one they store nothing.
    if (isTimerPickerType(mPickerType) && !selectedTimerSettings())
        return;
    // Empty for the types that are not sound lists, where it goes unused.
    const std::string folder = pickerSoundFolder(mPickerType);
    switch (mPickerType) {
    case PickerSeismometerAlarmLevel:
        // The seismometer drops its old alarm level before the new one is stored.
        post(kNotifyUpdateSettingsChanged);
        storeValue(Value(r));
        reloadData();
        post(kNotifyCloseUnitPicker);
        break;
    case PickerSeismometerAlarmSound:
    case PickerTimerAlarmSound:
        // Sound types store the file name, not the row.
        storeValue(Value(arrFile[r]));
        reloadData();
        playSoundPreview(arrFile[r], folder, true);
        post(kUpdateAxisSetting);
        break;
    case PickerTimerDefaultDuration:
        storeValue(Value(r));
        reloadData();
        post(kUpdateAxisSetting);
        post(kNotifyCloseUnitPicker);
        break;
    case PickerMetronomeSoundFirstBeat:
    case PickerMetronomeSoundMainBeat:
    case PickerMetronomeSoundSubBeat:
    case PickerTeslameterAlertSound:
        storeValue(Value(arrFile[r]));
        reloadData();
        // Row 0 is "No sound" in these four lists, so choosing it stops any preview instead of
        // playing one.
        if (r != 0)
            playSoundPreview(arrFile[r], folder, mPickerType == PickerTeslameterAlertSound);
        else
            stopSoundPreview();
        post(kUpdateAxisSetting);
        break;
    case PickerTeslameterUnit:
        storeValue(Value(r));
        reloadData();
        post(kNotifyCloseUnitPicker);
        post(kNotifyUpdateSettingsChanged);
        break;
    case PickerCompassHeadingType:
        // Row 0 cannot be chosen while trueNorthRefused holds: an alert is shown, nothing is
        // stored and the list stays open.
        if (r == 0 && trueNorthRefused()) {
            auto alert = CustomAlertView::create(
                foundation::localizedString(
                    "Your device currently does not support this mode. Enable location "
                    "services and internet to use this."),
                {foundation::localizedString("Close")});
            alert->show();
            return;
        }
        storeValue(Value(r));
        reloadData();
        post(kNotifyCloseUnitPicker);
        break;
    default:
        // The fixed lists land here: a protractor unit list stores 4 for row 3, and every other
        // row stores its own index.
        storeValue(Value(pickerStoredValueForRow(mPickerType, r)));
        // The check mark moves at once, even when the settings screen cannot close the list yet.
        reloadData();
        post(kNotifyCloseUnitPicker);
        break;
    }
}
