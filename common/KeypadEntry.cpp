/*
 * Keeps a keypad edit as an optional string that is present only while editing: begin fills it,
 * key changes it through the caller's rules, and finish takes it out. The two label helpers are
 * stateless and only set colours.
 */
#include "common/KeypadEntry.h"

#include "common/NumpadView.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Label.h"

const std::string& KeypadEntry::text() const {
    static const std::string none;
    // A static empty string lets the method return a reference even when nothing is being edited.
    return mText ? *mText : none;
}

bool KeypadEntry::begin(const std::string& shown) {
    // Whether an edit was open is read before the new text replaces it.
    const bool dropped = mText.has_value();
    mText = shown;
    // The first key after begin may replace the shown value rather than append; the rules decide
    // and may clear the flag.
    mFirstInput = true;
    return dropped;
}

KeypadEntry::Outcome KeypadEntry::key(const NumpadView& numpad, const std::string& key, const Rules& rules) {
    // Empty keys, a sliding keypad and no edit in progress are all ignored before any key is
    // compared.
    if (key.empty() || numpad.isAnimating() || !mText)
        return Outcome::Ignored;
    // Keys are matched against the localized titles, so the keypad must label its keys with the
    // same localized strings.
    if (key == foundation::localizedString("Done"))
        return Outcome::Done;
    if (key == foundation::localizedString("C")) {
        mText->clear();
        return Outcome::TextChanged;
    }
    // Anything other than Done or C goes to the rules; TextChanged is reported whatever they
    // return.
    rules(*mText, mFirstInput, key);
    return Outcome::TextChanged;
}

std::optional<std::string> KeypadEntry::finish() {
    std::optional<std::string> typed;
    // The swap leaves mText empty, so a second finish returns none and isEditing turns false.
    typed.swap(mText);
    return typed;
}

void KeypadEntry::showEditing(ui::Label& edited, ui::Label& other, const graphics::Color& colour) {
    edited.setBackgroundColor(colour);
    edited.setTextColor(graphics::Color::white());
    showAtRest(other, colour);
}

void KeypadEntry::showAtRest(ui::Label& label, const graphics::Color& colour) {
    // No background colour lets the label show what lies behind it.
    label.setBackgroundColor(std::nullopt);
    label.setTextColor(colour);
}
