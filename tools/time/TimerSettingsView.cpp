#include "tools/time/TimerSettingsView.h"

#include <cstdio>

#include "platform/foundation/Localization.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "settings/PickerType.h"
#include "settings/SettingsPageRegistry.h"
#include "settings/SettingsSwitchRow.h"
#include "settings/UITableViewCellCustom.h"
#include "common/ButtonExtensions.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/DurationPresets.h"
#include "common/NotificationNames.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/UICustomSwitch.h"
#include "common/UICustomTextField.h"
#include "common/UICustomTextView.h"

using foundation::localizedString;
using foundation::Value;

namespace {

constexpr int kNameFieldTag = 1111;
constexpr int kMessageBoxTag = 1112;
// The edit boxes of the settings pages are light: their text is dark to be read.
const graphics::Color kEditTextColor = graphics::Color::fromHex("1f2328");

const SettingsPageRegistration sTimerPage("TimerSettingsView", [](const graphics::Rect& frame) {
    return std::static_pointer_cast<ui::View>(ui::View::create<TimerSettingsView>(frame));
});
const SettingsPageRegistration sTimerCellPage("TimerCellSettingsView", [](const graphics::Rect& frame) {
    return std::static_pointer_cast<ui::View>(ui::View::create<TimerCellSettingsView>(frame));
});

std::string formatIndex(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, localizedString(format).c_str(), value);
    return text;
}

std::shared_ptr<ui::ImageView> arrowAccessory() {
    return ui::ImageView::createWithImage(CS_Extensions::imageWithName("settings_list_item_arrow.png"));
}

void post(const char* name, Value object = {}) {
    foundation::NotificationCenter::defaultCenter().post(name, std::move(object));
}

std::vector<foundation::ObserverToken> observeRefresh(const std::shared_ptr<UIView_Settings>& page) {
    std::weak_ptr<UIView_Settings> weak = page;
    auto refresh = [weak](const foundation::Notification&) {
        if (auto p = weak.lock())
            p->refreshData();
    };
    auto& center = foundation::NotificationCenter::defaultCenter();
    std::vector<foundation::ObserverToken> tokens;
    tokens.push_back(center.addObserver(kNotifyCloseUnitPicker, refresh));
    tokens.push_back(center.addObserver(kUpdateAxisSetting, refresh));
    return tokens;
}

// The bytes of UTF-8 text that continue a character rather than start one.
bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::size_t timerTextLength(const std::string& text) {
    std::size_t n = 0;
    for (char c : text)
        if (!isContinuationByte(c))
            ++n;
    return n;
}

bool timerTextEditAllowed(std::size_t current, std::size_t removed, std::size_t inserted, std::size_t limit) {
    if (inserted == 0)
        return true;
    // A paste is held to the limit as typing is: the text never grows past it.
    return current - std::min(removed, current) + inserted <= limit;
}

// --- the tool's page ----------------------------------------------------------------------------------

void TimerSettingsView::initWithFrame(const graphics::Rect& frame) {
    UIView_Settings::initWithFrame(frame);
    sectionRows[0] = 1;
    sectionRows[1] = gTimerCount;
    mObservers = observeRefresh(std::static_pointer_cast<UIView_Settings>(shared_from_this()));
    initSubviews();
}

void TimerSettingsView::refreshData() {
    sectionRows[1] = gTimerCount;
    UIView_Settings::refreshData();
}

int TimerSettingsView::numberOfSectionsInTableView(ui::TableView&) {
    return 2;
}

int TimerSettingsView::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    return section == 0 ? 1 : section == 1 ? gTimerCount : 0;
}

std::string TimerSettingsView::sectionTitle(int section) const {
    return localizedString(section == 0 ? "Keep Running When App Closed" : "Configure...");
}

std::shared_ptr<ui::TableViewCell>
TimerSettingsView::tableViewCellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    if (indexPath.section == 0) {
        auto self = std::static_pointer_cast<TimerSettingsView>(shared_from_this());
        auto [cell, toggle] =
            makeSwitchRow(*this, indexPath, "Enable", self, &TimerSettingsView::onRetainSwitch);
        toggle->setOn(settingsFlag(kSettingTimerRetainEnable));
        mRetainSwitch = toggle;
        return cell;
    }
    bool isNew = false;
    auto cell = dequeuePatternCell(indexPath, isNew);
    if (isNew) {
        const int rows = gTimerCount;
        const int position = rows == 1                   ? CellPositionSingle
                             : indexPath.row == 0        ? CellPositionTop
                             : indexPath.row == rows - 1 ? CellPositionBottom
                                                         : CellPositionMiddle;
        cell->setPosition(position, true);
        cell->setAccessoryView(arrowAccessory());
    }
    cell->textLabel()->setText(formatIndex("Timer %d", indexPath.row + 1));
    if (cell->detailTextLabel()) {
        const foundation::Dictionary* timer = timerSettings(indexPath.row);
        cell->detailTextLabel()->setText(timer ? (*timer)[kSettingTimerName].stringValue() : std::string());
    }
    return cell;
}

