#include "common/LineView.h"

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
    context.setStrokeColor(mLineColor);
    context.setShouldAntialias(false);
    context.setLineWidth(gIsIpad ? 2 : 1);
    context.setLineDash(0, gIsIpad ? std::vector<double>{15, 11} : std::vector<double>{8, 4});
    context.strokeLine({1, 0}, {1, bounds().height()});
}
