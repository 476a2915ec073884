/*
 * Implements a single-line editable field by leaving the text, caret, selection and marked text to
 * a TextEditor and keeping layout, drawing and focus here. Every change ends in edited, which
 * recomputes the sideways scroll, restarts the caret blink while the field has the focus, redraws,
 * and sends EditingChanged only when the text itself changed. textRectForBounds, textOriginX and
 * offsetX give the geometry that caretRect, drawRect and taps all share. Input reaches the editor
 * only while the field is first responder, and the CaretBlinker runs from didBecomeFirstResponder
 * to didResignFirstResponder.
 */
#include "platform/ui/TextField.h"

#include "platform/graphics/Context.h"
#include "platform/ui/detail/CaretBlinker.h"
#include "platform/ui/detail/TextDrawing.h"
#include "platform/ui/detail/TextEditor.h"

#include <algorithm>
#include <cmath>

namespace ui {

using graphics::Rect;
using graphics::Size;

namespace {
// Room at the two ends, so that a caret at either end is not cut off.
constexpr double kTextInsetX = 2;
} // namespace

// The editor and blinker exist from construction, so every accessor can use them even before
// initWithFrame.
TextField::TextField()
    : mEditor(std::make_unique<detail::TextEditor>(true)),
      mBlinker(std::make_unique<detail::CaretBlinker>()) {}
TextField::~TextField() = default;

bool TextField::caretOn() const {
    return mBlinker->isOn();
}

void TextField::initWithFrame(const Rect& frame) {
    Control::initWithFrame(frame);
    // The editor belongs to the field, so it may call back into it.
    mEditor->setChangeFilter([this](TextRange range, const std::string& replacement) {
        // With no delegate, or one whose weak pointer no longer locks, every change passes;
        // otherwise the delegate's answer decides.
        auto d = delegate();
        return !d || d->textFieldShouldChangeCharactersInRange(*this, range, replacement);
    });
}

const std::string& TextField::text() const {
    return mEditor->text();
}

void TextField::setText(const std::string& text) {
    mEditor->setText(text);
    // Uses edited(false): text set in code scrolls and redraws but sends no EditingChanged, which
    // only insertText and keys can send.
    edited(false);
}

void TextField::setPlaceholder(const std::string& placeholder) {
    mPlaceholder = placeholder;
    // The placeholder never moves the caret or the scroll, so a redraw is enough.
    setNeedsDisplay();
}

void TextField::setFont(const graphics::Font& font) {
    mFont = font;
    // A new font changes the text's width, so the scroll is recomputed, not just redrawn.
    edited(false);
}

void TextField::setTextColor(const graphics::Color& color) {
    mTextColor = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(graphics::TextAlignment alignment) {
    mAlignment = alignment;
    // Alignment moves the text's origin, which caretRect and drawRect read through textOriginX.
    edited(false);
}

std::size_t TextField::maximumLength() const {
    return mEditor->maximumLength();
}

void TextField::setMaximumLength(std::size_t characters) {
    mEditor->setMaximumLength(characters);
    edited(false);
}

std::size_t TextField::caretPosition() const {
    return mEditor->caret();
}

TextRange TextField::selectedRange() const {
    return mEditor->selection();
}

const std::string& TextField::markedText() const {
    return mEditor->markedText();
}

bool TextField::canPerformAction(EditAction action) const {
    // Passes true where TextView passes its editable flag.
    return mEditor->canPerform(action, true);
}

Rect TextField::textRectForBounds(const Rect& bounds) const {
    // With bounds 100 wide at x 0, the text area starts at x 2 and is 96 wide; the height is
    // unchanged.
    return bounds.insetBy(kTextInsetX, 0);
}

// --- focus ----------------------------------------------------------------------------------------

bool TextField::canBecomeFirstResponder() const {
    return isEnabled();
}

bool TextField::becomeFirstResponder() {
    // Already editing: succeeds without asking the delegate again or repeating
    // didBecomeFirstResponder.
    if (isFirstResponder())
        return true;
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this))
        return false;
    return Control::becomeFirstResponder();
}

