/*
 * Draws the Morse panel's text, either as word-wrapped text or as lamp shapes for dots, dashes and
 * word marks. In both modes the first mLit bytes are drawn bright and the rest dim. Each setter
 * stores its value and asks for a redraw.
 */
#include "tools/flashlight/MorseReadoutView.h"

#include <algorithm>
#include <cmath>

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

void MorseReadoutView::setDrawsCodeAsLamps(bool lamps) {
    mLamps = lamps;
    setNeedsDisplay();
}

void MorseReadoutView::setLitCount(int count) {
    mLit = count;
    setNeedsDisplay();
}

void MorseReadoutView::drawLamps(graphics::Context& c) {
    const double line = mFont.lineHeight();
    // Lamp diameter is 0.3 of the point size, rounded, and at least 2. At 14 points d = 4 and gap
    // = 3.2, so a dot advances 7.2 and a dash 15.2.
    const double d = std::max(2.0, std::round(mFont.pointSize() * 0.3));
    const double gap = d * 0.8;
    auto advance = [d, gap](char symbol) {
        switch (symbol) {
        case '.':
            return d + gap;
        case '-':
            return 3 * d + gap;
        case '/':
            return 2 * d + gap;
        default:
            return 0.0;
        }
    };
    const double width = std::max(0.0, bounds().width() - 2 * mInsetX);
    const double space = 2 * d;
    double x = 0, y = 0;
    std::size_t i = 0;
    while (i < mText.size()) {
        if (mText[i] == ' ') {
            x += space;
            ++i;
            continue;
        }
        // A code (or the word mark) stays whole on its line.
        std::size_t end = i;
        double w = 0;
        while (end < mText.size() && mText[end] != ' ')
            w += advance(mText[end++]);
        // A code moves to a new line only if it overflows and the line already holds something, so
        // a code wider than the view is drawn on a line of its own; its trailing gap is not
        // counted.
        if (x > 0 && x + w - gap > width) {
            x = 0;
            y += line;
        }
        const double mid = mInsetY + y + line / 2;
        for (; i < end; ++i) {
            const char symbol = mText[i];
            // The lit count is in bytes of the text, blanks included.
            c.setFillColor(mLit < 0 || int(i) < mLit ? bright() : dim());
            c.setStrokeColor(mLit < 0 || int(i) < mLit ? bright() : dim());
            const double left = mInsetX + x;
            if (symbol == '.') {
                c.fillEllipseInRect({left, mid - d / 2, d, d});
            } else if (symbol == '-') {
                c.beginPath();
                c.addRoundedRect({left, mid - d / 2, 3 * d, d}, d / 2);
                c.fillPath();
            } else if (symbol == '/') {
                c.setLineWidth(std::max(1.0, d * 0.45));
                c.strokeLine({left + 0.3 * d, mid + d}, {left + 1.7 * d, mid - d});
            }
            x += advance(symbol);
        }
    }
}

void MorseReadoutView::drawRect(graphics::Context& c, const graphics::Rect&) {
    if (mText.empty())
        return;
    if (mLamps) {
        drawLamps(c);
        return;
    }
    const double width = std::max(0.0, bounds().width() - 2 * mInsetX);
    const double height = graphics::measureWrappedText(mText, mFont, width).height + mFont.lineHeight();
    const graphics::Rect area(mInsetX, mInsetY, width, height);
    const std::size_t lit = mLit < 0 ? mText.size() : std::min(mText.size(), std::size_t(mLit));
    // When every byte is lit, one bright pass is enough; otherwise the dim pass is partly drawn
    // over below.
    c.setFillColor(lit == mText.size() ? bright() : dim());
    graphics::drawText(c, mText, mFont, area, graphics::LineBreakMode::WordWrap, graphics::TextAlignment::Left);
    if (lit == 0 || lit == mText.size())
        return;
    // The part sent so far once more, bright: the lines above the caret's line whole, that line up to it.
    const graphics::Rect caret = graphics::caretRectInText(mText, mFont, width, lit);
    c.saveState();
    c.beginPath();
    // On the first line, nothing lies above the caret.
    if (caret.y() > 0)
        c.addRect({0, 0, bounds().width(), mInsetY + caret.y()});
    c.addRect({0, mInsetY + caret.y(), mInsetX + caret.x(), caret.height()});
    c.clip();
    c.setFillColor(bright());
    graphics::drawText(c, mText, mFont, area, graphics::LineBreakMode::WordWrap, graphics::TextAlignment::Left);
    c.restoreState();
}
