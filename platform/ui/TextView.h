#pragma once
// Several lines of text, wrapped at the view's width, scrolling when they are taller than the view.
// When editable, a tap gives it the focus and it edits as a text field does, except that Return
// starts a new line and Up and Down move the caret between lines; the caret is kept in view.

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"

#include <memory>
#include <string>

namespace ui {

namespace detail {
class CaretBlinker;
class TextEditor;
} // namespace detail

class TextView;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual void textViewDidEndEditing(TextView&) {}
    // range is in bytes of the current text; answering false leaves the text as it is.
    virtual bool textViewShouldChangeTextInRange(TextView&, TextRange /*range*/,
                                                 const std::string& /*text*/) {
        return true;
    }
    // After every change the user made (not after setText).
    virtual void textViewDidChange(TextView&) {}
};

class TextView : public ScrollView, public TextInput {
public:
    TextView();
    ~TextView() override;
    void initWithFrame(const graphics::Rect& frame) override;

    const std::string& text() const;
    // The caret goes to the end.
    void setText(const std::string& text);
    const graphics::Font& font() const { return mFont; }
    void setFont(const graphics::Font& font);
    const graphics::Color& textColor() const { return mTextColor; }
    void setTextColor(const graphics::Color& color);
    bool isEditable() const { return mEditable; }
    // A view that stops being editable gives up the focus.
    void setEditable(bool editable);

    std::size_t caretPosition() const;
    TextRange selectedRange() const;
    const std::string& markedText() const;

    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { mDelegate = std::move(delegate); }
    std::shared_ptr<TextViewDelegate> delegate() const { return mDelegate.lock(); }

    bool isCaretShown() const { return isFirstResponder() && caretOn(); }
    // See TextField::canPerformAction.
    virtual bool canPerformAction(EditAction action) const;

    // The space between the bounds and the text.
    static constexpr double kTextInsetX = 4;
    static constexpr double kTextInsetY = 8;

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

    void insertText(const std::string& utf8) override;
    void setMarkedText(const std::string& utf8, int cursor) override;
    bool keyDown(Key key, unsigned modifiers) override;
    graphics::Rect caretRectInWindow() const override;
    // The caret in content coordinates (those of drawRect).
    graphics::Rect caretRect() const;

    void setFrame(const graphics::Rect& frame) override;
    void setBounds(const graphics::Rect& bounds) override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;

private:
    void edited(bool textChanged);
    bool caretOn() const;
    double wrapWidth() const;
    void updateContentSize();
    void scrollToCaret();
    void moveCaretVertically(int lines);
    // The caret before a byte of the shown text, in content coordinates.
    graphics::Rect caretRectAt(std::size_t byte) const;

    std::unique_ptr<detail::TextEditor> mEditor;
    graphics::Font mFont = graphics::Font::systemFont(17);
    graphics::Color mTextColor = graphics::Color::black();
    bool mEditable = true;
    std::weak_ptr<TextViewDelegate> mDelegate;
    std::unique_ptr<detail::CaretBlinker> mBlinker;
    double mLaidOutWidth = -1;
};

} // namespace ui
