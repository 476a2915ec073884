#include "tools/flashlight/MorseReadoutView.h"

#include <algorithm>

#include "platform/graphics/Context.h"
#include "platform/graphics/Text.h"

graphics::Color MorseReadoutView::bright() {
    return {109 / 255.0, 160 / 255.0, 226 / 255.0};
}

graphics::Color MorseReadoutView::dim() {
    return {30 / 255.0, 60 / 255.0, 90 / 255.0};
}

void MorseReadoutView::setText(const std::string& text) {
    mText = text;
    setNeedsDisplay();
}

void MorseReadoutView::setFont(const graphics::Font& font) {
    mFont = font;
    setNeedsDisplay();
}

void MorseReadoutView::setTextInsets(double x, double y) {
    mInsetX = x;
    mInsetY = y;
    setNeedsDisplay();
}

void MorseReadoutView::setLitCount(int count) {
    mLit = count;
    setNeedsDisplay();
}

void MorseReadoutView::drawRect(graphics::Context& c, const graphics::Rect&) {
    if (mText.empty())
        return;
    const double width = std::max(0.0, bounds().width() - 2 * mInsetX);
    const double height = graphics::measureWrappedText(mText, mFont, width).height + mFont.lineHeight();
    const graphics::Rect area(mInsetX, mInsetY, width, height);
    const std::size_t lit = mLit < 0 ? mText.size() : std::min(mText.size(), std::size_t(mLit));
    c.setFillColor(lit == mText.size() ? bright() : dim());
    graphics::drawText(c, mText, mFont, area, graphics::LineBreakMode::WordWrap, graphics::TextAlignment::Left);
    if (lit == 0 || lit == mText.size())
        return;
    // The part sent so far once more, bright: the lines above the caret's line whole, that line up to it.
    const graphics::Rect caret = graphics::caretRectInText(mText, mFont, width, lit);
    c.saveState();
    c.beginPath();
    if (caret.y() > 0)
        c.addRect({0, 0, bounds().width(), mInsetY + caret.y()});
    c.addRect({0, mInsetY + caret.y(), mInsetX + caret.x(), caret.height()});
    c.clip();
    c.setFillColor(bright());
    graphics::drawText(c, mText, mFont, area, graphics::LineBreakMode::WordWrap, graphics::TextAlignment::Left);
    c.restoreState();
}