void TimerSettingsView::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    playClickForSelectableCell(indexPath);
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 1)
        post(kNotifyOpenTimerCellSettings, Value(indexPath.row));
}

void TimerSettingsView::onRetainSwitch(ui::Control& sender) {
    setSettingsFlag(kSettingTimerRetainEnable, static_cast<UICustomSwitch&>(sender).isOn());
}

// --- one timer's page ---------------------------------------------------------------------------------

enum CellSection { SectionName, SectionDuration, SectionRepeat, SectionSound, SectionMessage };

foundation::Dictionary* TimerCellSettingsView::timer() const {
    return gSelectedTimerIndex < gTimerCount ? selectedTimerSettings() : nullptr;
}

std::string TimerCellSettingsView::soundTitle(const std::string& fileName) {
    return pickerSoundTitle(PickerTimerAlarmSound, fileName);
}

std::string TimerCellSettingsView::limitText() const {
    auto editor = mMessageEditor.lock();
    const foundation::Dictionary* t = timer();
    const std::size_t length = editor ? timerTextLength(editor->text())
                               : t    ? timerTextLength((*t)[kSettingTimerMessage].stringValue())
                                      : 0;
    char text[64];
    std::snprintf(text, sizeof text, "%s%zu/%d", gIsIpad ? "            " : "     ", length,
                  kTimerMessageLimit);
    return text;
}

void TimerCellSettingsView::initWithFrame(const graphics::Rect& frame) {
    UIView_Settings::initWithFrame(frame);
    sectionRows[SectionName] = 1;
    sectionRows[SectionDuration] = 1;
    sectionRows[SectionRepeat] = 1;
    sectionRows[SectionSound] = 2;
    sectionRows[SectionMessage] = 1;
    mObservers = observeRefresh(std::static_pointer_cast<UIView_Settings>(shared_from_this()));
    initSubviews();
}

void TimerCellSettingsView::initSubviews() {
    UIView_Settings::initSubviews();
    const graphics::Font font = graphics::Font::systemFont(dimensInt("SETTINGS_TIP_FONT_SIZE"));
    auto makeFooter = [&font] {
        auto label = ui::View::create<ui::Label>();
        label->setBackgroundColor(graphics::Color::clear());
        label->setTextColor(graphics::Color::white());
        label->setFont(font);
        return label;
    };
    mTipLabel = makeFooter();
    mTipLabel->setTextAlignment(graphics::TextAlignment::Center);
    mTipLabel->setNumberOfLines(0);
    // A tablet has its own wording of the tip; a missing translation must not show the raw key.
    std::string tip = localizedString(gIsIpad ? "Timer_iPad: This will be the default value when tapped on "
                                                "\"Reset to default\" button."
                                              : "This will be the default value when tapped on \"Reset to "
                                                "default\" button.");
    if (tip.rfind("Timer_iPad: ", 0) == 0)
        tip.erase(0, 12);
    mTipLabel->setText(tip);
    mLimitLabel = makeFooter();
    mLimitLabel->setText(limitText());
}

int TimerCellSettingsView::numberOfSectionsInTableView(ui::TableView&) {
    return 5;
}

std::string TimerCellSettingsView::sectionTitle(int section) const {
    static const char* const titles[] = {"Timer Name", "Default Duration", "Repeat When Done",
                                         "Sound Notification", "Message Notification"};
    return section >= 0 && section < 5 ? localizedString(titles[section]) : std::string();
}

double TimerCellSettingsView::tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                               ui::IndexPath indexPath) {
    if (indexPath.section == SectionMessage)
        return gIsIpad ? 180 : 90;
    return UIView_Settings::tableViewHeightForRowAtIndexPath(tableView, indexPath);
}

double TimerCellSettingsView::tableViewHeightForFooterInSection(ui::TableView& tableView, int section) {
    if (section == SectionDuration)
        return tableViewHeightForHeaderInSection(tableView, SectionDuration) * (gIsIpad ? 0.5 : 1.5);
    if (section == SectionMessage)
        return tableViewHeightForHeaderInSection(tableView, SectionMessage);
    return UIView_Settings::tableViewHeightForFooterInSection(tableView, section);
}

