#pragma once
// A value typed on the keypad in place of a read-out's value: the text typed so far and whether the
// next key replaces the value shown. The tool gives the rules a key follows (how many digits, a
// point or none). Keys that arrive while the keypad slides, or while nothing is being edited, change
// nothing, and an edit ends once: a second "Done" finds nothing left to apply.

#include <functional>
#include <optional>
#include <string>

#include "platform/graphics/Color.h"

namespace ui {
class Label;
}
class NumpadView;

class KeypadEntry {
public:
    // Applies a digit or "." to the text; false when the key is refused.
    using Rules = std::function<bool(std::string& text, bool& firstInput, const std::string& key)>;
    enum class Outcome { Ignored, TextChanged, Done };

    bool isEditing() const { return mText.has_value(); }
    // The text typed so far ("" when nothing is being edited).
    const std::string& text() const;
    // Starts editing from the text shown; true when an unfinished edit was dropped for this one.
    bool begin(const std::string& shown);
    // One key of the keypad: "C" empties the text, "Done" asks the tool to end the edit.
    Outcome key(const NumpadView& numpad, const std::string& key, const Rules& rules);
    // Ends the edit with the text typed, or none when nothing was being edited.
    std::optional<std::string> finish();

    // The look of a read-out being edited (inverted) and of the other one, and of one at rest.
    static void showEditing(ui::Label& edited, ui::Label& other, const graphics::Color& colour);
    static void showAtRest(ui::Label& label, const graphics::Color& colour);

private:
    std::optional<std::string> mText;
    bool mFirstInput = false;
};
