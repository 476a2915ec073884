#pragma once
// The editing model that text fields and text views share: a UTF-8 text, a caret and a selection on
// character boundaries, the preview of text an input method is composing, a limit in characters and
// the editing keys. It draws nothing; its owner shows the result.

#include "platform/ui/TextInput.h"

#include <functional>
#include <string>
#include <string_view>

namespace ui::detail {

// Bytes that do not form UTF-8 become U+FFFD, so that no offset can fall inside a character.
std::string validUtf8(std::string_view text);
std::size_t characterCount(std::string_view text);
std::size_t nextCharacter(std::string_view text, std::size_t offset);
std::size_t previousCharacter(std::string_view text, std::size_t offset);
// The offset after the first count characters (the whole text when it has fewer).
std::size_t offsetOfCharacter(std::string_view text, std::size_t count);

class TextEditor {
public:
    // Asked before every change the user makes; false refuses it.
    using ChangeFilter = std::function<bool(TextRange range, const std::string& replacement)>;

    explicit TextEditor(bool singleLine) : mSingleLine(singleLine) {}

    const std::string& text() const { return mText; }
    // Replaces everything, without asking the filter; the caret goes to the end.
    void setText(std::string_view text);
    std::size_t maximumLength() const { return mMaximumLength; }
    // Cuts the text when it is longer.
    void setMaximumLength(std::size_t characters);
    void setChangeFilter(ChangeFilter filter) { mFilter = std::move(filter); }

    std::size_t caret() const { return mCaret; }
    // Snapped back to a character boundary; drops the selection.
    void setCaret(std::size_t offset);
    TextRange selection() const;
    bool hasSelection() const { return mAnchor != mCaret; }
    std::string selectedText() const;
    void selectAll();

    const std::string& markedText() const { return mMarked; }
    void setMarkedText(std::string_view text, int cursor);
    // The text as it is shown: the marked text in at the caret; where the caret and the marked text
    // are in it.
    std::string displayText() const;
    std::size_t displayCaret() const;
    TextRange displayMarkedRange() const;
    TextRange displaySelection() const;

    // What an edit menu could offer now.
    bool canPerform(EditAction action, bool editable) const;

    // Replaces the selection (and ends any preview); returns whether the text changed.
    bool insert(std::string_view text);
    // Handles BackSpace, Delete, Left, Right, Home, End and Ctrl+A, C, X, V. Returns whether the key
    // was used; changed tells whether the text changed.
    bool handleKey(Key key, unsigned modifiers, bool& changed);

private:
    bool replace(TextRange range, std::string replacement);
    std::string clean(std::string_view text) const;

    std::string mText;
    std::size_t mCaret = 0;
    // The other end of the selection; equal to the caret when nothing is selected.
    std::size_t mAnchor = 0;
    std::string mMarked;
    std::size_t mMarkedCaret = 0;
    std::size_t mMaximumLength = 0;
    bool mSingleLine;
    ChangeFilter mFilter;
};

} // namespace ui::detail