std::shared_ptr<ui::View> TimerCellSettingsView::tableViewViewForFooterInSection(ui::TableView&,
                                                                                 int section) {
    if (section == SectionDuration)
        return mTipLabel;
    if (section == SectionMessage)
        return mLimitLabel;
    return nullptr;
}

std::shared_ptr<ui::TableViewCell>
TimerCellSettingsView::tableViewCellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    const foundation::Dictionary* t = timer();
    auto value = [t](const char* key) { return t ? (*t)[key] : Value(); };
    auto self = std::static_pointer_cast<TimerCellSettingsView>(shared_from_this());
    switch (indexPath.section) {
    case SectionName: {
        bool isNew = false;
        auto cell = dequeuePatternCell(indexPath, isNew);
        auto field = mTextField.lock();
        if (isNew || !field) {
            cell->setPosition(CellPositionEditBox, false);
            const double rowHeight = int(getRowHeightWithIndexPath(indexPath));
            const double m = gIsIpad ? dimensInt("TIMER_SETTINGS_TEXTBOX_RIGHT_MARGIN")
                                     : dimensInt("SLIDER_ROW_WITH_LEFT_LABEL_RIGHT_MARGIN");
            const graphics::Image clearImage = CS_Extensions::imageWithName("settings_button_clear.png");
            const double width = mSettingsTable->bounds().width() - 10 - m;
            field = ui::View::create<UICustomTextField>(
                {10, 0, std::max(0.0, width - clearImage.size().width), rowHeight});
            field->setBackgroundColor(graphics::Color::clear());
            field->setTextColor(kEditTextColor);
            field->setFont(graphics::Font::systemFont(dimensInt("TABLEVIEWCELL_FONT_SIZE")));
            field->setMaximumLength(kTimerNameLimit);
            field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
            field->setTag(kNameFieldTag);
            cell->contentView()->addSubview(field);
            auto clear = ui::View::create<ui::Button>({10 + field->bounds().width(),
                                                       (rowHeight - clearImage.size().height) / 2,
                                                       clearImage.size().width, clearImage.size().height});
            clear->setImage(clearImage, ui::ControlStateNormal);
            std::weak_ptr<TimerCellSettingsView> weak = self;
            clear->addTarget(ui::ControlEventTouchDown, [weak](ui::Control&) {
                if (auto page = weak.lock())
                    page->onClearTextField();
            });
            cell->contentView()->addSubview(clear);
            mTextField = field;
        }
        field->setText(value(kSettingTimerName).stringValue());
        return cell;
    }
    case SectionDuration: {
        bool isNew = false;
        auto cell = dequeuePatternCell(indexPath, isNew);
        if (isNew) {
            cell->setPosition(CellPositionSingle, true);
            cell->setAccessoryView(arrowAccessory());
            cell->textLabel()->setText(localizedString("Duration"));
        }
        if (cell->detailTextLabel())
            cell->detailTextLabel()->setText(durationPresetTitle(
                std::clamp(value(kSettingTimerDefaultDuration).intValue(), 0, kDurationPresetCount - 1)));
        return cell;
    }
    case SectionRepeat: {
        auto [cell, toggle] =
            makeSwitchRow(*this, indexPath, "Enable", self, &TimerCellSettingsView::onRepeatSwitch);
        toggle->setOn(value(kSettingTimerRepeat).boolValue());
        mRepeatSwitch = toggle;
        return cell;
    }
    case SectionSound: {
        if (indexPath.row == 0) {
            auto [cell, toggle] =
                makeSwitchRow(*this, indexPath, "Loop", self, &TimerCellSettingsView::onAlarmRepeatSwitch);
            cell->setPosition(CellPositionTop, false);
            toggle->setOn(value(kSettingTimerAlarmSoundRepeat).boolValue());
            mAlarmRepeatSwitch = toggle;
            return cell;
        }
        bool isNew = false;
        auto cell = dequeuePatternCell(indexPath, isNew);
        if (isNew) {
            cell->setPosition(CellPositionBottom, true);
            cell->setAccessoryView(arrowAccessory());
            cell->textLabel()->setText(localizedString("Sound"));
        }
        if (cell->detailTextLabel())
            cell->detailTextLabel()->setText(soundTitle(value(kSettingTimerAlarmSound).stringValue()));
        return cell;
    }
    default: {
        bool isNew = false;
        auto cell = dequeuePatternCell(indexPath, isNew);
        auto editor = mMessageEditor.lock();
        if (isNew || !editor) {
            cell->setPosition(CellPositionDoubleEditBox, false);
            const double width = std::max(300.0, mSettingsTable->bounds().width() - 20);
            editor = ui::View::create<UICustomTextView>({0, 6, width, gIsIpad ? 168.0 : 78.0});
            editor->setBackgroundColor(graphics::Color::clear());
            editor->setFont(graphics::Font::systemFont(dimensInt("TABLEVIEWCELL_FONT_SIZE")));
            editor->setTextColor(kEditTextColor);
            editor->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self));
            editor->setTag(kMessageBoxTag);
            cell->contentView()->addSubview(editor);
            mMessageEditor = editor;
        }
        editor->setText(value(kSettingTimerMessage).stringValue());
        mLimitLabel->setText(limitText());
        return cell;
    }
    }
}