void TextField::didBecomeFirstResponder() {
    // The blinker holds the field only weakly; it is started before edited so that the restart
    // there shows the caret at once.
    mBlinker->start(weak_from_this());
    edited(false);
    if (auto d = delegate())
        d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
}

void TextField::didResignFirstResponder() {
    mBlinker->stop();
    // A preview that was never committed is dropped, as the input method drops it too.
    mEditor->setMarkedText({}, 0);
    mEditor->setCaret(mEditor->caret());
    // Now that the field is not first responder, scrollToCaret sets the scroll back to 0.
    edited(false);
    if (auto d = delegate())
        d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
}

// --- input ----------------------------------------------------------------------------------------

void TextField::insertText(const std::string& utf8) {
    if (!isFirstResponder())
        return;
    // edited sends EditingChanged only when insert reports that the text changed.
    edited(mEditor->insert(utf8));
}

void TextField::setMarkedText(const std::string& utf8, int cursor) {
    if (!isFirstResponder())
        return;
    mEditor->setMarkedText(utf8, cursor);
    edited(false);
}

bool TextField::keyDown(Key key, unsigned modifiers) {
    if (!isFirstResponder())
        return false;
    // While an input method composes, its keys are its own; Escape drops the preview.
    if (!mEditor->markedText().empty()) {
        if (key == Key::Escape)
            setMarkedText({}, 0);
        // Every other key returns false, unused, while composing.
        return key == Key::Escape;
    }
    if (key == Key::Return) {
        // The delegate or a target may take the field out of its window; it lives until this returns.
        auto self = shared_from_this();
        auto d = delegate();
        // The answer is taken before the actions go out; EditingDidEndOnExit is sent even when the
        // delegate keeps the editing going.
        const bool ends = !d || d->textFieldShouldReturn(*this);
        sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
        if (ends)
            resignFirstResponder();
        return true;
    }
    if (key == Key::Up || key == Key::Down) {
        // A single line has nothing above or below, so Up goes to byte 0 and Down to the end of
        // the text.
        mEditor->setCaret(key == Key::Up ? 0 : text().size());
        edited(false);
        return true;
    }
    bool changed = false;
    // A false return passes the key on unused; handleKey sets changed when the text changed.
    if (!mEditor->handleKey(key, modifiers, changed))
        return false;
    edited(changed);
    return true;
}

void TextField::edited(bool textChanged) {
    // Scrolling comes first so that the redraw uses the new mScrollX.
    scrollToCaret();
    if (isFirstResponder()) {
        // The caret shows at once after any change, and blinks again from there.
        mBlinker->restart();
    }
    setNeedsDisplay();
    if (textChanged)
        sendActionsForControlEvents(ControlEventEditingChanged);
}

// --- geometry -----------------------------------------------------------------------------------

double TextField::offsetX(std::size_t byte) const {
    return graphics::caretRectInText(mEditor->displayText(), mFont, -1, byte).x();
}

double TextField::textOriginX() const {
    const Rect area = textRectForBounds(bounds());
    const double width = graphics::measureText(mEditor->displayText(), mFont).width;
    // Text that overflows the area together with the caret is laid out from the left and scrolled,
    // whatever the alignment. E.g., area at x 2 and 96 wide, text 60 wide, centred: origin 2 + 18
    // = 20.
    if (width + detail::kCaretWidth > area.width())
        return area.minX() - mScrollX;
    switch (mAlignment) {
    case graphics::TextAlignment::Center:
        return area.minX() + (area.width() - width) / 2;
    case graphics::TextAlignment::Right:
        return area.maxX() - width - detail::kCaretWidth;
    default:
        return area.minX();
    }
}

