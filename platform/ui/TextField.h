#pragma once
// A single line of editable text. A tap gives it the focus (the window's first responder): then
// typed text goes in at the caret, which blinks and moves by whole characters with the arrow keys,
// Home and End; Backspace and Delete remove the character before or after it; Ctrl+A selects all,
// Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste through the general pasteboard. Return ends the
// editing. Text wider than the field scrolls sideways so that the caret stays in view. An empty
// field shows its placeholder in grey.
//
// The field reports EditingDidBegin, EditingChanged, EditingDidEnd and EditingDidEndOnExit (on
// Return) to its targets, and asks its delegate before it begins and before every change.

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextInput.h"

#include <memory>
#include <string>

namespace ui {

namespace detail {
class CaretBlinker;
class TextEditor;
} // namespace detail

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual void textFieldDidEndEditing(TextField&) {}
    // range is in bytes of the current text; answering false leaves the text as it is.
    virtual bool textFieldShouldChangeCharactersInRange(TextField&, TextRange /*range*/,
                                                        const std::string& /*replacement*/) {
        return true;
    }
    // Return was pressed; answering true (the default) ends the editing.
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

class TextField : public Control, public TextInput {
public:
    TextField();
    ~TextField() override;
    void initWithFrame(const graphics::Rect& frame) override;

    const std::string& text() const;
    // Line breaks become spaces; text beyond the maximum length is cut. The caret goes to the end.
    void setText(const std::string& text);
    const std::string& placeholder() const { return mPlaceholder; }
    void setPlaceholder(const std::string& placeholder);
    const graphics::Font& font() const { return mFont; }
    void setFont(const graphics::Font& font);
    const graphics::Color& textColor() const { return mTextColor; }
    void setTextColor(const graphics::Color& color);
    graphics::TextAlignment textAlignment() const { return mAlignment; }
    void setTextAlignment(graphics::TextAlignment alignment);
    // In characters; 0 (the default) sets no limit. Typed or pasted text beyond it is cut.
    std::size_t maximumLength() const;
    void setMaximumLength(std::size_t characters);

    // The caret and the selection in bytes of the text.
    std::size_t caretPosition() const;
    TextRange selectedRange() const;
    // The text being composed by an input method, shown at the caret; empty when none.
    const std::string& markedText() const;

    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { mDelegate = std::move(delegate); }
    std::shared_ptr<TextFieldDelegate> delegate() const { return mDelegate.lock(); }

    bool isEditing() const { return isFirstResponder(); }
    // Whether the caret is drawn now (it blinks while editing).
    bool isCaretShown() const { return isFirstResponder() && caretOn(); }

    // What the edit menu would offer. This application shows no edit menu; subclasses answer false to
    // keep it so wherever one might appear. The keyboard shortcuts work regardless.
    virtual bool canPerformAction(EditAction action) const;

    // The text's area within the bounds (the bounds less a small inset on each side).
    virtual graphics::Rect textRectForBounds(const graphics::Rect& bounds) const;

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

    void insertText(const std::string& utf8) override;
    void setMarkedText(const std::string& utf8, int cursor) override;
    bool keyDown(Key key, unsigned modifiers) override;
    graphics::Rect caretRectInWindow() const override;
    // The caret in the field's own coordinates.
    graphics::Rect caretRect() const;

    graphics::Size sizeThatFits(graphics::Size size) const override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    void endTrackingWithTouch(const Touch& touch) override;

private:
    // After the text, the caret or the marked text changed: scrolls, restarts the blink, redraws.
    void edited(bool textChanged);
    bool caretOn() const;
    // The x of a byte offset of the shown text, from the text rectangle's left edge, unscrolled.
    double offsetX(std::size_t byte) const;
    // The shown text's x origin within the bounds (alignment and scrolling).
    double textOriginX() const;
    void scrollToCaret();

    std::unique_ptr<detail::TextEditor> mEditor;
    std::string mPlaceholder;
    graphics::Font mFont = graphics::Font::systemFont(17);
    graphics::Color mTextColor = graphics::Color::black();
    graphics::TextAlignment mAlignment = graphics::TextAlignment::Left;
    std::weak_ptr<TextFieldDelegate> mDelegate;
    std::unique_ptr<detail::CaretBlinker> mBlinker;
    // How far the text is scrolled to the left, in points.
    double mScrollX = 0;
};

} // namespace ui
