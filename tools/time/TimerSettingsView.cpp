/*
 * Builds the timers' two settings pages. The tool's page has the keep-running switch and one link
 * per timer; each link posts a notification naming that timer. The single timer's page has rows
 * that read and write the selected timer's settings dictionary. The name field and message box are
 * built once per cell and held through weak pointers. Their edits are limited by counts of UTF-8
 * code points, not bytes, and saved when editing ends. While the message box is edited, the page
 * shifts up for the keyboard, and a footer counter tracks the message's length.
 */
#include "tools/time/TimerSettingsView.h"

#include <cstdio>

#include "platform/foundation/Localization.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "settings/PickerType.h"
#include "settings/SettingsPageRegistry.h"
#include "settings/UITableViewCellCustom.h"
#include "common/ButtonExtensions.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/DurationPresets.h"
#include "common/NotificationNames.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/UICustomTextField.h"
#include "common/UICustomTextView.h"
#include "common/WeakCall.h"

using foundation::localizedString;
using foundation::Value;

namespace {

// The tags let the shared delegate callbacks tell the name field from the message box.
constexpr int kNameFieldTag = 1111;
constexpr int kMessageBoxTag = 1112;
// The edit boxes of the settings pages are light: their text is dark to be read.
const graphics::Color kEditTextColor = graphics::Color::fromHex("1f2328");

// Each page is registered under a name with a factory that builds it for a given frame.
const SettingsPageRegistration sTimerPage("TimerSettingsView", [](const graphics::Rect& frame) {
    return std::static_pointer_cast<ui::View>(ui::View::create<TimerSettingsView>(frame));
});
const SettingsPageRegistration sTimerCellPage("TimerCellSettingsView", [](const graphics::Rect& frame) {
    return std::static_pointer_cast<ui::View>(ui::View::create<TimerCellSettingsView>(frame));
});

// Formats a localized printf pattern with one int; snprintf cuts anything past 63 bytes.
std::string formatIndex(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, localizedString(format).c_str(), value);
    return text;
}

void post(const char* name, Value object = {}) {
    foundation::NotificationCenter::defaultCenter().post(name, std::move(object));
}

