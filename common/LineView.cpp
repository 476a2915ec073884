#include "common/LineView.h"

#include <algorithm>

#include "platform/graphics/Context.h"
#include "common/Dimens.h"

void LineView::initWithFrame(const graphics::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(graphics::Color::clear());
    mLineColor = graphics::Color(0, 0, 0, 1);
}

void LineView::setLineColor(const graphics::Color& color) {
    mLineColor = color;
    setNeedsDisplay();
}

void LineView::drawRect(graphics::Context& context, const graphics::Rect&) {
    graphics::Color color;
    drawsAliasedRects(mDashes, color);
    context.setFillColor(color);
    context.fillRectsWithoutSmoothing(mDashes);
}

bool LineView::drawsAliasedRects(std::vector<graphics::Rect>& dashes, graphics::Color& color) const {
    // A dash is a rectangle across the line, without smoothing: filled as such, one rectangle a dash,
    // rather than stroked with a dash pattern, which costs far more for the same pixels.
    const double width = gIsIpad ? 2 : 1, on = gIsIpad ? 15 : 8, period = on + (gIsIpad ? 11 : 4);
    const double height = bounds().height();
    dashes.clear();
    for (double y = 0; y < height; y += period)
        dashes.emplace_back(1 - width / 2, y, width, std::min(on, height - y));
    color = mLineColor;
    return true;
}