void TimerCellSettingsView::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) {
    playClickForSelectableCell(indexPath);
    auto open = [&](int type, const char* title) {
        tableView.deselectRowAtIndexPath(indexPath, true);
        post(kNotifyOpenUnitPicker, Value(foundation::Dictionary{{"pickerType", Value(type)},
                                                                 {"title", Value(localizedString(title))}}));
    };
    if (indexPath.section == SectionDuration)
        open(PickerTimerDefaultDuration, "Timer Duration");
    else if (indexPath.section == SectionSound && indexPath.row == 1)
        open(PickerTimerAlarmSound, "Alarm Sound");
}

void TimerCellSettingsView::onRepeatSwitch(ui::Control& sender) {
    if (auto* t = timer())
        t->set(kSettingTimerRepeat, Value(static_cast<UICustomSwitch&>(sender).isOn()));
}

void TimerCellSettingsView::onAlarmRepeatSwitch(ui::Control& sender) {
    if (auto* t = timer())
        t->set(kSettingTimerAlarmSoundRepeat, Value(static_cast<UICustomSwitch&>(sender).isOn()));
}

void TimerCellSettingsView::onClearTextField() {
    if (auto field = mTextField.lock()) {
        field->setText("");
        field->becomeFirstResponder();
    }
}

void TimerCellSettingsView::onDone() {
    if (auto editor = mMessageEditor.lock())
        editor->resignFirstResponder();
}

bool TimerCellSettingsView::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void TimerCellSettingsView::textFieldDidEndEditing(ui::TextField& field) {
    if (field.tag() != kNameFieldTag)
        return;
    if (auto* t = timer())
        t->set(kSettingTimerName, Value(field.text()));
    post(kUpdateAxisSetting);
}

bool TimerCellSettingsView::textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                                   const std::string& replacement) {
    const std::string& text = field.text();
    const std::string removed = text.substr(std::min(range.location, text.size()), range.length);
    return timerTextEditAllowed(timerTextLength(text), timerTextLength(removed), timerTextLength(replacement),
                                kTimerNameLimit);
}

void TimerCellSettingsView::moveForKeyboard(bool up) {
    const double shift = gIsIpad ? 510 : 320;
    const double grow = gIsIpad ? 200 : 100;
    ui::Animation::begin("keyboard");
    ui::Animation::setDuration(0.3);
    setTransform(up ? graphics::AffineTransform::translation(0, -shift)
                    : graphics::AffineTransform::identity());
    graphics::Rect frame = this->frame();
    frame.size.height += up ? grow : -grow;
    setFrame(frame);
    ui::Animation::commit();
}

void TimerCellSettingsView::textViewDidBeginEditing(ui::TextView&) {
    moveForKeyboard(true);
}

void TimerCellSettingsView::textViewDidEndEditing(ui::TextView& view) {
    if (view.tag() == kMessageBoxTag)
        if (auto* t = timer())
            t->set(kSettingTimerMessage, Value(view.text()));
    moveForKeyboard(false);
}

bool TimerCellSettingsView::textViewShouldChangeTextInRange(ui::TextView& view, ui::TextRange range,
                                                            const std::string& text) {
    if (text == "\n") {
        // Return ends the editing; a message is one paragraph.
        view.resignFirstResponder();
        return false;
    }
    const std::string& current = view.text();
    const std::string removed = current.substr(std::min(range.location, current.size()), range.length);
    return timerTextEditAllowed(timerTextLength(current), timerTextLength(removed), timerTextLength(text),
                                kTimerMessageLimit);
}

void TimerCellSettingsView::textViewDidChange(ui::TextView&) {
    mLimitLabel->setText(limitText());
}
