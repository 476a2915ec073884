/*
 * Keeps a UTF-8 text editable one character at a time. Incoming text is first repaired so that
 * each malformed byte becomes U+FFFD; after that, skipping continuation bytes is enough to move
 * between characters. The free functions count and step by that rule. In the editor, clean repairs
 * text and settles its line breaks, and replace applies the length limit, then the change filter,
 * before touching the text; insert and the key handler both go through replace. Marked text is
 * held apart from the text and spliced in over the selection only by the display methods, until
 * insert clears it.
 */
#include "platform/ui/detail/TextEditor.h"

#include "platform/ui/Pasteboard.h"

#include <algorithm>

namespace ui::detail {

namespace {

// A byte of the form 10xxxxxx never starts a character; every other byte does.
bool isContinuation(unsigned char c) {
    return (c & 0xc0) == 0x80;
}

// The length of the well-formed character at the offset, or 0 when the bytes there are not one.
std::size_t characterLength(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n;
    char32_t code;
    if (c < 0x80)
        return 1;
    // Leads 0x80 to 0xc1 and 0xf5 and up are refused here, so 0xc0 and 0xc1 (overlong two-byte
    // forms) need no check below.
    if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
        code = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        code = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        code = c & 0x07;
    } else {
        return 0;
    }
    // A character cut off by the end of the text is not one.
    if (i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (!isContinuation(b))
            return 0;
        // E.g. E2 82 AC: 0x2, then 0x2 << 6 | 0x02 = 0x82, then 0x82 << 6 | 0x2c = 0x20AC, a
        // three-byte character.
        code = code << 6 | (b & 0x3f);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not characters.
    if ((n == 3 && code < 0x800) || (n == 4 && (code < 0x10000 || code > 0x10ffff)) ||
        (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return n;
}

} // namespace

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = characterLength(text, i);
        // Only the bad byte is skipped, so a valid character right after it is still kept whole.
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::size_t characterCount(std::string_view text) {
    // Counts lead bytes, which equals the character count only for text that has passed through
    // validUtf8.
    return std::size_t(std::count_if(text.begin(), text.end(),
                                     [](char c) { return !isContinuation(static_cast<unsigned char>(c)); }));
}

std::size_t nextCharacter(std::string_view text, std::size_t offset) {
    if (offset >= text.size())
        return text.size();
    // Steps past the lead byte, then past its continuation bytes.
    ++offset;
    while (offset < text.size() && isContinuation(static_cast<unsigned char>(text[offset])))
        ++offset;
    return offset;
}

std::size_t previousCharacter(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    if (offset == 0)
        return 0;
    --offset;
    // Walks back over continuation bytes to the lead byte of the character before the offset.
    while (offset > 0 && isContinuation(static_cast<unsigned char>(text[offset])))
        --offset;
    return offset;
}

std::size_t offsetOfCharacter(std::string_view text, std::size_t count) {
    std::size_t offset = 0;
    // Stops at the end of the text, so a count beyond the text gives its size.
    for (; count > 0 && offset < text.size(); --count)
        offset = nextCharacter(text, offset);
    return offset;
}

// --- the editor ----------------------------------------------------------------------------------

std::string TextEditor::clean(std::string_view text) const {
    std::string s = validUtf8(text);
    if (mSingleLine) {
        // A pasted paragraph becomes one line; the field has no room for breaks.
        std::replace(s.begin(), s.end(), '\n', ' ');
        std::replace(s.begin(), s.end(), '\r', ' ');
    } else {
        // Windows line ends become one break each.
        std::string joined;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\r') {
                joined += '\n';
                // A "\r\n" pair and a lone "\r" each become one "\n".
                if (i + 1 < s.size() && s[i + 1] == '\n')
                    ++i;
            } else {
                joined += s[i];
            }
        }
        s = std::move(joined);
    }
    return s;
}

void TextEditor::setText(std::string_view text) {
    mText = clean(text);
    if (mMaximumLength > 0)
        mText.resize(offsetOfCharacter(mText, mMaximumLength));
    mMarked.clear();
    mMarkedCaret = 0;
    mCaret = mAnchor = mText.size();
}

void TextEditor::setMaximumLength(std::size_t characters) {
    mMaximumLength = characters;
    if (characters > 0 && characterCount(mText) > characters) {
        mText.resize(offsetOfCharacter(mText, characters));
        mCaret = std::min(mCaret, mText.size());
        mAnchor = std::min(mAnchor, mText.size());
    }
}

void TextEditor::setCaret(std::size_t offset) {
    offset = std::min(offset, mText.size());
    // An offset inside a character moves back to its lead byte; the end of the text is always a
    // boundary.
    while (offset > 0 && offset < mText.size() && isContinuation(static_cast<unsigned char>(mText[offset])))
        --offset;
    mCaret = mAnchor = offset;
}

TextRange TextEditor::selection() const {
    std::size_t from = std::min(mCaret, mAnchor), to = std::max(mCaret, mAnchor);
    return {from, to - from};
}

std::string TextEditor::selectedText() const {
    TextRange r = selection();
    return mText.substr(r.location, r.length);
}

void TextEditor::selectAll() {
    mAnchor = 0;
    mCaret = mText.size();
}

void TextEditor::setMarkedText(std::string_view text, int cursor) {
    mMarked = clean(text);
    const std::size_t characters = characterCount(mMarked);
    // A negative cursor puts the preview's caret after its last character; a cursor past the end
    // is clamped, so 5 in a 3-character preview gives 3.
    const std::size_t at = cursor < 0 ? characters : std::min(std::size_t(cursor), characters);
    mMarkedCaret = offsetOfCharacter(mMarked, at);
}

std::string TextEditor::displayText() const {
    if (mMarked.empty())
        return mText;
    // The preview replaces the selection while it is shown.
    TextRange r = selection();
    // The selected bytes are left out of what is shown, not removed from mText.
    return mText.substr(0, r.location) + mMarked + mText.substr(r.end());
}

std::size_t TextEditor::displayCaret() const {
    if (mMarked.empty())
        return mCaret;
    // The caret sits within the preview, counted from where the selection starts.
    return selection().location + mMarkedCaret;
}

TextRange TextEditor::displayMarkedRange() const {
    if (mMarked.empty())
        return {displayCaret(), 0};
    return {selection().location, mMarked.size()};
}

TextRange TextEditor::displaySelection() const {
    return mMarked.empty() ? selection() : TextRange{displayCaret(), 0};
}

bool TextEditor::replace(TextRange range, std::string replacement) {
    if (mMaximumLength > 0) {
        // E.g. limit 10, text of 8 characters, 2 of them selected: kept is 6, room 4, and the
        // replacement is cut to its first 4 characters.
        const std::size_t kept =
            characterCount(mText) - characterCount(mText.substr(range.location, range.length));
        const std::size_t room = mMaximumLength > kept ? mMaximumLength - kept : 0;
        replacement.resize(offsetOfCharacter(replacement, room));
    }
    // A full field cuts any insertion to nothing, and it is refused here before the filter is
    // asked.
    if (range.length == 0 && replacement.empty())
        return false;
    // The filter sees the replacement already cut to the limit.
    if (mFilter && !mFilter(range, replacement))
        return false;
    mText.replace(range.location, range.length, replacement);
    // Both ends collapse after the new text, so any selection is dropped.
    mCaret = mAnchor = range.location + replacement.size();
    return true;
}

bool TextEditor::insert(std::string_view text) {
    mMarked.clear();
    mMarkedCaret = 0;
    // The preview ends even when the change is then refused.
    return replace(selection(), clean(text));
}

bool TextEditor::canPerform(EditAction action, bool editable) const {
    switch (action) {
    case EditAction::Cut:
        return editable && hasSelection();
    case EditAction::Copy:
        return hasSelection();
    case EditAction::Paste:
        return editable && Pasteboard::general().hasString();
    case EditAction::Select:
    case EditAction::SelectAll:
        return !mText.empty();
    }
    return false;
}

bool TextEditor::handleKey(Key key, unsigned modifiers, bool& changed) {
    changed = false;
    const bool ctrl = modifiers & KeyModifierCtrl;
    if (ctrl) {
        switch (key) {
        case Key::A:
            selectAll();
            return true;
        case Key::C:
            if (hasSelection())
                Pasteboard::general().setString(selectedText());
            return true;
        case Key::X:
            if (hasSelection()) {
                const std::string cut = selectedText();
                // The pasteboard is written only when the cut went through, so a refused cut
                // leaves it as it was.
                if ((changed = replace(selection(), {})))
                    Pasteboard::general().setString(cut);
            }
            return true;
        case Key::V: {
            const std::string pasted = Pasteboard::general().string();
            if (!pasted.empty())
                changed = insert(pasted);
            return true;
        }
        // Other Ctrl keys fall through to the plain keys below, so Ctrl+Left moves like Left.
        default:
            break;
        }
    }
    switch (key) {
    case Key::BackSpace:
        if (hasSelection())
            changed = replace(selection(), {});
        else if (mCaret > 0) {
            const std::size_t from = previousCharacter(mText, mCaret);
            changed = replace({from, mCaret - from}, {});
        }
        return true;
    case Key::Delete:
        if (hasSelection())
            changed = replace(selection(), {});
        else if (mCaret < mText.size())
            changed = replace({mCaret, nextCharacter(mText, mCaret) - mCaret}, {});
        return true;
    case Key::Left:
        // A selection collapses to its start, as the caret leaves it on that side.
        setCaret(hasSelection() ? selection().location : previousCharacter(mText, mCaret));
        return true;
    case Key::Right:
        setCaret(hasSelection() ? selection().end() : nextCharacter(mText, mCaret));
        return true;
    case Key::Home:
        // With no earlier break, rfind gives npos and npos + 1 wraps to 0; for "ab\ncd" with the
        // caret at 5, the break at 2 gives 3.
        setCaret(mSingleLine ? 0 : (mCaret == 0 ? 0 : mText.rfind('\n', mCaret - 1) + 1));
        return true;
    case Key::End: {
        if (mSingleLine) {
            setCaret(mText.size());
        } else {
            // A caret already on a break stays there.
            const std::size_t lineEnd = mText.find('\n', mCaret);
            setCaret(lineEnd == std::string::npos ? mText.size() : lineEnd);
        }
        return true;
    }
    default:
        // Unused keys return false and leave changed false.
        return false;
    }
}

} // namespace ui::detail
