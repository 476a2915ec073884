#include "platform/ui/Label.h"

#include "platform/graphics/Context.h"

#include <algorithm>
#include <cmath>

namespace ui {

using graphics::Rect;
using graphics::Size;

void Label::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    setUserInteractionEnabled(false);
}

void Label::changed() {
    mFittedForWidth = -1;
    setNeedsDisplay();
    textSizeChanged();
}

void Label::setText(const std::string& text) {
    if (text == mText)
        return;
    mText = text;
    changed();
}
void Label::setFont(const graphics::Font& font) {
    mFont = font;
    changed();
}
void Label::setTextColor(const graphics::Color& color) {
    mTextColor = color;
    setNeedsDisplay();
}
void Label::setHighlightedTextColor(std::optional<graphics::Color> color) {
    mHighlightedTextColor = color;
    if (mHighlighted)
        setNeedsDisplay();
}
void Label::setHighlighted(bool highlighted) {
    if (mHighlighted == highlighted)
        return;
    mHighlighted = highlighted;
    if (mHighlightedTextColor)
        setNeedsDisplay();
}
void Label::setTextAlignment(graphics::TextAlignment alignment) {
    mAlignment = alignment;
    setNeedsDisplay();
}
void Label::setNumberOfLines(int lines) {
    mNumberOfLines = std::max(0, lines);
    changed();
}
void Label::setLineBreakMode(graphics::LineBreakMode mode) {
    mLineBreakMode = mode;
    changed();
}
void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    mAdjustsFontSize = adjusts;
    changed();
}
void Label::setMinimumFontSize(double size) {
    mMinimumFontSize = size;
    changed();
}

Size Label::measure(const graphics::Font& font, double width) const {
    if (mText.empty())
        return {};
    if (mNumberOfLines == 1)
        return graphics::measureText(mText, font);
    Size s = graphics::measureWrappedText(mText, font, width, graphics::LineBreakMode::WordWrap);
    if (mNumberOfLines > 0)
        s.height = std::min(s.height, mNumberOfLines * font.lineHeight());
    return s;
}

graphics::Font Label::fittedFont() const {
    double width = bounds().width();
    if (!mAdjustsFontSize || mNumberOfLines != 1 || mText.empty())
        return mFont;
    if (mFittedForWidth == width)
        return mFitted;
    graphics::Font f = mFont;
    double least = mMinimumFontSize > 0 ? mMinimumFontSize : mFont.pointSize() / 2;
    while (f.pointSize() > least && graphics::measureText(mText, f).width > width)
        f = f.withSize(std::max(least, f.pointSize() - 0.5));
    mFitted = f;
    mFittedForWidth = width;
    return f;
}

Rect Label::textRectForBounds(const Rect& b) const {
    graphics::Font f = fittedFont();
    Size s = measure(f, b.width());
    double h = std::min(s.height, b.height());
    return {b.x(), b.y() + std::floor((b.height() - h) / 2), b.width(), h};
}

Size Label::sizeThatFits(Size size) const {
    double width = size.width > 0 && mNumberOfLines != 1 ? size.width : 1e6;
    Size s = measure(mFont, width);
    return {std::ceil(s.width), std::ceil(s.height)};
}

void Label::setGlow(std::optional<graphics::TextGlow> glow) {
    mGlow = glow;
    setNeedsDisplay();
}

void Label::setShadowColor(std::optional<graphics::Color> color) {
    mShadowColor = color;
    setNeedsDisplay();
}

void Label::setShadowOffset(graphics::Size offset) {
    mShadowOffset = offset;
    setNeedsDisplay();
}

void Label::drawRect(graphics::Context& context, const Rect&) {
    if (mText.empty())
        return;
    graphics::Font f = fittedFont();
    Rect r = textRectForBounds(bounds());
    context.setFillColor(mHighlighted && mHighlightedTextColor ? *mHighlightedTextColor : mTextColor);
    graphics::LineBreakMode mode = mNumberOfLines == 1 ? mLineBreakMode : graphics::LineBreakMode::WordWrap;
    if (mNumberOfLines != 1 && (mLineBreakMode == graphics::LineBreakMode::TruncateTail ||
                                mLineBreakMode == graphics::LineBreakMode::Clip))
        mode = mLineBreakMode;
    // A hair more than the text needs, so that rounding never drops the last line.
    r.size.height += 0.5;
    if (mGlow)
        graphics::drawTextGlow(context, mText, f, r, mode, mAlignment, *mGlow);
    if (mShadowColor) {
        const graphics::Color text = context.fillColor();
        context.setFillColor(*mShadowColor);
        graphics::drawText(context, mText, f, r.offsetBy(mShadowOffset.width, mShadowOffset.height), mode,
                           mAlignment);
        context.setFillColor(text);
    }
    graphics::drawText(context, mText, f, r, mode, mAlignment);
}

} // namespace ui
