#pragma once
// The timers' settings pages. TimerSettingsView, the tool's page: "Keep Running When App Closed" and
// the list of timers, each row opening that timer's page. TimerCellSettingsView, one timer's page:
// its name (at most 32 characters), default duration, repeat, alarm sound and loop, and the message
// of its alarm (at most 128 characters). Values are written into the settings and the timer's own
// dictionary as they change.

#include <memory>
#include <string>

#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "settings/SettingsRowPage.h"

namespace ui {
class Label;
}
class UICustomTextField;
class UICustomTextView;

inline constexpr int kTimerNameLimit = 32;
inline constexpr int kTimerMessageLimit = 128;

// Characters (not bytes) of UTF-8 text.
std::size_t timerTextLength(const std::string& text);
// Whether an edit that replaces `removed` characters of a text of `current` characters with
// `inserted` ones keeps within the limit. Deleting is always allowed; so is any edit that does not
// make the text longer than the limit, whether typed or pasted.
bool timerTextEditAllowed(std::size_t current, std::size_t removed, std::size_t inserted, std::size_t limit);

class TimerSettingsView : public SettingsRowPage {
public:
    std::vector<SettingsSection> sections() override;
};

class TimerCellSettingsView : public SettingsRowPage,
                              public ui::TextFieldDelegate,
                              public ui::TextViewDelegate {
public:
    // The table, and the footers of the duration tip and the message's length.
    void initSubviews() override;
    std::vector<SettingsSection> sections() override;

    void onClearTextField();
    void onDone();

    bool textFieldShouldReturn(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                const std::string& replacement) override;
    void textViewDidBeginEditing(ui::TextView& view) override;
    void textViewDidEndEditing(ui::TextView& view) override;
    bool textViewShouldChangeTextInRange(ui::TextView& view, ui::TextRange range,
                                         const std::string& text) override;
    void textViewDidChange(ui::TextView& view) override;

    // "Alarm 3" for "alarm 3.mp3".
    static std::string soundTitle(const std::string& fileName);
    std::string limitText() const;

    std::shared_ptr<UICustomTextField> nameField() const { return mTextField.lock(); }
    std::shared_ptr<UICustomTextView> messageEditor() const { return mMessageEditor.lock(); }
    const std::shared_ptr<ui::Label>& limitLabel() const { return mLimitLabel; }

private:
    // The timer whose page this is; null when the selected timer is not one of those shown.
    static foundation::Dictionary* timer();
    void configureNameRow(UITableViewCellCustom& cell, bool isNew);
    void configureMessageRow(UITableViewCellCustom& cell, bool isNew);
    void moveForKeyboard(bool up);

    std::weak_ptr<UICustomTextField> mTextField;
    std::weak_ptr<UICustomTextView> mMessageEditor;
    std::shared_ptr<ui::Label> mLimitLabel;
    std::shared_ptr<ui::Label> mTipLabel;
};
