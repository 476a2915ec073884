#include "tools/flashlight/MorseReadoutView.h"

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

void MorseReadoutView::setLitCount(int count) {
    mLit = count;
    setNeedsDisplay();
}

void MorseReadoutView::drawRect(graphics::Context& c, const graphics::Rect&) {
    const double width = bounds().width();
    const double lineHeight = graphics::measureText("X", mFont).height;
    double x = 0, y = 0;
    int index = 0;
    for (std::size_t i = 0; i < mText.size();) {
        // One character of UTF-8 at a time.
        std::size_t n = 1;
        const auto lead = static_cast<unsigned char>(mText[i]);
        if (lead >= 0xF0)
            n = 4;
        else if (lead >= 0xE0)
            n = 3;
        else if (lead >= 0xC0)
            n = 2;
        const std::string ch = mText.substr(i, n);
        const double w = graphics::measureText(ch, mFont).width;
        if (x + w > width && x > 0) {
            x = 0;
            y += lineHeight;
        }
        if (y + lineHeight > bounds().height() + lineHeight)
            break;
        c.setFillColor(mLit < 0 || index < mLit ? bright() : dim());
        graphics::drawText(c, ch, mFont, graphics::Point{x, y});
        x += w;
        i += n;
        ++index;
    }
}