// The bytes of UTF-8 text that continue a character rather than start one.
bool isContinuationByte(char c) {
    // UTF-8 continuation bytes have the pattern 10xxxxxx, so masking with 0xC0 and comparing with
    // 0x80 finds exactly those bytes.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

// Counts only the bytes that start a code point: "é", which is two bytes, counts as 1.
std::size_t timerTextLength(const std::string& text) {
    std::size_t n = 0;
    for (char c : text)
        if (!isContinuationByte(c))
            ++n;
    return n;
}

// Deleting (inserted 0) is always allowed, even above the limit. Otherwise, with limit 20, current
// 20, removed 2 and inserted 3, the result is 21 and the edit is refused. removed is capped at
// current so the unsigned subtraction cannot wrap.
bool timerTextEditAllowed(std::size_t current, std::size_t removed, std::size_t inserted, std::size_t limit) {
    if (inserted == 0)
        return true;
    // A paste is held to the limit as typing is: the text never grows past it.
    return current - std::min(removed, current) + inserted <= limit;
}

// --- the tool's page ----------------------------------------------------------------------------------

std::vector<SettingsSection> TimerSettingsView::sections() {
    std::vector<SettingsRow> timers;
    // Rows are numbered from 1, but the tap passes the 0-based index i. The subtitle is the
    // timer's saved name, or empty when it has no settings.
    for (int i = 0; i < gTimerCount; ++i)
        timers.push_back(linkRow(
            formatIndex("Timer %d", i + 1),
            [i] {
                const foundation::Dictionary* timer = timerSettings(i);
                return timer ? (*timer)[kSettingTimerName].stringValue() : std::string();
            },
            [i] { post(kNotifyOpenTimerCellSettings, Value(i)); }));
    return {
        settingsSection("Keep Running When App Closed", {toggleRow("Enable", {kSettingTimerRetainEnable})}),
        settingsSection("Configure...", std::move(timers))};
}

// --- one timer's page ---------------------------------------------------------------------------------

foundation::Dictionary* TimerCellSettingsView::timer() {
    // Returns no dictionary when the selected index is past the timer count; the handlers below
    // check for null before reading or writing.
    return gSelectedTimerIndex < gTimerCount ? selectedTimerSettings() : nullptr;
}

std::string TimerCellSettingsView::soundTitle(const std::string& fileName) {
    return pickerSoundTitle(PickerTimerAlarmSound, fileName);
}

std::string TimerCellSettingsView::limitText() const {
    auto editor = mMessageEditor.lock();
    const foundation::Dictionary* t = timer();
    // Counts the live editor text while the editor exists, otherwise the stored message, otherwise
    // 0.
    const std::size_t length = editor ? timerTextLength(editor->text())
                               : t    ? timerTextLength((*t)[kSettingTimerMessage].stringValue())
                                      : 0;
    char text[64];
    // Leading spaces, more on a tablet, push the count right within the footer. For example, 12
    // characters give five spaces, then "12/" and the limit.
    std::snprintf(text, sizeof text, "%s%zu/%d", gIsIpad ? "            " : "     ", length,
                  kTimerMessageLimit);
    return text;
}

void TimerCellSettingsView::initSubviews() {
    SettingsRowPage::initSubviews();
    const graphics::Font font = graphics::Font::systemFont(dimensInt("SETTINGS_TIP_FONT_SIZE"));
    // Both footers share white text on a clear background in the settings tip font.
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
    // rfind at position 0 matches only a leading prefix. Erasing its 12 characters leaves the
    // plain wording when the tablet key comes back untranslated.
    if (tip.rfind("Timer_iPad: ", 0) == 0)
        tip.erase(0, 12);
    mTipLabel->setText(tip);
    mLimitLabel = makeFooter();
    mLimitLabel->setText(limitText());
}

std::vector<SettingsSection> TimerCellSettingsView::sections() {
    std::weak_ptr<TimerCellSettingsView> weak =
        std::static_pointer_cast<TimerCellSettingsView>(shared_from_this());
    // Wraps a member function as a row callback that holds the page weakly. Rows kept by the table
    // then do not keep the page alive, and they do nothing once it is gone.
    auto configure = [weak](void (TimerCellSettingsView::*operation)(UITableViewCellCustom&, bool)) {
        return [weak, operation](UITableViewCellCustom& cell, bool isNew) {
            if (auto page = weak.lock())
                ((*page).*operation)(cell, isNew);
        };
    };
    const double header = dimensInt("TABLEVIEW_SECTION_HEADER_HEIGHT");

    SettingsSection name = settingsSection(
        "Timer Name",
        {customRow(configure(&TimerCellSettingsView::configureNameRow)).at(CellPositionEditBox)});
    SettingsSection duration = settingsSection(
        "Default Duration", {choiceRow("Duration", PickerTimerDefaultDuration, "Timer Duration")
                                 .inStore(&TimerCellSettingsView::timer)});
    // The tip sits under the duration row, with half a section header of height on a tablet and
    // one and a half on a phone.
    duration.footer = mTipLabel;
    duration.footerHeight = header * (gIsIpad ? 0.5 : 1.5);
    SettingsSection repeat =
        settingsSection("Repeat When Done",
                        {toggleRow("Enable", {kSettingTimerRepeat}).inStore(&TimerCellSettingsView::timer)});
    SettingsSection sound = settingsSection(
        "Sound Notification",
        {toggleRow("Loop", {kSettingTimerAlarmSoundRepeat}).inStore(&TimerCellSettingsView::timer),
         choiceRow("Sound", PickerTimerAlarmSound, "Alarm Sound").inStore(&TimerCellSettingsView::timer)});
    SettingsSection message = settingsSection(
        "Message Notification", {customRow(configure(&TimerCellSettingsView::configureMessageRow))
                                     .at(CellPositionDoubleEditBox)
                                     .withHeight(gIsIpad ? 180 : 90)});
    message.footer = mLimitLabel;
    message.footerHeight = header;
    return {name, duration, repeat, sound, message};
}

void TimerCellSettingsView::configureNameRow(UITableViewCellCustom& cell, bool isNew) {
    auto field = mTextField.lock();
    // The field is built only for a new cell or once the weak pointer has expired; otherwise only
    // its text is refreshed from the settings.
    if (isNew || !field) {
        const double rowHeight = int(getRowHeightWithIndexPath({0, 0}));
        const double m = gIsIpad ? dimensInt("TIMER_SETTINGS_TEXTBOX_RIGHT_MARGIN")
                                 : dimensInt("SLIDER_ROW_WITH_LEFT_LABEL_RIGHT_MARGIN");
        const graphics::Image clearImage = CS_Extensions::imageWithName("settings_button_clear.png");
        // The field's width leaves a 10-point left inset, the right margin and the clear button's
        // width, and is never negative.
        const double width = mSettingsTable->bounds().width() - 10 - m;
        field = ui::View::create<UICustomTextField>(
            {10, 0, std::max(0.0, width - clearImage.size().width), rowHeight});
        field->setBackgroundColor(graphics::Color::clear());
        field->setTextColor(kEditTextColor);
        field->setFont(graphics::Font::systemFont(dimensInt("TABLEVIEWCELL_FONT_SIZE")));
        field->setMaximumLength(kTimerNameLimit);
        auto self = std::static_pointer_cast<TimerCellSettingsView>(shared_from_this());
        field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
        field->setTag(kNameFieldTag);
        cell.contentView()->addSubview(field);
        // The clear button sits right after the field, centred vertically in the row.
        auto clear = ui::View::create<ui::Button>({10 + field->bounds().width(),
                                                   (rowHeight - clearImage.size().height) / 2,
                                                   clearImage.size().width, clearImage.size().height});
        clear->setImage(clearImage, ui::ControlStateNormal);
        // The field clears on touch-down, not on release, and takes focus again so typing can
        // continue.
        clear->addTarget(ui::ControlEventTouchDown, weakCall(self, &TimerCellSettingsView::onClearTextField));
        cell.contentView()->addSubview(clear);
        mTextField = field;
    }
    const foundation::Dictionary* t = timer();
    field->setText(t ? (*t)[kSettingTimerName].stringValue() : std::string());
}

void TimerCellSettingsView::configureMessageRow(UITableViewCellCustom& cell, bool isNew) {
    auto editor = mMessageEditor.lock();
    if (isNew || !editor) {
        // The editor is at least 300 points wide, whatever the table's width.
        const double width = std::max(300.0, mSettingsTable->bounds().width() - 20);
        editor = ui::View::create<UICustomTextView>({0, 6, width, gIsIpad ? 168.0 : 78.0});
        editor->setBackgroundColor(graphics::Color::clear());
        editor->setFont(graphics::Font::systemFont(dimensInt("TABLEVIEWCELL_FONT_SIZE")));
        editor->setTextColor(kEditTextColor);
        auto self = std::static_pointer_cast<TimerCellSettingsView>(shared_from_this());
        editor->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self));
        editor->setTag(kMessageBoxTag);
        cell.contentView()->addSubview(editor);
        mMessageEditor = editor;
    }
    const foundation::Dictionary* t = timer();
    editor->setText(t ? (*t)[kSettingTimerMessage].stringValue() : std::string());
    // The counter is refreshed because the editor now shows the stored message.
    mLimitLabel->setText(limitText());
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
    // A location past the end is clamped to the end, and substr clamps the length, so the removed
    // part is never out of range.
    const std::string removed = text.substr(std::min(range.location, text.size()), range.length);
    return timerTextEditAllowed(timerTextLength(text), timerTextLength(removed), timerTextLength(replacement),
                                kTimerNameLimit);
}

// Raises the page by 320 points (510 on a tablet) and grows its height by 100 (200) in a 0.3 s
// animation. Each up needs one matching down to restore the frame.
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
    // Any text view beginning to edit shifts the page up; ending the edit below always shifts it
    // back.
    moveForKeyboard(true);
}

void TimerCellSettingsView::textViewDidEndEditing(ui::TextView& view) {
    // Only the message box's text is saved, and only when a timer is selected.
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
        // Returning false keeps the newline out of the message.
        return false;
    }
    const std::string& current = view.text();
    const std::string removed = current.substr(std::min(range.location, current.size()), range.length);
    return timerTextEditAllowed(timerTextLength(current), timerTextLength(removed), timerTextLength(text),
                                kTimerMessageLimit);
}

void TimerCellSettingsView::textViewDidChange(ui::TextView&) {
    // Recounts on every change, so the counter follows typing and pastes as they happen.
    mLimitLabel->setText(limitText());
}
