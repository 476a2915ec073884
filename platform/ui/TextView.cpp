/*
 * Implements multi-line, word-wrapped editable text inside a scroll view, with a TextEditor
 * holding the text, caret, selection and marked text and a CaretBlinker for the caret. Every
 * change ends in edited, which sizes the content to the wrapped text, scrolls vertically to the
 * caret while editing, restarts the blink, redraws, and calls textViewDidChange when the text
 * itself changed. Text is laid out wrapWidth wide and offset by kTextInsetX and kTextInsetY;
 * caretRectAt adds the same offsets for the caret, highlights and underlines.
 */
#include "platform/ui/TextView.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Text.h"
#include "platform/ui/detail/CaretBlinker.h"
#include "platform/ui/detail/TextDrawing.h"
#include "platform/ui/detail/TextEditor.h"

#include <algorithm>
#include <cmath>

namespace ui {

using graphics::Point;
using graphics::Rect;

TextView::TextView()
    : mEditor(std::make_unique<detail::TextEditor>(false)),
      mBlinker(std::make_unique<detail::CaretBlinker>()) {}
TextView::~TextView() = default;

bool TextView::caretOn() const {
    return mBlinker->isOn();
}

void TextView::initWithFrame(const Rect& frame) {
    ScrollView::initWithFrame(frame);
    mEditor->setChangeFilter([this](TextRange range, const std::string& replacement) {
        auto d = delegate();
        return !d || d->textViewShouldChangeTextInRange(*this, range, replacement);
    });
    // Gives the empty text its one-line content size before any edit.
    updateContentSize();
}

const std::string& TextView::text() const {
    return mEditor->text();
}

void TextView::setText(const std::string& text) {
    mEditor->setText(text);
    // Text set in code does not call textViewDidChange.
    edited(false);
}

void TextView::setFont(const graphics::Font& font) {
    mFont = font;
    edited(false);
}

void TextView::setTextColor(const graphics::Color& color) {
    mTextColor = color;
    setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
    mEditable = editable;
    // Making the view read-only while it is being edited ends the editing at once.
    if (!editable)
        resignFirstResponder();
}

std::size_t TextView::caretPosition() const {
    return mEditor->caret();
}

TextRange TextView::selectedRange() const {
    return mEditor->selection();
}

const std::string& TextView::markedText() const {
    return mEditor->markedText();
}

bool TextView::canPerformAction(EditAction action) const {
    return mEditor->canPerform(action, mEditable);
}

// --- focus ----------------------------------------------------------------------------------------

bool TextView::canBecomeFirstResponder() const {
    // Only an editable view takes the focus, so a read-only one never gets typed text or keys.
    return mEditable;
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this))
        return false;
    return ScrollView::becomeFirstResponder();
}

void TextView::didBecomeFirstResponder() {
    mBlinker->start(weak_from_this());
    edited(false);
    // Unlike TextField, no control events are sent; only the delegate hears of it.
    if (auto d = delegate())
        d->textViewDidBeginEditing(*this);
}

void TextView::didResignFirstResponder() {
    mBlinker->stop();
    mEditor->setMarkedText({}, 0);
    mEditor->setCaret(mEditor->caret());
    // scrollToCaret does nothing once the view is not first responder, so the scroll stays where
    // it was.
    edited(false);
    if (auto d = delegate())
        d->textViewDidEndEditing(*this);
}

// --- input ----------------------------------------------------------------------------------------

void TextView::insertText(const std::string& utf8) {
    if (!isFirstResponder())
        return;
    edited(mEditor->insert(utf8));
}

void TextView::setMarkedText(const std::string& utf8, int cursor) {
    if (!isFirstResponder())
        return;
    mEditor->setMarkedText(utf8, cursor);
    edited(false);
}