void TextField::scrollToCaret() {
    const Rect area = textRectForBounds(bounds());
    const double width = graphics::measureText(mEditor->displayText(), mFont).width + detail::kCaretWidth;
    // A field that is not being edited shows the start of its text.
    if (width <= area.width() || !isFirstResponder()) {
        mScrollX = 0;
        return;
    }
    // Moves the scroll the least distance that shows the caret: area 96 wide, scroll 0, caret's
    // right edge at 150 gives a scroll of 54.
    const double caret = offsetX(mEditor->displayCaret());
    if (caret - mScrollX < 0)
        mScrollX = caret;
    else if (caret + detail::kCaretWidth - mScrollX > area.width())
        mScrollX = caret + detail::kCaretWidth - area.width();
    // No empty room after the end of the text while it is wider than the field.
    mScrollX = std::clamp(mScrollX, 0.0, width - area.width());
}

Rect TextField::caretRect() const {
    const Rect area = textRectForBounds(bounds());
    const double height = mFont.lineHeight();
    // One line tall and centred vertically in the text area; x is the text origin plus the caret's
    // offset, rounded to a whole point.
    return {std::round(textOriginX() + offsetX(mEditor->displayCaret())), area.midY() - height / 2,
            detail::kCaretWidth, height};
}

Rect TextField::caretRectInWindow() const {
    return convertRectToView(caretRect(), nullptr);
}

Size TextField::sizeThatFits(Size size) const {
    // Measures the committed text, or the placeholder when there is none; the width never drops
    // below the one asked for, and the height is one line rounded up plus 2.
    const std::string& shown = text().empty() ? mPlaceholder : text();
    return {std::max(size.width, graphics::measureText(shown, mFont).width + 2 * kTextInsetX),
            std::ceil(mFont.lineHeight()) + 2};
}

void TextField::drawRect(graphics::Context& context, const Rect&) {
    const Rect area = textRectForBounds(bounds());
    const double lineHeight = mFont.lineHeight();
    const double top = area.midY() - lineHeight / 2;
    const std::string shown = mEditor->displayText();
    context.saveState();
    // A negative inset widens the clip by kTextInsetX on each side, back to the bounds, so a caret
    // at either end stays visible.
    context.clipToRect(area.insetBy(-kTextInsetX, 0));
    if (shown.empty()) {
        if (!mPlaceholder.empty()) {
            context.setFillColor(detail::kPlaceholderColor);
            graphics::drawText(context, mPlaceholder, mFont, Rect(area.minX(), top, area.width(), lineHeight),
                               graphics::LineBreakMode::TruncateTail, mAlignment);
        }
    } else {
        const double x = textOriginX();
        const TextRange selection = mEditor->displaySelection();
        // Highlighted only while editing, and filled before the text so the glyphs draw over it.
        if (isFirstResponder() && selection.length > 0) {
            const double from = offsetX(selection.location), to = offsetX(selection.end());
            context.setFillColor(detail::kSelectionColor);
            context.fillRect({x + from, top, to - from, lineHeight});
        }
        context.setFillColor(mTextColor);
        graphics::drawText(context, shown, mFont, graphics::Point{x, top});
        const TextRange marked = mEditor->displayMarkedRange();
        if (marked.length > 0) {
            const double from = offsetX(marked.location), to = offsetX(marked.end());
            // A 1-point underline at the bottom of the line, in the text colour still set from the
            // text.
            context.fillRect({x + from, top + lineHeight - 1, to - from, 1});
        }
    }
    if (isCaretShown()) {
        context.setFillColor(detail::kCaretColor);
        context.fillRect(caretRect());
    }
    context.restoreState();
}

void TextField::endTrackingWithTouch(const Touch& touch) {
    // A touch ending outside the field does nothing, nor does one whose delegate refuses the
    // focus.
    if (!isTouchInside(touch))
        return;
    const bool wasEditing = isFirstResponder();
    if (!becomeFirstResponder())
        return;
    // A tap in a field being edited puts the caret where it landed; the first tap leaves it at the end.
    if (wasEditing && mEditor->markedText().empty()) {
        const graphics::Point p = touch.locationInView(this);
        // x is taken from the text origin, so alignment and scrolling are allowed for; y is 0 as
        // there is one line.
        mEditor->setCaret(graphics::textOffsetAtPoint(mEditor->text(), mFont, -1, {p.x - textOriginX(), 0}));
        edited(false);
    }
}

} // namespace ui
