/*
 * Draws the label's text in a rectangle computed here rather than the base label's own.
 * textRectForBounds measures the text with the fitted font, clips it to the bounds, places it
 * horizontally by the left margin or against the right edge, and places it vertically by the
 * alignment and bottom margin. Each setter stores its value and asks for a redraw, so the next
 * drawRect recomputes the placement from the current bounds.
 */
#include "settings/UILabel_VerticalAlignmentSupported.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Context.h"
#include "platform/graphics/Text.h"

using graphics::Rect;

void UILabel_VerticalAlignmentSupported::setVerticalAlignment(int alignment) {
    mVerticalAlignment = alignment;
    setNeedsDisplay();
}

void UILabel_VerticalAlignmentSupported::setBottomMargin(int margin) {
    mBottomMargin = margin;
    setNeedsDisplay();
}

void UILabel_VerticalAlignmentSupported::setLeftMargin(int margin) {
    mLeftMargin = margin;
    setNeedsDisplay();
}

// One line is measured unwrapped; more lines are measured wrapped at the bounds' width. Example:
// bounds {0,0,300,40}, left-aligned, left margin 10, bottom margin 6, and text measuring 120.3 by
// 17.6 give w 121, h 18, x 10, and at the bottom y 40-18-6 = 16.
Rect UILabel_VerticalAlignmentSupported::textRectForBounds(const Rect& b, int numberOfLines) const {
    const graphics::Font font = fittedFont();
    graphics::Size size =
        numberOfLines == 1
            ? graphics::measureText(text(), font)
            : graphics::measureWrappedText(text(), font, b.width(), graphics::LineBreakMode::WordWrap);
    // With 0 lines (as many as fit) there is no cap here; only the bounds' height limits the text
    // below.
    if (numberOfLines > 1)
        size.height = std::min(size.height, numberOfLines * font.lineHeight());
    const double w = std::min(std::ceil(size.width), b.width());
    const double h = std::min(std::ceil(size.height), b.height());
    // Centred text takes the right-edge branch as well; trunc keeps x on a whole point.
    const double x =
        std::trunc(textAlignment() == graphics::TextAlignment::Left ? b.x() + mLeftMargin : b.maxX() - w);
    switch (mVerticalAlignment) {
    case VerticalAlignmentTop:
        return {x, b.y(), w, h};
    case VerticalAlignmentMiddle:
        return {x, b.y() + (b.height() - h) / 2, w, h};
    case VerticalAlignmentBottom:
        return {x, b.y() + b.height() - h - mBottomMargin, w, h};
    // An alignment outside 0 to 2 returns the whole bounds unchanged.
    default:
        return b;
    }
}

// Empty text draws nothing. The text is drawn left-aligned inside a rectangle that has already
// been placed, with word wrap whenever it was measured wrapped, so the drawing matches the
// measurement.
void UILabel_VerticalAlignmentSupported::drawTextInRect(graphics::Context& context, const Rect& rect) {
    if (text().empty())
        return;
    Rect r = textRectForBounds(rect, numberOfLines());
    context.setFillColor(textColor());
    // A hair more than the text needs, so that rounding never drops the last line.
    r.size.height += 0.5;
    r.size.width += 0.5;
    graphics::drawText(context, text(), fittedFont(), r,
                       numberOfLines() == 1 ? lineBreakMode() : graphics::LineBreakMode::WordWrap,
                       graphics::TextAlignment::Left);
}

void UILabel_VerticalAlignmentSupported::drawRect(graphics::Context& context, const Rect&) {
    drawTextInRect(context, bounds());
}