bool TextView::keyDown(Key key, unsigned modifiers) {
    if (!isFirstResponder())
        return false;
    if (!mEditor->markedText().empty()) {
        if (key == Key::Escape)
            setMarkedText({}, 0);
        return key == Key::Escape;
    }
    switch (key) {
    case Key::Return:
        // Return goes through the editor as a line break, so the delegate's change filter sees it
        // like typed text.
        edited(mEditor->insert("\n"));
        return true;
    case Key::Up:
    case Key::Down:
        moveCaretVertically(key == Key::Up ? -1 : 1);
        edited(false);
        return true;
    default:
        break;
    }
    bool changed = false;
    if (!mEditor->handleKey(key, modifiers, changed))
        return false;
    edited(changed);
    return true;
}

void TextView::edited(bool textChanged) {
    // Content size comes first because scrollToCaret clamps against maximumContentOffset, which
    // depends on it.
    updateContentSize();
    scrollToCaret();
    if (isFirstResponder()) {
        mBlinker->restart();
    }
    setNeedsDisplay();
    if (textChanged)
        if (auto d = delegate())
            d->textViewDidChange(*this);
}

// --- geometry -----------------------------------------------------------------------------------

double TextView::wrapWidth() const {
    // Never negative: bounds narrower than both insets give a wrap width of 0.
    return std::max(0.0, bounds().width() - 2 * kTextInsetX);
}

void TextView::updateContentSize() {
    // Remembered so that setFrame and setBounds relayout only when the width changes.
    mLaidOutWidth = bounds().width();
    const double height = std::max(
        graphics::measureWrappedText(mEditor->displayText(), mFont, wrapWidth()).height, mFont.lineHeight());
    // At least one line tall, so an empty text has room for the caret; as wide as the bounds, so
    // nothing scrolls sideways. E.g., three 20-point lines give ceil(60 + 2 * kTextInsetY).
    setContentSize({bounds().width(), std::ceil(height + 2 * kTextInsetY)});
    const Point most = maximumContentOffset();
    const Point offset = contentOffset();
    // When the text got shorter, an offset past the new maximum is pulled back to it.
    if (offset.y > most.y || offset.x > most.x)
        setContentOffset({std::min(offset.x, most.x), std::min(offset.y, most.y)});
}

void TextView::setFrame(const Rect& frame) {
    ScrollView::setFrame(frame);
    // A height change leaves the wrapping as it is, so only a new width relayouts.
    if (bounds().width() != mLaidOutWidth && mEditor)
        updateContentSize();
}

void TextView::setBounds(const Rect& bounds) {
    ScrollView::setBounds(bounds);
    if (bounds.width() != mLaidOutWidth && mEditor)
        updateContentSize();
}

Rect TextView::caretRectAt(std::size_t byte) const {
    Rect r = graphics::caretRectInText(mEditor->displayText(), mFont, wrapWidth(), byte);
    return {std::round(r.x() + kTextInsetX), r.y() + kTextInsetY, detail::kCaretWidth, r.height()};
}

Rect TextView::caretRect() const {
    return caretRectAt(mEditor->displayCaret());
}

Rect TextView::caretRectInWindow() const {
    return convertRectToView(caretRect(), nullptr);
}

void TextView::scrollToCaret() {
    if (!isFirstResponder())
        return;
    const Rect caret = caretRect();
    Point offset = contentOffset();
    const double height = bounds().height();
    // Keeps a kTextInsetY margin around the caret: a view 100 high at offset 0 with a caret ending
    // at y 130 scrolls to 130 + kTextInsetY - 100.
    if (caret.minY() - kTextInsetY < offset.y)
        offset.y = caret.minY() - kTextInsetY;
    else if (caret.maxY() + kTextInsetY > offset.y + height)
        offset.y = caret.maxY() + kTextInsetY - height;
    const Point most = maximumContentOffset();
    setContentOffset({std::clamp(offset.x, 0.0, most.x), std::clamp(offset.y, 0.0, most.y)});
}

void TextView::moveCaretVertically(int lines) {
    // Uses the committed text and caret; keyDown never gets here while marked text exists.
    const std::string& text = mEditor->text();
    const Rect caret = graphics::caretRectInText(text, mFont, wrapWidth(), mEditor->caret());
    // Aims at the middle of the next line: a caret on the second 20-point line (y 20 to 40) has
    // mid 30, so Up aims at 10 and Down at 50.
    const double y = caret.midY() + lines * caret.height();
    const double textHeight = graphics::measureWrappedText(text, mFont, wrapWidth()).height;
    // Above the text goes to the start, at or below its end to the end; otherwise the hit test
    // keeps the caret's x.
    if (y < 0)
        mEditor->setCaret(0);
    else if (y >= textHeight)
        mEditor->setCaret(text.size());
    else
        mEditor->setCaret(graphics::textOffsetAtPoint(text, mFont, wrapWidth(), {caret.x(), y}));
}

void TextView::drawRect(graphics::Context& context, const Rect&) {
    const std::string shown = mEditor->displayText();
    const double lineHeight = mFont.lineHeight();
    // The rectangles a part of the text covers, line by line, for its highlight or underline.
    auto coverRange = [&](TextRange range, const std::function<void(const Rect&)>& cover) {
        const Rect a = caretRectAt(range.location), b = caretRectAt(range.end());
        const double left = kTextInsetX, right = kTextInsetX + wrapWidth();
        if (a.y() == b.y()) {
            cover({a.x(), a.y(), b.x() - a.x(), a.height()});
            return;
        }
        // Otherwise: the first line from a to the right edge, a full-width block for any lines
        // between, and the last line from the left edge to b; with a on the first 20-point line
        // and b on the third, the block is 20 high.
        cover({a.x(), a.y(), right - a.x(), a.height()});
        if (b.y() > a.maxY())
            cover({left, a.maxY(), right - left, b.y() - a.maxY()});
        cover({left, b.y(), b.x() - left, b.height()});
    };
    const TextRange selection = mEditor->displaySelection();
    // Only while editing, and before the text so the glyphs draw over it.
    if (isFirstResponder() && selection.length > 0) {
        context.setFillColor(detail::kSelectionColor);
        coverRange(selection, [&](const Rect& r) { context.fillRect(r); });
    }
    if (!shown.empty()) {
        const double height = graphics::measureWrappedText(shown, mFont, wrapWidth()).height + lineHeight;
        context.setFillColor(mTextColor);
        graphics::drawText(context, shown, mFont, Rect(kTextInsetX, kTextInsetY, wrapWidth(), height),
                           graphics::LineBreakMode::WordWrap, graphics::TextAlignment::Left);
        const TextRange marked = mEditor->displayMarkedRange();
        if (marked.length > 0)
            coverRange(marked, [&](const Rect& r) { context.fillRect({r.x(), r.maxY() - 1, r.width(), 1}); });
    }
    if (isCaretShown()) {
        context.setFillColor(detail::kCaretColor);
        context.fillRect(caretRect());
    }
}

// --- touches --------------------------------------------------------------------------------------

// A finger that stays put is a tap on the text; one that moves scrolls (the pan takes it and the view
// hears a cancel instead of the end).
void TextView::touchBegan(const Touch&) {}
void TextView::touchMoved(const Touch&) {}

void TextView::touchEnded(const Touch& touch) {
    // Read-only views ignore taps, as does a view whose delegate refuses the focus.
    if (!mEditable)
        return;
    const bool wasEditing = isFirstResponder();
    if (!becomeFirstResponder())
        return;
    // While composing, a tap leaves the caret; unlike TextField, the first tap places it too.
    if (wasEditing && !mEditor->markedText().empty())
        return;
    const Point p = touch.locationInView(this);
    // The tap point is shifted by the insets into the layout's coordinates before the hit test.
    mEditor->setCaret(graphics::textOffsetAtPoint(mEditor->text(), mFont, wrapWidth(),
                                                  {p.x - kTextInsetX, p.y - kTextInsetY}));
    edited(false);
}

} // namespace ui
